// Statement-level and transaction-level read consistency on a session's connection: the snapshot a statement
// reads at, and the snapshot relations through which it reads a table whose rows another transaction changed and
// that snapshot may not see (the table's rows less the hidden ones, UNION ALL their before-images). The design is in
// docs/engine.md, "Read consistency".
#pragma once

#include "engine/session/image_table.h"

#include <sqlite3.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
struct SessionState;
namespace undo {
class VersionStore;
}
} // namespace engine

namespace engine::session {

// The physical tables ("T<n>") an emitted SQL text names, appended to out (sorted, each once); kAnyTable when it
// calls PL/SQL, whose statements may read any table.
void tablesIn(std::string_view sql, std::vector<std::string>& out);

// The text with its reads of the tables turned to the given relations (each a parenthesised query standing for
// the table). The targets of INSERT, UPDATE and DELETE, qualified names, aliases and the contents of string literals
// stay as they are.
std::string snapshotSql(std::string_view sql, const std::map<std::string, std::string>& relations);

// A table's snapshot relation on the session's connection: the virtual table of its images and the view of its
// hidden rows last computed.
struct RcRelation {
    std::string table;
    int version = 0; // of the image table's definition; a change of the table's columns makes a new one
    std::string module; // the image table's name, once registered
    std::vector<std::string> columns; // the table's columns it was registered with
    std::vector<std::string> types; // and their declared types
    uint64_t ddlGeneration = 0; // the database's DDL generation when the columns were last compared
    std::shared_ptr<const RcView> view; // the latest computed
    uint64_t generation = 0; // of the table's version chains, when the view was computed
    int64_t scn = 0; // the snapshot it was computed for; kLatest: any at or after the table's last commit
};

// A session's read-consistency state (SessionState::reads); guarded by the session's connection mutex.
struct ReadConsistency : ImageSource {
    ReadConsistency(SessionState& s, undo::VersionStore& versions);
    ~ReadConsistency() override;
    ReadConsistency(const ReadConsistency&) = delete;
    ReadConsistency& operator=(const ReadConsistency&) = delete;

    std::shared_ptr<const RcView> view(int64_t id) const override;
    int64_t reader() const override;

    SessionState& session;
    undo::VersionStore& versions;
    void* publication = nullptr; // undo::VersionStore::Publication
    std::map<std::string, std::unique_ptr<RcRelation>> relations;
    // The views statements name, by id. A view lives while its relation holds it as the latest or a statement
    // that reads it runs (StatementReads::pins, a cursor's pins).
    std::unordered_map<int64_t, std::weak_ptr<const RcView>> views;
    int64_t nextView = 0;
    // Statements of the session running (one inside another: a function called from a query, a trigger).
    int depth = 0;
    // The read gates a statement holds until its first row (undo::ReadGates stripes).
    std::vector<size_t> gates;
    // The snapshot of the connection's current read (0 when it has none) and of the transaction (READ ONLY,
    // SERIALIZABLE; 0 when none).
    int64_t readScn = 0;
    int64_t transactionScn = 0;
    bool serializable = false; // the transaction is SERIALIZABLE (ORA-08177 for a row changed after its snapshot)
    int suspendedSnapshots = 0; // callers of the running autonomous transactions that have a snapshot
    bool sessionSerializable = false; // ALTER SESSION SET ISOLATION_LEVEL = SERIALIZABLE
};

// Reads of one statement: takes its snapshot, brings the snapshot relations of its tables up to date and says
// through which of them it reads. While it begins a new read of the file it holds its tables' read gates, until
// started() (its first row) or its end. The caller may hold the session's connection mutex.
class StatementReads {
public:
    StatementReads(SessionState& s, std::span<const std::string> tables);
    ~StatementReads();
    StatementReads(const StatementReads&) = delete;
    StatementReads& operator=(const StatementReads&) = delete;

    // The tables read through their snapshot relations (empty: the statement reads as it is written).
    const std::vector<std::string>& relations() const { return relations_; }
    // The text to run for one of the statement's SQL texts (the text itself when it reads no relation); good
    // while this object lives.
    const std::string& sql(const std::string& text);
    // The snapshot the statement reads at.
    int64_t scn() const { return scn_; }
    // The views the statement reads, to be kept for as long as it runs (a cursor keeps them after this is gone).
    const std::vector<std::shared_ptr<const void>>& pins() const { return pins_; }
    // The statement has read its first row: the read gates go.
    void started();

private:
    SessionState& s_;
    int64_t scn_ = 0;
    bool ownsGates_ = false;
    std::vector<std::string> relations_;
    std::map<std::string, std::string> queries_; // table -> the query that stands for it
    std::vector<std::shared_ptr<const void>> pins_;
    std::list<std::string> texts_;
};

// Registers ORA_RC_VISIBLE(table, row number) on the session's connection: 0 for a row the running statement's
// reader may not see as it stands.
void registerReadFunctions(SessionState& s);

// The read gates a statement holds go (its read of the file has begun).
void leaveReadWindow(SessionState& s);

// A function called from SQL runs: the statement that called it has begun its read, and the function's own
// statements (which may need the database's write gate) run inside it, at its snapshot.
class SqlFunctionCall {
public:
    explicit SqlFunctionCall(SessionState& s);
    ~SqlFunctionCall();
    SqlFunctionCall(const SqlFunctionCall&) = delete;
    SqlFunctionCall& operator=(const SqlFunctionCall&) = delete;

private:
    SessionState& s_;
};

// A cursor of the session gave its statement back; when none reads any more, the session's read snapshot is
// withdrawn.
void cursorEnded(SessionState& s);

// The transaction's snapshot: begun by SET TRANSACTION READ ONLY | ISOLATION LEVEL SERIALIZABLE (or at the first
// statement of a transaction of a SERIALIZABLE session), ended with the transaction.
void beginTransactionSnapshot(SessionState& s, bool serializable);
void endTransactionSnapshot(SessionState& s);
// An autonomous transaction begins with no transaction snapshot of its own (its caller's is set aside) and ends
// giving it back.
struct TransactionSnapshot {
    int64_t scn = 0;
    bool serializable = false;
};
TransactionSnapshot suspendTransactionSnapshot(SessionState& s);
void resumeTransactionSnapshot(SessionState& s, const TransactionSnapshot& caller);

// ALTER SESSION SET ISOLATION_LEVEL: a statement of a SERIALIZABLE session with no transaction snapshot begins one.
void noteStatementStart(SessionState& s);

// SERIALIZABLE: the rows a statement is about to change or lock were changed by a transaction that committed after
// the transaction's snapshot: ORA-08177.
void checkSerializable(SessionState& s, int64_t table, std::span<const int64_t> rows);

} // namespace engine::session
