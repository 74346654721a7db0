// DBMS_PREPROCESSOR.PRINT_POST_PROCESSED_SOURCE: a unit's text after conditional compilation, written line by line
// to DBMS_OUTPUT, for a stored unit (with the flags it keeps) or for a text as ALL_SOURCE holds one (with the
// session's flags, in the current schema). An error of the directives is written after the text before it.
#include "engine/catalog/catalog.h"
#include "engine/plsql/compile_settings.h"
#include "engine/plsql/native_state.h"
#include "engine/session/session_state.h"

#include <QString>

namespace engine::plsql {

namespace {

using namespace native;

void printText(SessionState& s, const Preprocessed& p)
{
    // What was read before a directive's error, then the error itself.
    const std::string& text = p.text;
    size_t end = text.size();
    if (p.error) {
        end = 0;
        for (int line = 1; line < p.error->line && end < text.size(); ++line)
            end = text.find('\n', end) == std::string::npos ? text.size() : text.find('\n', end) + 1;
    }
    size_t at = 0;
    while (at < end) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos || nl >= end)
            nl = end;
        writeOutputLine(s, text.substr(at, nl - at));
        at = nl + 1;
    }
    if (p.error)
        writeOutputLine(s, std::to_string(p.error->line) + "," + std::to_string(p.error->col) + ": " + p.error->text);
}

std::string upper(const std::string& t)
{
    return QString::fromStdString(t).toUpper().toStdString();
}

std::optional<Value> printStored(NativeCall& c)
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
    printText(
        s, preprocess(source, 0, ccEnvironment(s, u->owner, u->name, objectWord(u->type), storedCcflags(s, u->id))));
    return std::nullopt;
}

std::optional<Value> printSource(NativeCall& c)
{
    SessionState& s = c.session;
    if (isNull(c, 0))
        fail(24236, "source text is empty");
    printText(s, preprocess(text(c, 0), 0, ccEnvironment(s, "", "", "ANONYMOUS BLOCK", s.plsqlCcflags)));
    return std::nullopt;
}

} // namespace

NativePackage makeDbmsPreprocessor()
{
    NativePackage p;
    p.name = "DBMS_PREPROCESSOR";
    using T = NativeType;
    p.routines.push_back(routine("PRINT_POST_PROCESSED_SOURCE",
        { in("OBJECT_TYPE", T::Varchar2), in("SCHEMA_NAME", T::Varchar2), in("OBJECT_NAME", T::Varchar2) },
        printStored));
    p.routines.push_back(routine("PRINT_POST_PROCESSED_SOURCE", { in("SOURCE", T::Varchar2) }, printSource));
    return p;
}

} // namespace engine::plsql
