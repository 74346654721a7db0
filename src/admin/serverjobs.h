// The lock and audit servers as database jobs of the application schema: the statements that list, start, stop and
// kill them, classic (DBMS_JOB) and from release 19 on scheduler jobs, and the application's job log. Kept apart
// from the windows so each step can be run on a session without them.
#pragma once

#include <QString>

namespace db {
class Session;
}

namespace admin {

// What tells the two servers apart.
struct ServerJobKind {
    QString key; // searched in the upper-cased WHAT of a classic job
    QString jobText; // the classic job's WHAT
    QString shutdownCall; // the server's shutdown, in a block of its own
    QString schedulerName; // "LOCK_JOB": VOXA's scheduler job and the job log's JOB_NAME
    QString schedulerAction;
    QString schedulerComment;
    QString serverName; // the server's registration in VOXA.VEXO_SERVER
};
const ServerJobKind& lockServer();
const ServerJobKind& auditServer();

// The statements, as the windows' query components hold them.
// quJobs. The scheduler job is listed in every state, so a job that failed or was disabled is seen, not hidden.
QString jobsQuery(const ServerJobKind& k, bool scheduler);
// quStart, output :rez 'OK' or 'NOK' and :stanje the state of the job that kept it from starting. A job that is not
// running (failed, broken, stopped, disabled, ended) is started again rather than refused; a second job is never made.
QString startBlock(const ServerJobKind& k, bool scheduler);
QString stopBlock(const ServerJobKind& k, bool scheduler); // quStop
QString stopJobBlock(const ServerJobKind& k); // quStopJob of the scheduler variants, output :rez 'OK' or 'NONE'
QString grantQuery(); // quGrant
QString jobLogInsert(const ServerJobKind& k); // the job log's INSERT

// The first row of quJobs, as the job panel shows it, with what tells whether its server can be started.
struct JobRow {
    bool found = false;
    QString job, user, start, broken, what;
    qint64 failures = 0;
    bool running = false; // a run of the job is at work
    bool failed = false; // its last run failed, or it is broken
    QString lastError; // the first line of the last failed run's error, when the server keeps it
};
// Throws db::OracleError.
JobRow readJob(db::Session& session, const ServerJobKind& k, bool scheduler);

// Whether the user may start a server: the application owner VOXA always; another user only with a direct EXECUTE
// ANY PROCEDURE grant. Throws db::OracleError.
bool mayStartServer(db::Session& session, const QString& connUser);

// A server's registration: the session it registered from, and whether that session still lives (a session of that
// SID that logged on after the server started is another one: session numbers are given again after a restart).
struct ServerRegistration {
    bool found = false;
    qint64 sid = 0;
    QString started;
    bool alive = false;
};
// Throws db::OracleError.
ServerRegistration readRegistration(db::Session& session, const ServerJobKind& k);
// Deletes a registration whose session is gone, which would keep a new server from registering, and commits. Returns
// the registration deleted (found false when there was none to delete). Throws db::OracleError.
ServerRegistration clearStaleRegistration(db::Session& session, const ServerJobKind& k);

// quStart: started, or the state of the job that kept it from starting ("RUNNING", "SCHEDULED", ...). Throws
// db::OracleError.
struct StartOutcome {
    bool started = false;
    QString state;
};
StartOutcome startServer(db::Session& session, const ServerJobKind& k, bool scheduler);

// quStop: the server's own shutdown. Throws db::OracleError.
void stopServer(db::Session& session, const ServerJobKind& k, bool scheduler);

// The kill of a job by force. True only when a run was really ended (or none was left running): the classic job is
// marked broken and removed, and its running session is killed, since removing a job does not stop its run; the
// scheduler job is stopped by force and disabled when it was running. Throws db::OracleError.
bool killClassicJob(db::Session& session, const QString& job);
bool killSchedulerJob(db::Session& session, const ServerJobKind& k);

// One row of VOXA.JOB_START_LOG ("START", "STOP", "STOP JOB"), committed at once. Throws db::OracleError.
void logJobAction(
    db::Session& session, const ServerJobKind& k, const QString& action, const QString& actor, const QString& reason);

} // namespace admin
