// The virtual table of a table's before-images.
#include "engine/session/image_table.h"

#include "engine/storage/sqlite.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine::session {

namespace {

// A column's affinity, from its declared type by SQLite's rules.
enum class Affinity { None, Text, Numeric };

Affinity affinityOf(const std::string& declared)
{
    std::string t;
    for (char c : declared)
        t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (t.find("INT") != std::string::npos)
        return Affinity::Numeric;
    if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos
        || t.find("TEXT") != std::string::npos)
        return Affinity::Text;
    if (t.empty() || t.find("BLOB") != std::string::npos)
        return Affinity::None;
    return Affinity::Numeric; // REAL, FLOA, DOUB and the rest
}

struct Module {
    const ImageSource* source = nullptr;
    std::string schema; // the CREATE TABLE that declares the columns
    int columns = 0; // the table's, without the hidden view column
    std::vector<Affinity> affinities; // per column
};

struct Table : sqlite3_vtab {
    const Module* module = nullptr;
};

struct Cursor : sqlite3_vtab_cursor {
    std::shared_ptr<const RcView> view;
    std::vector<size_t> rows; // positions in view->images
    size_t pos = 0;
};

// A key under which equal values meet, as SQLite's = without affinity compares them: numbers by value, text and
// bytes by their bytes. NULL equals nothing.
bool keyOf(undo::ImageValue::Type type, int64_t integer, double real, std::string_view bytes, std::string& key)
{
    key.clear();
    switch (type) {
    case undo::ImageValue::Type::Null:
        return false;
    case undo::ImageValue::Type::Real:
        if (std::isfinite(real) && std::floor(real) == real && std::fabs(real) < 9.2e18) {
            integer = static_cast<int64_t>(real);
        } else {
            key = 'r';
            key.append(reinterpret_cast<const char*>(&real), sizeof real);
            return true;
        }
        [[fallthrough]];
    case undo::ImageValue::Type::Integer:
        key = 'n';
        key.append(reinterpret_cast<const char*>(&integer), sizeof integer);
        return true;
    case undo::ImageValue::Type::Text:
        key = 't';
        key.append(bytes);
        return true;
    case undo::ImageValue::Type::Blob:
        key = 'b';
        key.append(bytes);
        return true;
    }
    return false;
}

bool keyOfValue(sqlite3_value* v, std::string& key)
{
    key.clear();
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return keyOf(undo::ImageValue::Type::Integer, sqlite3_value_int64(v), 0, {}, key);
    case SQLITE_FLOAT:
        return keyOf(undo::ImageValue::Type::Real, 0, sqlite3_value_double(v), {}, key);
    case SQLITE_TEXT:
        return keyOf(undo::ImageValue::Type::Text, 0, 0,
            { reinterpret_cast<const char*>(sqlite3_value_text(v)), static_cast<size_t>(sqlite3_value_bytes(v)) },
            key);
    case SQLITE_BLOB:
        return keyOf(undo::ImageValue::Type::Blob, 0, 0,
            { static_cast<const char*>(sqlite3_value_blob(v)), static_cast<size_t>(sqlite3_value_bytes(v)) }, key);
    default:
        return false;
    }
}

int connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**)
{
    const auto* m = static_cast<const Module*>(aux);
    int rc = sqlite3_declare_vtab(db, m->schema.c_str());
    if (rc != SQLITE_OK)
        return rc;
    auto* t = new Table();
    t->module = m;
    *out = t;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* vtab)
{
    delete static_cast<Table*>(vtab);
    return SQLITE_OK;
}

int bestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info)
{
    const int viewColumn = static_cast<const Table*>(vtab)->module->columns;
    int view = -1, equal = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        if (c.iColumn == viewColumn)
            view = i;
        // The index holds the values' bytes: an equality under another collation (NOCASE, ...) is no lookup in it.
        else if (c.iColumn >= 0 && equal < 0 && sqlite3_stricmp(sqlite3_vtab_collation(info, i), "BINARY") == 0)
            equal = i;
    }
    if (view < 0) {
        // The view is an argument of the function: a plan without it is no plan.
        info->estimatedCost = std::numeric_limits<double>::max() / 4;
        return SQLITE_CONSTRAINT;
    }
    info->aConstraintUsage[view].argvIndex = 1;
    info->aConstraintUsage[view].omit = 1;
    if (equal >= 0) {
        // Narrowed through the column's index; SQLite checks the condition again on what comes back.
        info->aConstraintUsage[equal].argvIndex = 2;
        info->idxNum = info->aConstraint[equal].iColumn + 1;
        info->estimatedCost = 2;
        info->estimatedRows = 1;
    } else {
        info->idxNum = 0;
        info->estimatedCost = 1000;
        info->estimatedRows = 100;
    }
    return SQLITE_OK;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    *out = new Cursor();
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* c)
{
    delete static_cast<Cursor*>(c);
    return SQLITE_OK;
}

// The key under which the images that may equal the value are found in the column's index, as SQLite compares
// the column with it: a text compared with a column of numeric affinity is taken as a number when it reads as one.
// Empty when nothing equals it (NULL); false when the index cannot tell (a number compared with a column of text
// affinity is compared as a text or as a number by the other side's affinity): then every image is given and
// SQLite's own check of the condition decides.
bool lookupKey(const Module& m, int column, sqlite3_value* value, std::string& key)
{
    const Affinity affinity
        = static_cast<size_t>(column) < m.affinities.size() ? m.affinities[static_cast<size_t>(column)] : Affinity::None;
    const int type = sqlite3_value_type(value);
    if (affinity == Affinity::Text && (type == SQLITE_INTEGER || type == SQLITE_FLOAT))
        return false;
    if (affinity == Affinity::Numeric && type == SQLITE_TEXT) {
        sqlite3_value* copy = sqlite3_value_dup(value);
        if (!copy)
            return false;
        sqlite3_value_numeric_type(copy);
        keyOfValue(copy, key);
        sqlite3_value_free(copy);
        return true;
    }
    keyOfValue(value, key);
    return true;
}

int filter(sqlite3_vtab_cursor* base, int idxNum, const char*, int argc, sqlite3_value** argv)
{
    auto* c = static_cast<Cursor*>(base);
    const Module* m = static_cast<const Table*>(base->pVtab)->module;
    c->rows.clear();
    c->pos = 0;
    c->view = argc > 0 ? m->source->view(sqlite3_value_int64(argv[0])) : nullptr;
    if (!c->view)
        return SQLITE_OK;
    const RcView& v = *c->view;
    const int64_t reader = m->source->reader();
    auto add = [&](size_t i) {
        if (v.hiddenFor(v.images[i]->row, reader))
            c->rows.push_back(i);
    };
    std::string key;
    if (idxNum > 0 && argc > 1 && lookupKey(*m, idxNum - 1, argv[1], key)) {
        const int column = idxNum - 1;
        if (key.empty())
            return SQLITE_OK;
        auto [it, fresh] = v.indexes.try_emplace(column);
        if (fresh) {
            std::string k;
            for (size_t i = 0; i < v.images.size(); ++i) {
                const auto& vals = v.images[i]->values;
                if (static_cast<size_t>(column) < vals.size()) {
                    const undo::ImageValue& x = vals[static_cast<size_t>(column)];
                    if (keyOf(x.type, x.integer, x.real, x.bytes, k))
                        it->second.emplace(k, i);
                }
            }
        }
        auto [from, to] = it->second.equal_range(key);
        for (auto i = from; i != to; ++i)
            add(i->second);
        return SQLITE_OK;
    }
    for (size_t i = 0; i < v.images.size(); ++i)
        add(i);
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* base)
{
    ++static_cast<Cursor*>(base)->pos;
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* base)
{
    auto* c = static_cast<Cursor*>(base);
    return c->pos >= c->rows.size();
}

int column(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int i)
{
    auto* c = static_cast<Cursor*>(base);
    const Module* m = static_cast<const Table*>(base->pVtab)->module;
    if (i >= m->columns) {
        sqlite3_result_int64(ctx, c->view->id);
        return SQLITE_OK;
    }
    const ImageRow& r = *c->view->images[c->rows[c->pos]];
    if (static_cast<size_t>(i) >= r.values.size()) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    const undo::ImageValue& v = r.values[static_cast<size_t>(i)];
    switch (v.type) {
    case undo::ImageValue::Type::Null:
        sqlite3_result_null(ctx);
        break;
    case undo::ImageValue::Type::Integer:
        sqlite3_result_int64(ctx, v.integer);
        break;
    case undo::ImageValue::Type::Real:
        sqlite3_result_double(ctx, v.real);
        break;
    case undo::ImageValue::Type::Text:
        sqlite3_result_text64(ctx, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    case undo::ImageValue::Type::Blob:
        sqlite3_result_blob64(ctx, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT);
        break;
    }
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* base, sqlite3_int64* out)
{
    auto* c = static_cast<Cursor*>(base);
    *out = c->view->images[c->rows[c->pos]]->row;
    return SQLITE_OK;
}

// Eponymous only (no xCreate) and read only (no xUpdate).
sqlite3_module makeModule()
{
    sqlite3_module m {};
    m.xConnect = connect;
    m.xBestIndex = bestIndex;
    m.xDisconnect = disconnect;
    m.xOpen = open;
    m.xClose = close;
    m.xFilter = filter;
    m.xNext = next;
    m.xEof = eof;
    m.xColumn = column;
    m.xRowid = rowid;
    return m;
}

const sqlite3_module kModule = makeModule();

void destroyModule(void* p)
{
    delete static_cast<Module*>(p);
}

} // namespace

int registerImageTable(sqlite3* db, const std::string& name, const std::vector<std::string>& columns,
    const std::vector<std::string>& types, const ImageSource* source)
{
    auto m = std::make_unique<Module>();
    m->source = source;
    m->columns = static_cast<int>(columns.size());
    m->schema = "CREATE TABLE x(";
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string type = i < types.size() ? types[i] : std::string();
        m->schema += storage::quoteIdent(columns[i]);
        if (!type.empty())
            m->schema += " " + type;
        m->schema += ", ";
        m->affinities.push_back(affinityOf(type));
    }
    m->schema += "\"VIEW$\" HIDDEN)";
    return sqlite3_create_module_v2(db, name.c_str(), &kModule, m.release(), destroyModule);
}

} // namespace engine::session
