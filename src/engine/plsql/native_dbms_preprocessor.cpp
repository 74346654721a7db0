// DBMS_PREPROCESSOR: a unit's text after conditional compilation, written line by line to DBMS_OUTPUT
// (PRINT_POST_PROCESSED_SOURCE) or given as a table of lines (GET_POST_PROCESSED_SOURCE), for a stored unit (with
// the flags it keeps) or for a text as ALL_SOURCE holds one, whole or in pieces (with the session's flags, in the
// current schema). An error of the directives follows the text before it.
#include "engine/catalog/catalog.h"
#include "engine/plsql/compile_settings.h"
#include "engine/plsql/native_state.h"
#include "engine/session/session_state.h"

#include <QString>

namespace engine::plsql {

namespace {

using namespace native;

// The processed text line by line: what was read before a directive's error, then the error itself.
std::vector<std::string> processedLines(const Preprocessed& p)
{
    const std::string& text = p.text;
    size_t end = text.size();
    if (p.error) {
        end = 0;
        for (int line = 1; line < p.error->line && end < text.size(); ++line)
            end = text.find('\n', end) == std::string::npos ? text.size() : text.find('\n', end) + 1;
    }
    std::vector<std::string> out;
    size_t at = 0;
    while (at < end) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos || nl >= end)
            nl = end;
        out.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    if (p.error)
        out.push_back(std::to_string(p.error->line) + "," + std::to_string(p.error->col) + ": " + p.error->text);
    return out;
}

std::string upper(const std::string& t)
{
    return QString::fromStdString(t).toUpper().toStdString();
}

// A stored unit's text processed with the flags it keeps.
Preprocessed storedProcessed(NativeCall& c)
{
    SessionState& s = c.session;
    const std::string type = upper(text(c, 0));
    static const std::pair<const char*, int> types[] = { { "PACKAGE", catalog::kTypePackage },
        { "PACKAGE BODY", catalog::kTypePackageBody }, { "PROCEDURE", catalog::kTypeProcedure },
        { "FUNCTION", catalog::kTypeFunction }, { "TYPE", catalog::kTypeType }, { "TYPE BODY", catalog::kTypeTypeBody },
        { "TRIGGER", catalog::kTypeTrigger } };
    int code = 0;
    for (const auto& [word, t] : types)
        if (type == word)
            code = t;
    if (!code)
        fail(24235, "bad value for object type: " + text(c, 0));
    if (isNull(c, 2))
        fail(931, "missing identifier");
    const std::string owner = isNull(c, 1) ? s.schema : upper(text(c, 1));
    auto user = catalog::Catalog(s.conn).user(owner);
    std::optional<StoredUnit> u = user ? findUnit(s, user->id, upper(text(c, 2)), code) : std::nullopt;
    if (!u || (u->ownerId != s.userId && !s.sysdba && s.userId != catalog::kSysUser))
        fail(24234, "insufficient privileges or object does not exist");
    const std::string source = loadSource(s, u->id);
    return preprocess(source, 0, ccEnvironment(s, u->owner, u->name, objectWord(u->type), storedCcflags(s, u->id)));
}

// A text as ALL_SOURCE holds one, in one piece or as a table of pieces joined as they are, processed with the
// session's flags.
Preprocessed textProcessed(NativeCall& c)
{
    SessionState& s = c.session;
    std::string source;
    if (c.tables.empty() || c.tables[0].empty()) {
        source = text(c, 0);
    } else {
        for (const Value& piece : c.tables[0])
            source += piece.isNull() ? std::string() : piece.toString();
    }
    if (source.empty())
        fail(24236, "source text is empty");
    return preprocess(source, 0, ccEnvironment(s, "", "", "ANONYMOUS BLOCK", s.plsqlCcflags));
}

void print(NativeCall& c, const Preprocessed& p)
{
    for (const std::string& line : processedLines(p))
        writeOutputLine(c.session, line);
}

// GET_POST_PROCESSED_SOURCE gives the lines as PRINT_POST_PROCESSED_SOURCE writes them, each with its newline but
// the last, as Oracle's table of lines holds them.
void give(NativeCall& c, const Preprocessed& p)
{
    std::vector<std::string> lines = processedLines(p);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i] + (i + 1 < lines.size() ? "\n" : "");
        c.resultTable.push_back(line.empty() ? Value::null() : Value::fromText(std::move(line)));
    }
}

} // namespace

NativePackage makeDbmsPreprocessor()
{
    NativePackage p;
    p.name = "DBMS_PREPROCESSOR";
    p.types = { "SOURCE_LINES_T" };
    p.typeKinds = { NativeType::Varchar2Table };
    using T = NativeType;
    const std::vector<NativeParam> stored
        = { in("OBJECT_TYPE", T::Varchar2), in("SCHEMA_NAME", T::Varchar2), in("OBJECT_NAME", T::Varchar2) };
    for (T source : { T::Varchar2, T::Varchar2Table }) {
        p.routines.push_back(routine("PRINT_POST_PROCESSED_SOURCE", { in("SOURCE", source) },
            [](NativeCall& c) -> std::optional<Value> {
                print(c, textProcessed(c));
                return std::nullopt;
            }));
        p.routines.push_back(routine("GET_POST_PROCESSED_SOURCE", { in("SOURCE", source) },
            [](NativeCall& c) -> std::optional<Value> {
                give(c, textProcessed(c));
                return std::nullopt;
            },
            T::Varchar2Table));
    }
    p.routines.push_back(routine("PRINT_POST_PROCESSED_SOURCE", stored, [](NativeCall& c) -> std::optional<Value> {
        print(c, storedProcessed(c));
        return std::nullopt;
    }));
    p.routines.push_back(routine("GET_POST_PROCESSED_SOURCE", stored,
        [](NativeCall& c) -> std::optional<Value> {
            give(c, storedProcessed(c));
            return std::nullopt;
        },
        T::Varchar2Table));
    return p;
}

} // namespace engine::plsql
