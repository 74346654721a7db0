// DATABASE_PROPERTIES: the database's permanent properties (default tablespaces, character sets, the database's
// NLS settings, its name and release), which installation scripts read before they create anything.
#include "engine/dict/deployment_views.h"

namespace engine::dict::detail {

namespace {

struct Property {
    const char* name;
    std::string value; // an SQL expression
    const char* description;
    int sinceMajor = 0; // shown from this release on
};

std::vector<Property> properties()
{
    auto l = [](const char* text) { return lit(text); };
    return {
        { "DICT.BASE", l("2"), "dictionary base tables version #" },
        { "DEFAULT_TEMP_TABLESPACE", l("TEMP"), "Name of default temporary tablespace" },
        { "DEFAULT_PERMANENT_TABLESPACE", l("USERS"), "Name of default permanent tablespace" },
        { "DEFAULT_EDITION", l("ORA$BASE"), "Name of the database default edition", 11 },
        { "Flashback Timestamp TimeZone", l("GMT"), "Flashback timestamp created in GMT" },
        { "TDE_MASTER_KEY_ID", "", "" },
        { "DST_UPGRADE_STATE", l("NONE"), "State of Day Light Saving Time Upgrade", 11 },
        { "DST_PRIMARY_TT_VERSION", l("32"), "Version of primary timezone data file", 11 },
        { "DST_SECONDARY_TT_VERSION", l("0"), "Version of secondary timezone data file", 11 },
        { "DEFAULT_TBS_TYPE", l("SMALLFILE"), "Default tablespace type" },
        { "NLS_RDBMS_VERSION", std::string(kReleaseFunction), "RDBMS version for NLS parameters" },
        { "NLS_NCHAR_CHARACTERSET", l("AL16UTF16"), "NCHAR Character set" },
        { "NLS_NCHAR_CONV_EXCP", l("FALSE"), "NLS conversion exception" },
        { "NLS_LENGTH_SEMANTICS", l("BYTE"), "NLS length semantics" },
        { "NLS_COMP", l("BINARY"), "NLS comparison" },
        { "NLS_DUAL_CURRENCY", l("$"), "Dual currency symbol" },
        { "NLS_TIMESTAMP_TZ_FORMAT", l("DD-MON-RR HH.MI.SSXFF AM TZR"), "Timestamp with timezone format" },
        { "NLS_TIME_TZ_FORMAT", l("HH.MI.SSXFF AM TZR"), "Time with timezone format" },
        { "NLS_TIMESTAMP_FORMAT", l("DD-MON-RR HH.MI.SSXFF AM"), "Time stamp format" },
        { "NLS_TIME_FORMAT", l("HH.MI.SSXFF AM"), "Time format" },
        { "NLS_SORT", l("BINARY"), "Linguistic definition" },
        { "NLS_DATE_LANGUAGE", l("AMERICAN"), "Date Language" },
        { "NLS_DATE_FORMAT", l("DD-MON-RR"), "Date format" },
        { "NLS_CALENDAR", l("GREGORIAN"), "Calendar system" },
        { "NLS_CHARACTERSET", l("AL32UTF8"), "Character set" },
        { "NLS_NUMERIC_CHARACTERS", l(".,"), "Numeric characters" },
        { "NLS_ISO_CURRENCY", l("AMERICA"), "ISO currency" },
        { "NLS_CURRENCY", l("$"), "Local currency" },
        { "NLS_TERRITORY", l("AMERICA"), "Territory" },
        { "NLS_LANGUAGE", l("AMERICAN"), "Language" },
        { "GLOBAL_DB_NAME", std::string(kParameterFunction) + "('db_name')", "Global database name" },
        { "EXPORT_VIEWS_VERSION", l("8"), "Export views revision #" },
        { "WORKLOAD_CAPTURE_MODE", "", "CAPTURE implies workload capture is in progress", 11 },
        { "WORKLOAD_REPLAY_MODE", "",
            "PREPARE implies external replay clients can connect; REPLAY implies workload replay is in progress",
            11 },
        { "DBTIMEZONE", l("+00:00"), "DB time zone" },
        { "MAX_STRING_SIZE", l("STANDARD"), "MAX_STRING_SIZE parameter used for dictionary metadata", 12 },
        { "LOCAL_UNDO_ENABLED", l("TRUE"), "true if local undo is enabled", 12 },
        { "OLS_OID_STATUS", l("0"), "OLS OID Status used for Label Security", 12 },
    };
}

} // namespace

void addDatabaseProperties(std::vector<FixedObject>& out)
{
    std::string rows;
    for (const Property& p : properties())
        rows += std::string(rows.empty() ? "" : " UNION ALL ") + "SELECT " + lit(p.name) + " AS \"N\", "
            + (p.value.empty() ? "NULL" : p.value) + " AS \"V\", " + (*p.description ? lit(p.description) : "NULL")
            + " AS \"D\", " + std::to_string(p.sinceMajor) + " AS \"S\"";
    out.push_back(makeFixed("DATABASE_PROPERTIES",
        { { "PROPERTY_NAME!", vc(128), "p.\"N\"" }, { "PROPERTY_VALUE", vc(4000), "p.\"V\"" },
            { "DESCRIPTION", vc(4000), "p.\"D\"" } },
        "FROM (" + rows + ") p WHERE p.\"S\" <= " + kReleaseMajorFunction));
}

} // namespace engine::dict::detail
