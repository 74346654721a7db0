// The family of the fixed objects deployment scripts read (dict/deployment_views.h), and the functions their
// definitions call.
#include "engine/dict/deployment_views.h"

#include "engine/session/session_state.h"
#include "engine/storage/database_state.h"
#include "engine/sysview/parameters.h"
#include "engine/sysview/version.h"

namespace engine::dict {

namespace {

SessionState& sessionIn(sqlite3_context* ctx)
{
    return *static_cast<SessionState*>(sqlite3_user_data(ctx));
}

void resultText(sqlite3_context* ctx, const std::string& text)
{
    sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void parameterValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const unsigned char* name = sqlite3_value_text(argv[0]);
    if (!name) {
        sqlite3_result_null(ctx);
        return;
    }
    auto v = sysview::instanceParameter(*sessionIn(ctx).db, reinterpret_cast<const char*>(name));
    if (v && !v->empty())
        resultText(ctx, *v);
    else
        sqlite3_result_null(ctx);
}

std::string releaseOf(SessionState& s)
{
    std::lock_guard lk(s.db->instance.mutex);
    return s.db->instance.version;
}

void release(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, releaseOf(sessionIn(ctx)));
}

void releaseMajor(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int(ctx, sysview::majorOf(releaseOf(sessionIn(ctx))));
}

void sessionNls(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const unsigned char* raw = sqlite3_value_text(argv[0]);
    const std::string name = raw ? reinterpret_cast<const char*>(raw) : "";
    const fn::FunctionContext& f = sessionIn(ctx).fctx;
    if (name == "NLS_DATE_FORMAT")
        resultText(ctx, f.nlsDateFormat);
    else if (name == "NLS_TIMESTAMP_FORMAT")
        resultText(ctx, f.nlsTimestampFormat);
    else if (name == "NLS_TIMESTAMP_TZ_FORMAT")
        resultText(ctx, f.nlsTimestampTzFormat);
    else if (name == "NLS_DATE_LANGUAGE")
        resultText(ctx, f.nlsDateLanguage);
    else
        sqlite3_result_null(ctx);
}

} // namespace

FixedFamily deploymentFamily()
{
    FixedFamily f;
    detail::addDatabaseProperties(f.objects);
    detail::addNlsViews(f.objects);
    detail::addBuiltinPackages(f.objects);
    detail::addDirectoryViews(f.objects);
    detail::addPartitionViews(f.objects);
    detail::addLobViews(f.objects);
    detail::addStatisticsViews(f.objects);
    detail::addPlsqlSettingsViews(f.objects);
    f.setup = [](sqlite3* conn, SessionState& s) {
        sqlite3_create_function(conn, "ORA_DICT_PARAMETER", 1, SQLITE_UTF8, &s, parameterValue, nullptr, nullptr);
        sqlite3_create_function(conn, "ORA_DICT_RELEASE", 0, SQLITE_UTF8, &s, release, nullptr, nullptr);
        sqlite3_create_function(conn, "ORA_DICT_RELEASE_MAJOR", 0, SQLITE_UTF8, &s, releaseMajor, nullptr, nullptr);
        sqlite3_create_function(conn, "ORA_DICT_SESSION_NLS", 1, SQLITE_UTF8, &s, sessionNls, nullptr, nullptr);
    };
    return f;
}

} // namespace engine::dict
