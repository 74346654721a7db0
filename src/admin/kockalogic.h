// The cube job: the nightly fill VOXA.FILL_ETL_MDW as a classic database job, and the fill processes it keeps in its
// history (ZGODOVINA, one row per step) and process log (ZGODOVINA_LOG, one row per process) in another database,
// reached through a database link. The statements and each step the cube window takes, kept apart from the window
// so each can be run on a session without it.
#pragma once

#include "admin/lockhistory.h"

#include <QString>

#include <optional>

namespace db {
class Session;
}

namespace admin {

// The link to the cube's history as the settings give it: a plain identifier (letters, digits, _ $ #, starting with
// a letter, optionally dotted parts as a domain) in upper case, or nothing when the setting is not a name that may
// enter a statement.
std::optional<QString> cubeLinkName(const QString& setting);

// How the window shows a process's STATUS and DELNOIZVEDENO (the Slovenian texts, or the English ones), and what it
// does to the automatic refresh.
struct CubeStatus {
    enum class Refresh { On, Off, Unchanged };
    QString text;
    Refresh refresh = Refresh::Unchanged;
};
CubeStatus cubeStatus(const QString& status, const QString& partlyDone, bool slovenian = true);

// The company as a PL/SQL string literal inside the job's text, quotes doubled.
QString cubeJobText(const QString& company);
// The first run as the window takes it: "DD.MM.YYYY HH24:MI", a real date and time.
bool validFirstRun(const QString& text);
// The history's period bound: "%" or "DD.MM.YYYY".
bool validHistoryDate(const QString& text);

// The statements, as the window runs them.
QString cubeJobsQuery(); // quJobs
QString cubeRunningQuery(); // the fill jobs that run now
QString cubeLastProcessQuery(const QString& link);

// The history's filter as the window's controls hold it.
struct CubeHistoryFilter {
    QString from = QStringLiteral("%"), to = QStringLiteral("%");
    QString minutes = QStringLiteral("60");
    QString activity = QStringLiteral("%");
    bool onlyFailed = false;
    qint64 onlyProcess = 0; // 0: every process
};
BoundSql cubeHistoryQuery(const QString& link, const CubeHistoryFilter& f);

// The job's row in the job list.
struct CubeJob {
    bool found = false;
    QString job, user, nextDate, broken, what, lastDate, thisDate, totalTime, failures;
};
// Throws db::OracleError.
CubeJob readCubeJob(db::Session& session);

// The process with the highest number, as the window shows it. Throws db::OracleError.
struct CubeProcess {
    bool found = false;
    qint64 id = 0;
    QString status, partlyDone, step, stopRequested;
};
CubeProcess readLastProcess(db::Session& session, const QString& link);

// Fill jobs running now. Throws db::OracleError.
int runningFillJobs(db::Session& session);

// Submits the fill job: first run at `firstRun` ("DD.MM.YYYY HH24:MI"), later runs at each following midnight,
// committed (shell::submitFillEtlMdw). False when a fill job is listed already (nothing is submitted). Throws
// db::OracleError.
bool startCubeJob(db::Session& session, const QString& company, const QString& firstRun);

// Marks the process as partly done with errors, ended now, and commits; only a process still shown as running, so
// a finished one keeps its status. True when it was marked. Throws db::OracleError.
bool markLastProcess(db::Session& session, const QString& link, qint64 id);

// Removes a classic job (marked broken first) and commits: the cube, table-size and monitor jobs. True when it has
// left the job list. Throws db::OracleError.
bool removeListedJob(db::Session& session, const QString& job);

// Asks the running process to stop before its next step, committed. Throws db::OracleError.
void requestProcessStop(db::Session& session, const QString& link, qint64 id);

// One progress counter from the fill's pipe, without waiting; empty when none came. Throws db::OracleError.
QString readProgress(db::Session& session);

} // namespace admin
