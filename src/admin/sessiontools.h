// What the long-logins, pipes and server-file windows send to the server: the pipe list's statement and binds, the
// logon moment of the long-logins query, and the block that reads a server file.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace admin::sessiontools {

// --- pipes ---

enum class PipeOrder { User, Pipe, Size };

// The pipe list: the application's pipes (lock, alarm, audit, semaphore, installation), never SYS's, filtered by
// :upor, :pipa and :allPipes, in the order given (its last line).
QString pipesStatement(PipeOrder order);

struct PipeBinds {
    QString upor;     // owner filter: the text + "%", or "*" for all
    QString pipa;     // pipe name filter: the text + "%", or "*" for all
    QString allPipes; // "N" for only the pipes whose owner no longer exists, "*" for all
};

PipeBinds pipeBinds(const QString& user, const QString& pipe, bool onlyHanging);

// Removes the pipe named by :pipa (:ret gets the function's result).
QString closePipeBlock();

// ORA-23322 is the server's refusal to remove another user's private pipe.
constexpr int kPipeRightsError = 23322;

// --- long logins ---

// The logon moment "DD.MM.YYYY HH24:MI" of a day, an hour and a minute as typed; nullopt when they are no real
// moment (a bad day, hour 24 or more, minute 60 or more, letters).
std::optional<QString> logonMoment(const QString& date, const QString& hour, const QString& minute);

QString longLoginsStatement();

// --- server files ---

QString serverDirectoryBlock();

// Reads :datoteka from :direktorij into :retNiz (every line preceded by CR LF; "PREVELIKA DATOTEKA" after an
// empty line where the text would reach 32,000 characters; a line of more than 3,000 characters ends the text
// with a line that says so). The file is closed on every way out.
QString readFileBlock();

constexpr int kMaxFileText = 32000;
constexpr int kMaxFileLine = 3000;

} // namespace admin::sessiontools
