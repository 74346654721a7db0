// The application's login log (VOXA.VEXO_LOG through VOXA.pckVexoLog) as the login-log window lists it: the entries
// of the server's cursor, their grid rows entry by entry or summed per user or per station, the test whether an
// entry's database session still exists, and the logout of an entry. Kept apart from the window so each can be run
// and tested without it.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace db {
class Session;
}

namespace admin {

// The grid's columns.
inline constexpr int kLogColumns = 17;
enum LogColumn {
    lcCount = 0,
    lcUser = 1,
    lcOsUser = 2,
    lcStation = 3,
    lcDateFrom = 4,
    lcDateTo = 5,
    lcStatus = 6,
    lcModule = 7,
    lcTime = 8,
    lcLoginFrom = 9,
    lcFirstStat = 10, // to 14: block gets, block changes, consistent gets, consistent changes, physical reads
    lcConn = 15,
    lcCounter = 16,
};
// The grid's titles in the window's language.
QStringList logTitles(bool slovenian);

// One entry of the log as the cursor gives it, every value as text (dates in the session's display form).
struct LoginEntry {
    QString terminate, user, osUser, station, dateFrom, dateTo, time, loginFrom, module, version, conn, counter;
    std::array<QString, 5> stats;
};

enum class LoginView { Entries, PerUser, PerStation };

// A value that could not be summed: the grid row (from 1) and the column.
struct LoginSumProblem {
    int row = 0;
    int column = 0;
    QString value;
};
struct LoginRows {
    std::vector<std::array<QString, kLogColumns>> rows;
    std::vector<LoginSumProblem> problems;
};
// The grid's rows: one per entry, or one per run of neighbouring entries of one user (station) in the summed
// views, which leave out the entries still logged in. The count, the last logout, the time and the statistics are
// summed; a value that is no whole number is reported and that entry is not summed further.
LoginRows groupLogins(const std::vector<LoginEntry>& entries, LoginView view);

// The filters of the window, as the server's cursor takes them.
struct LoginFilter {
    QString status = QStringLiteral("A"); // X, K, O, P, A, or ? (users without a login since the date)
    QString dateFrom;
    QString user, station, module; // prefixes; empty for any
    bool notEqual = false;
    QString order = QStringLiteral("UPORABNIK");
};
// Every entry the cursor gives, in its order. Throws db::OracleError.
std::vector<LoginEntry> readLogins(db::Session& session, const LoginFilter& filter);

// Whether the session an entry names (SID, Oracle user, logon time "DD.MM.YYYY HH24:MI:SS") still exists. Throws
// db::OracleError.
bool loginSessionAlive(db::Session& session, const QString& conn, const QString& userName, const QString& loginFrom);

// Marks a logged-in entry logged out with the status; true when the package answered OK. Throws db::OracleError.
bool logOutLogin(db::Session& session, qint64 counter, const QString& status = QStringLiteral("K"));

} // namespace admin
