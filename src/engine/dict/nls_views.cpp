// NLS_DATABASE_PARAMETERS, NLS_INSTANCE_PARAMETERS and NLS_SESSION_PARAMETERS: the NLS settings of the database
// (fixed when it was created), of the instance (its initialization parameters, NULL where none is set) and of the
// session (what ALTER SESSION set, else the instance's or the database's).
#include "engine/dict/deployment_views.h"

namespace engine::dict::detail {

namespace {

// PARAMETER and VALUE rows from (name, SQL expression) pairs, in that order.
std::string rowsOf(const std::vector<std::pair<const char*, std::string>>& rows)
{
    std::string sql;
    for (const auto& [name, value] : rows)
        sql += std::string(sql.empty() ? "" : " UNION ALL ") + "SELECT " + lit(name) + " AS \"P\", " + value
            + " AS \"V\"";
    return "(" + sql + ")";
}

FixedObject parameterView(const std::string& name, const std::vector<std::pair<const char*, std::string>>& rows)
{
    return makeFixed(name, { { "PARAMETER", vc(128), "p.\"P\"" }, { "VALUE", vc(64), "p.\"V\"" } },
        "FROM " + rowsOf(rows) + " p");
}

std::string parameter(const char* name)
{
    return std::string(kParameterFunction) + "(" + lit(name) + ")";
}

std::string session(const char* name)
{
    return std::string(kSessionNlsFunction) + "(" + lit(name) + ")";
}

} // namespace

void addNlsViews(std::vector<FixedObject>& out)
{
    const std::string bin = lit("BINARY");
    out.push_back(parameterView("NLS_DATABASE_PARAMETERS",
        { { "NLS_RDBMS_VERSION", kReleaseFunction }, { "NLS_NCHAR_CONV_EXCP", lit("FALSE") },
            { "NLS_LENGTH_SEMANTICS", lit("BYTE") }, { "NLS_COMP", bin }, { "NLS_DUAL_CURRENCY", lit("$") },
            { "NLS_TIMESTAMP_TZ_FORMAT", lit("DD-MON-RR HH.MI.SSXFF AM TZR") },
            { "NLS_TIME_TZ_FORMAT", lit("HH.MI.SSXFF AM TZR") },
            { "NLS_TIMESTAMP_FORMAT", lit("DD-MON-RR HH.MI.SSXFF AM") }, { "NLS_TIME_FORMAT", lit("HH.MI.SSXFF AM") },
            { "NLS_SORT", bin }, { "NLS_DATE_LANGUAGE", lit("AMERICAN") }, { "NLS_DATE_FORMAT", lit("DD-MON-RR") },
            { "NLS_CALENDAR", lit("GREGORIAN") }, { "NLS_NUMERIC_CHARACTERS", lit(".,") },
            { "NLS_NCHAR_CHARACTERSET", lit("AL16UTF16") }, { "NLS_CHARACTERSET", lit("AL32UTF8") },
            { "NLS_ISO_CURRENCY", lit("AMERICA") }, { "NLS_CURRENCY", lit("$") },
            { "NLS_TERRITORY", lit("AMERICA") }, { "NLS_LANGUAGE", lit("AMERICAN") } }));
    out.push_back(parameterView("NLS_INSTANCE_PARAMETERS",
        { { "NLS_LANGUAGE", parameter("nls_language") }, { "NLS_TERRITORY", parameter("nls_territory") },
            { "NLS_SORT", "NULL" }, { "NLS_DATE_LANGUAGE", "NULL" },
            { "NLS_DATE_FORMAT", parameter("nls_date_format") }, { "NLS_CURRENCY", "NULL" },
            { "NLS_NUMERIC_CHARACTERS", "NULL" }, { "NLS_ISO_CURRENCY", "NULL" }, { "NLS_CALENDAR", "NULL" },
            { "NLS_TIME_FORMAT", "NULL" }, { "NLS_TIMESTAMP_FORMAT", "NULL" }, { "NLS_TIME_TZ_FORMAT", "NULL" },
            { "NLS_TIMESTAMP_TZ_FORMAT", "NULL" }, { "NLS_DUAL_CURRENCY", "NULL" }, { "NLS_COMP", bin },
            { "NLS_LENGTH_SEMANTICS", parameter("nls_length_semantics") },
            { "NLS_NCHAR_CONV_EXCP", lit("FALSE") } }));
    out.push_back(parameterView("NLS_SESSION_PARAMETERS",
        { { "NLS_LANGUAGE", lit("AMERICAN") }, { "NLS_TERRITORY", lit("AMERICA") }, { "NLS_CURRENCY", lit("$") },
            { "NLS_ISO_CURRENCY", lit("AMERICA") }, { "NLS_NUMERIC_CHARACTERS", lit(".,") },
            { "NLS_CALENDAR", lit("GREGORIAN") }, { "NLS_DATE_FORMAT", session("NLS_DATE_FORMAT") },
            { "NLS_DATE_LANGUAGE", session("NLS_DATE_LANGUAGE") }, { "NLS_SORT", bin },
            { "NLS_TIME_FORMAT", lit("HH.MI.SSXFF AM") },
            { "NLS_TIMESTAMP_FORMAT", session("NLS_TIMESTAMP_FORMAT") },
            { "NLS_TIME_TZ_FORMAT", lit("HH.MI.SSXFF AM TZR") },
            { "NLS_TIMESTAMP_TZ_FORMAT", session("NLS_TIMESTAMP_TZ_FORMAT") }, { "NLS_DUAL_CURRENCY", lit("$") },
            { "NLS_COMP", bin }, { "NLS_LENGTH_SEMANTICS", lit("BYTE") }, { "NLS_NCHAR_CONV_EXCP", lit("FALSE") } }));
}

} // namespace engine::dict::detail
