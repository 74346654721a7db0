// Snapshots of statements and transactions, and the snapshot relations a statement reads hidden rows through.
#include "engine/session/read_consistency.h"

#include "engine/catalog/catalog.h"
#include "engine/dict/fixed.h"
#include "engine/exec/cursor.h"
#include "engine/session/session_state.h"
#include "engine/storage/database_state.h"
#include "engine/storage/sqlite.h"
#include "engine/undo/row_image.h"
#include "engine/undo/version_store.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <limits>
#include <mutex>

namespace engine::session {

namespace {

// A relation computed for a snapshot at or after the table's last commit serves every such snapshot.
constexpr int64_t kLatest = std::numeric_limits<int64_t>::max();
// Row numbers below this are kept in the relation's bit map of hidden rows; others only in its map.
constexpr int64_t kBitsLimit = int64_t(1) << 26;
constexpr const char* kVisibleFunction = "ORA_RC_VISIBLE";
// The names of the functions through which SQL calls PL/SQL begin so.
constexpr const char* kCallsPlsql = "ORA_PLSQL_";

undo::VersionStore::Publication& publicationOf(ReadConsistency& rc)
{
    return *static_cast<undo::VersionStore::Publication*>(rc.publication);
}

// The job queue's table, whose rows DBMS_JOB changes in the caller's transaction.
constexpr const char* kJobTable = "JOB$";
// The views of the fixed objects (the data dictionary) on a connection are named so, then the object number.
constexpr std::string_view kFixedView = "FIX$";

bool digitsFrom(std::string_view name, size_t from)
{
    return name.size() > from
        && std::all_of(name.begin() + static_cast<long>(from), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isPhysicalTable(std::string_view name)
{
    return (name.size() > 1 && name[0] == 'T' && digitsFrom(name, 1)) || name == kJobTable;
}

// The query of a dictionary view when it reads the job queue's table (its rows change with transactions), else
// empty.
std::string fixedViewOverJobs(std::string_view name)
{
    if (name.size() <= kFixedView.size() || name.compare(0, kFixedView.size(), kFixedView) != 0
        || !digitsFrom(name, kFixedView.size()))
        return {};
    const dict::NumberedFixedObject* o
        = dict::findFixedObject(std::stoll(std::string(name.substr(kFixedView.size()))));
    if (!o)
        return {};
    std::string source = dict::fixedObjectSource(*o);
    return source.find("\"JOB$\"") == std::string::npos ? std::string() : source;
}

// Words that may follow a table in a FROM clause without being its alias.
bool endsTableReference(const std::string& word)
{
    static const char* const words[] = { "WHERE", "JOIN", "LEFT", "RIGHT", "FULL", "INNER", "CROSS", "NATURAL",
        "OUTER", "ON", "USING", "GROUP", "ORDER", "HAVING", "WINDOW", "UNION", "INTERSECT", "EXCEPT", "LIMIT",
        "RETURNING", "SET", "INDEXED", "NOT", "VALUES", "SELECT", "DEFAULT" };
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

std::string upperWord(std::string_view w)
{
    std::string u(w);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Walks an emitted SQL text token by token: string literals, quoted identifiers, words and other characters, with
// comments and blanks passed over.
class SqlScanner {
public:
    enum class Kind { End, Literal, Quoted, Word, Other };
    explicit SqlScanner(std::string_view sql)
        : sql_(sql)
    {
    }
    // The next token: its kind, where it begins and ends; for Quoted its name with inner quotes undoubled.
    Kind next(size_t& begin, size_t& end, std::string& name)
    {
        skipBlanks();
        begin = pos_;
        if (pos_ >= sql_.size()) {
            end = pos_;
            return Kind::End;
        }
        const char c = sql_[pos_];
        if (c == '\'' || c == '"') {
            name.clear();
            ++pos_;
            while (pos_ < sql_.size()) {
                if (sql_[pos_] == c) {
                    if (pos_ + 1 < sql_.size() && sql_[pos_ + 1] == c) {
                        name += c;
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                name += sql_[pos_++];
            }
            end = pos_;
            return c == '\'' ? Kind::Literal : Kind::Quoted;
        }
        if (isWordChar(c)) {
            while (pos_ < sql_.size() && isWordChar(sql_[pos_]))
                ++pos_;
            end = pos_;
            return Kind::Word;
        }
        end = ++pos_;
        return Kind::Other;
    }
    // The first character of the next token, 0 at the end.
    char peek()
    {
        skipBlanks();
        return pos_ < sql_.size() ? sql_[pos_] : 0;
    }
    // Whether the next token is a bare word that names an alias (as in "FROM t a").
    bool peekAlias()
    {
        skipBlanks();
        size_t e = pos_;
        while (e < sql_.size() && isWordChar(sql_[e]))
            ++e;
        return e > pos_ && !endsTableReference(upperWord(sql_.substr(pos_, e - pos_)));
    }
    // Whether the next token is the word, case-insensitively.
    bool peekWord(std::string_view word)
    {
        skipBlanks();
        size_t e = pos_;
        while (e < sql_.size() && isWordChar(sql_[e]))
            ++e;
        return e - pos_ == word.size() && upperWord(sql_.substr(pos_, e - pos_)) == word;
    }

private:
    void skipBlanks()
    {
        for (;;) {
            while (pos_ < sql_.size() && std::isspace(static_cast<unsigned char>(sql_[pos_])))
                ++pos_;
            if (sql_.compare(pos_, 2, "--") == 0) {
                while (pos_ < sql_.size() && sql_[pos_] != '\n')
                    ++pos_;
                continue;
            }
            if (sql_.compare(pos_, 2, "/*") == 0) {
                size_t e = sql_.find("*/", pos_ + 2);
                pos_ = e == std::string_view::npos ? sql_.size() : e + 2;
                continue;
            }
            return;
        }
    }
    std::string_view sql_;
    size_t pos_ = 0;
};

bool hasActiveCursors(SessionState& s)
{
    for (auto& w : s.openCursors)
        if (auto core = w.lock(); core && core->stmt)
            return true;
    return false;
}

// The table's columns as SQLite holds them, and their declared types.
std::vector<std::string> columnsOf(sqlite3* db, const std::string& table, std::vector<std::string>& types)
{
    std::vector<std::string> columns;
    types.clear();
    storage::Stmt q(db, "SELECT name, type FROM pragma_table_info(?1, 'main')");
    q.bind(1, table);
    while (q.step()) {
        columns.push_back(q.text(0));
        types.push_back(q.text(1));
    }
    return columns;
}

// Registers the relation's image table, again under a new name when the table's columns changed.
void prepare(SessionState& s, RcRelation& r)
{
    const uint64_t ddl = s.db->ddlGeneration.load();
    if (!r.module.empty() && r.ddlGeneration == ddl)
        return;
    std::vector<std::string> types;
    std::vector<std::string> columns = columnsOf(s.conn, r.table, types);
    if (r.module.empty() || columns != r.columns || types != r.types) {
        ++r.version;
        const std::string module = "ORA$RCI" + std::to_string(r.version) + "_" + r.table;
        if (int rc = registerImageTable(s.conn, module, columns, types, s.reads.get()); rc != SQLITE_OK)
            throw storage::sqliteError(s.conn, rc);
        r.module = module;
        r.columns = std::move(columns);
        r.types = std::move(types);
        r.view.reset();
    }
    r.ddlGeneration = ddl;
}

// Computes the relation's view of the table's hidden rows for the snapshot.
void compute(SessionState& s, ReadConsistency& rc, RcRelation& r, int64_t scn, int64_t effective, uint64_t generation)
{
    const std::vector<undo::VersionStore::Hidden> hidden = s.db->versions.hidden(r.table, scn);
    auto v = std::make_shared<RcView>();
    v->id = ++rc.nextView;
    int64_t limit = 0;
    for (const auto& h : hidden)
        if (h.row >= 0 && h.row < kBitsLimit)
            limit = std::max(limit, h.row + 1);
    v->bits.assign(static_cast<size_t>((limit + 63) / 64), 0);
    v->bitsLimit = limit;
    for (const auto& h : hidden) {
        if (h.row >= 0 && h.row < limit)
            v->bits[static_cast<size_t>(h.row) >> 6] |= uint64_t(1) << (h.row & 63);
        v->txnOf[h.row] = h.txn;
        ++v->perTxn[h.txn];
        if (!h.image)
            continue;
        std::shared_ptr<const ImageRow> image;
        if (r.view)
            if (auto it = r.view->byEntry.find(h.id); it != r.view->byEntry.end())
                image = it->second;
        if (!image) {
            auto row = std::make_shared<ImageRow>();
            row->image = h.image;
            row->row = h.row;
            std::optional<std::vector<undo::ImageValue>> values = undo::decodeRow(*h.image);
            if (!values)
                throw oraError(600, "internal error code, arguments: [read consistency], [image of row "
                        + std::to_string(h.row) + " of " + r.table + "]");
            // A column added since the image was taken reads NULL in it, as in the row.
            values->resize(r.columns.size());
            row->values = std::move(*values);
            image = std::move(row);
        }
        v->byEntry[h.id] = image;
        v->images.push_back(std::move(image));
    }
    // The views no statement reads any more go from the index.
    if (rc.views.size() >= 2 * rc.relations.size() + 8)
        std::erase_if(rc.views, [](const auto& w) { return w.second.expired(); });
    rc.views[v->id] = v;
    r.view = std::move(v);
    r.generation = generation;
    r.scn = effective;
}

// The query that stands for the table in a statement reading it through the view.
std::string relationQuery(const RcRelation& r)
{
    const std::string id = std::to_string(r.view->id);
    return "(SELECT * FROM main." + storage::quoteIdent(r.table) + " WHERE " + kVisibleFunction + "(" + id
        + ", rowid) UNION ALL SELECT * FROM " + storage::quoteIdent(r.module) + "(" + id + "))";
}

void visibleFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* s = static_cast<SessionState*>(sqlite3_user_data(ctx));
    auto* v = static_cast<const RcView*>(sqlite3_get_auxdata(ctx, 0));
    if (!v) {
        // Views live while a statement may read them: the pointer stays good for this execution.
        auto it = s->reads->views.find(sqlite3_value_int64(argv[0]));
        if (it == s->reads->views.end() || it->second.expired()) {
            sqlite3_result_error(ctx, "ORA-00600: internal error code, arguments: [read consistency], [view]", -1);
            return;
        }
        // The statement keeps the view for as long as it runs.
        v = it->second.lock().get();
        sqlite3_set_auxdata(ctx, 0, const_cast<RcView*>(v), nullptr);
    }
    const int64_t reader = s->undo ? s->undo->txn() : 0;
    sqlite3_result_int(ctx, v->hiddenFor(sqlite3_value_int64(argv[1]), reader) ? 0 : 1);
}

// The connection holds no read for a statement or cursor any more: its snapshot need not be kept.
void endReadIfIdle(SessionState& s, ReadConsistency& rc)
{
    if (rc.depth > 0 || hasActiveCursors(s))
        return;
    if (rc.readScn != 0) {
        rc.readScn = 0;
        publicationOf(rc).readScn.store(0);
        rc.versions.purge();
    }
}

} // namespace

void tablesIn(std::string_view sql, std::vector<std::string>& out)
{
    SqlScanner scan(sql);
    size_t b = 0, e = 0;
    std::string name;
    for (SqlScanner::Kind k; (k = scan.next(b, e, name)) != SqlScanner::Kind::End;) {
        if (k == SqlScanner::Kind::Quoted && isPhysicalTable(name))
            out.push_back(name);
        // A dictionary view over the job queue's table reads it as a table of the statement.
        if (k == SqlScanner::Kind::Quoted && !fixedViewOverJobs(name).empty()) {
            out.push_back(name);
            out.push_back(kJobTable);
        }
        // A PL/SQL function called from the statement runs statements of its own inside its read.
        if (k == SqlScanner::Kind::Word && sql.compare(b, std::strlen(kCallsPlsql), kCallsPlsql) == 0)
            out.push_back(undo::kAnyTable);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::string snapshotSql(std::string_view sql, const std::map<std::string, std::string>& relations)
{
    if (relations.empty())
        return std::string(sql);
    std::string out;
    out.reserve(sql.size() + 32);
    SqlScanner scan(sql);
    size_t b = 0, e = 0, copied = 0;
    std::string name;
    // What came before the token: the two words before it (upper-case; empty after anything but a word) and the
    // last character that was not blank.
    std::string prev, prevPrev;
    char prevChar = 0;
    for (SqlScanner::Kind k; (k = scan.next(b, e, name)) != SqlScanner::Kind::End;) {
        auto relation = k == SqlScanner::Kind::Quoted && prevChar != '.' ? relations.find(name) : relations.end();
        if (relation != relations.end()) {
            const bool target = prev == "INTO" || prev == "UPDATE" || (prev == "FROM" && prevPrev == "DELETE");
            const bool alias = prev == "AS";
            if (!target && !alias && scan.peek() != '.') {
                out.append(sql.substr(copied, b - copied));
                out += relation->second;
                // Columns qualified by the table's own name still find it.
                if (!scan.peekWord("AS") && !scan.peekAlias())
                    out += " AS " + storage::quoteIdent(name);
                copied = e;
            }
        }
        if (k == SqlScanner::Kind::Word) {
            prevPrev = prev;
            prev = upperWord(sql.substr(b, e - b));
        } else {
            prevPrev.clear();
            prev.clear();
        }
        prevChar = sql[e - 1];
    }
    out.append(sql.substr(copied));
    return out;
}

ReadConsistency::ReadConsistency(SessionState& s, undo::VersionStore& v)
    : session(s)
    , versions(v)
    , publication(v.publish())
{
}

std::shared_ptr<const RcView> ReadConsistency::view(int64_t id) const
{
    auto it = views.find(id);
    return it == views.end() ? nullptr : it->second.lock();
}

int64_t ReadConsistency::reader() const
{
    return session.undo ? session.undo->txn() : 0;
}

ReadConsistency::~ReadConsistency()
{
    if (!gates.empty())
        versions.gates.unlockShared(gates);
    versions.withdraw(&publicationOf(*this));
}

StatementReads::StatementReads(SessionState& s, std::span<const std::string> tables)
    : s_(s)
{
    ReadConsistency& rc = *s.reads;
    undo::VersionStore& vs = rc.versions;
    std::lock_guard conn(s.connMutex);
    ++rc.depth;
    try {
        noteStatementStart(s);
        const bool outer = rc.depth == 1;
        const int state = sqlite3_txn_state(s.conn, "main");
        if (state == SQLITE_TXN_NONE) {
            // A new read of the file begins with this statement (also one run by a statement that reads nothing of
            // the file): its snapshot, hidden rows and first row are taken while no commit that changes what it
            // must hide can land.
            if (!tables.empty() && rc.gates.empty()) {
                rc.gates = undo::ReadGates::stripesOf(tables);
                vs.gates.lockShared(rc.gates);
                ownsGates_ = true;
            }
            scn_ = rc.transactionScn ? rc.transactionScn : vs.publishRead(publicationOf(rc));
            rc.readScn = scn_;
        } else if (outer && state == SQLITE_TXN_WRITE && !hasActiveCursors(s)) {
            // The session's own write transaction: nothing else commits while it is open.
            scn_ = rc.transactionScn ? rc.transactionScn : vs.publishRead(publicationOf(rc));
            rc.readScn = scn_;
        } else {
            // Inside a read the connection already holds (a cursor of the session, the statement that runs this
            // one): the snapshot that read was taken at.
            if (rc.transactionScn)
                scn_ = rc.transactionScn;
            else if (rc.readScn)
                scn_ = rc.readScn;
            else
                scn_ = rc.readScn = vs.publishRead(publicationOf(rc));
        }
        if (!vs.anyRegistered())
            return;
        const int64_t reader = s.undo ? s.undo->txn() : 0;
        for (const std::string& t : tables) {
            auto v = t == undo::kAnyTable || !isPhysicalTable(t) ? std::nullopt : vs.tableVersion(t);
            if (!v)
                continue;
            auto& slot = rc.relations[t];
            if (!slot) {
                slot = std::make_unique<RcRelation>();
                slot->table = t;
            }
            RcRelation& r = *slot;
            prepare(s, r);
            const int64_t effective = scn_ >= v->lastCommit ? kLatest : scn_;
            if (!r.view || r.generation != v->generation || r.scn != effective)
                compute(s, rc, r, scn_, effective, v->generation);
            if (r.view->hidesFor(reader)) {
                relations_.push_back(t);
                queries_[t] = relationQuery(r);
                pins_.push_back(r.view);
            }
        }
        // The dictionary's views over the job queue's table read it through its relation too.
        if (auto jobs = queries_.find(kJobTable); jobs != queries_.end()) {
            const std::map<std::string, std::string> only { *jobs };
            for (const std::string& t : tables)
                if (std::string source = fixedViewOverJobs(t); !source.empty())
                    queries_[t] = "(" + snapshotSql(source, only) + ")";
        }
    } catch (...) {
        if (ownsGates_)
            leaveReadWindow(s);
        --rc.depth;
        endReadIfIdle(s, rc);
        throw;
    }
}

StatementReads::~StatementReads()
{
    ReadConsistency& rc = *s_.reads;
    std::lock_guard conn(s_.connMutex);
    if (ownsGates_)
        leaveReadWindow(s_);
    --rc.depth;
    endReadIfIdle(s_, rc);
}

const std::string& StatementReads::sql(const std::string& text)
{
    if (queries_.empty())
        return text;
    return texts_.emplace_back(snapshotSql(text, queries_));
}

void StatementReads::started()
{
    std::lock_guard conn(s_.connMutex);
    if (ownsGates_)
        leaveReadWindow(s_);
    ownsGates_ = false;
}

void registerReadFunctions(SessionState& s)
{
    sqlite3_create_function(s.conn, kVisibleFunction, 2, SQLITE_UTF8, &s, visibleFn, nullptr, nullptr);
}

void leaveReadWindow(SessionState& s)
{
    ReadConsistency& rc = *s.reads;
    if (rc.gates.empty())
        return;
    rc.versions.gates.unlockShared(rc.gates);
    rc.gates.clear();
}

SqlFunctionCall::SqlFunctionCall(SessionState& s)
    : s_(s)
{
    std::lock_guard conn(s.connMutex);
    leaveReadWindow(s);
    ++s.reads->depth;
}

SqlFunctionCall::~SqlFunctionCall()
{
    std::lock_guard conn(s_.connMutex);
    --s_.reads->depth;
}

void cursorEnded(SessionState& s)
{
    endReadIfIdle(s, *s.reads);
}

void beginTransactionSnapshot(SessionState& s, bool serializable)
{
    ReadConsistency& rc = *s.reads;
    if (rc.transactionScn == 0) {
        // Inside an autonomous transaction whose caller has a snapshot of its own, that older one is published
        // (and makes every commit register) already.
        rc.transactionScn = rc.suspendedSnapshots > 0 ? rc.versions.scn()
                                                       : rc.versions.beginTransactionSnapshot(publicationOf(rc));
    }
    rc.serializable = serializable;
}

void endTransactionSnapshot(SessionState& s)
{
    ReadConsistency& rc = *s.reads;
    if (rc.transactionScn == 0)
        return;
    if (rc.suspendedSnapshots == 0)
        rc.versions.endTransactionSnapshot(publicationOf(rc));
    rc.transactionScn = 0;
    rc.serializable = false;
}

TransactionSnapshot suspendTransactionSnapshot(SessionState& s)
{
    ReadConsistency& rc = *s.reads;
    TransactionSnapshot caller { rc.transactionScn, rc.serializable };
    if (caller.scn != 0)
        ++rc.suspendedSnapshots;
    rc.transactionScn = 0;
    rc.serializable = false;
    return caller;
}

void resumeTransactionSnapshot(SessionState& s, const TransactionSnapshot& caller)
{
    ReadConsistency& rc = *s.reads;
    endTransactionSnapshot(s);
    if (caller.scn != 0)
        --rc.suspendedSnapshots;
    rc.transactionScn = caller.scn;
    rc.serializable = caller.serializable;
}

void noteStatementStart(SessionState& s)
{
    ReadConsistency& rc = *s.reads;
    if (rc.sessionSerializable && rc.transactionScn == 0 && rc.depth <= 1)
        beginTransactionSnapshot(s, true);
}

void checkSerializable(SessionState& s, int64_t table, std::span<const int64_t> rows)
{
    ReadConsistency& rc = *s.reads;
    if (!rc.serializable || rc.transactionScn == 0 || rows.empty())
        return;
    if (rc.versions.changedAfter(catalog::physicalTableName(table), rows, rc.transactionScn, s.undo ? s.undo->txn() : 0))
        throw oraError(8177, "can't serialize access for this transaction");
}

} // namespace engine::session
