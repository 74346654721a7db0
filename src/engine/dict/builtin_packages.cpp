// The built-in packages (DBMS_OUTPUT, UTL_FILE, ...) as the dictionary shows them: SYS's PACKAGE objects with a
// PUBLIC synonym each, so scripts that look for them in ALL_OBJECTS find them and GRANT EXECUTE ON them is
// recorded. Their numbers are fixed here, so a grant stored in OBJAUTH$ keeps naming the same package.
#include "engine/dict/deployment_views.h"

#include "engine/plsql/native.h"

namespace engine::dict::detail {

namespace {

// Each package's object number; its PUBLIC synonym's is 50 above. Only the packages the engine has are listed.
constexpr struct {
    const char* name;
    int64_t number;
} kPackageNumbers[] = {
    { "DBMS_OUTPUT", 900 }, { "DBMS_PIPE", 901 }, { "DBMS_LOCK", 902 }, { "DBMS_UTILITY", 903 },
    { "DBMS_SQL", 904 }, { "UTL_FILE", 905 }, { "DBMS_JOB", 906 }, { "DBMS_SCHEDULER", 907 },
    { "DBMS_REPAIR", 908 }, { "DBMS_LOB", 909 }, { "UTL_RAW", 910 }, { "DBMS_DB_VERSION", 911 },
    { "DBMS_STANDARD", 912 }, { "DBMS_ASSERT", 913 }, { "DBMS_APPLICATION_INFO", 914 }, { "DBMS_RANDOM", 915 },
    { "DBMS_SESSION", 916 }, { "DBMS_METADATA", 917 }, { "DBMS_STATS", 918 }, { "DBMS_CRYPTO", 919 },
    { "UTL_HTTP", 920 }, { "UTL_SMTP", 921 }, { "UTL_MATCH", 922 }, { "DBMS_XMLGEN", 923 }, { "DBMS_ALERT", 924 },
    { "DBMS_AQ", 925 }, { "DBMS_DDL", 926 }, { "DBMS_DESCRIBE", 927 }, { "DBMS_FLASHBACK", 928 },
    { "DBMS_JSON", 929 }, { "DBMS_OBFUSCATION_TOOLKIT", 930 }, { "DBMS_RLS", 931 }, { "DBMS_TRANSACTION", 932 },
    { "UTL_ENCODE", 933 }, { "UTL_I18N", 934 }, { "UTL_RECOMP", 935 }, { "UTL_TCP", 936 }, { "DBMS_ERRLOG", 937 },
    { "DBMS_REDEFINITION", 938 }, { "DBMS_SPACE", 939 }, { "DBMS_SYSTEM", 940 }, { "DBMS_WARNING", 941 },
    { "DBMS_PREPROCESSOR", 942 }, { "DBMS_MVIEW", 943 }, { "DBMS_REFRESH", 944 }, { "DBMS_DEBUG", 945 },
    { "DBMS_PROFILER", 946 }, { "DBMS_TYPES", 947 }, { "UTL_URL", 948 }, { "UTL_COMPRESS", 949 },
};

} // namespace

void addBuiltinPackages(std::vector<FixedObject>& out)
{
    for (const auto& [name, number] : kPackageNumbers) {
        const plsql::NativePackage* p = plsql::findNativePackage(name);
        if (!p)
            continue;
        FixedObject package;
        package.name = name;
        package.objectType = 9;
        package.objectId = number;
        // A package granted to no one (DBMS_REPAIR) has no PUBLIC synonym and only the dictionary's readers see it.
        package.access = p->sysOnly ? FixedAccess::Dictionary : FixedAccess::Public;
        package.publicSynonym = !p->sysOnly;
        out.push_back(package);
        if (p->sysOnly)
            continue;
        FixedObject synonym;
        synonym.owner = "PUBLIC";
        synonym.name = name;
        synonym.objectType = 5;
        synonym.objectId = number + 50;
        synonym.publicSynonym = false;
        out.push_back(synonym);
    }
}

} // namespace engine::dict::detail

namespace engine::dict {

const NumberedFixedObject* findBuiltinPackage(std::string_view owner, std::string_view name)
{
    const NumberedFixedObject* f = findFixedObject(owner.empty() ? "SYS" : owner, name);
    return f && f->object->objectType == 9 ? f : nullptr;
}

} // namespace engine::dict
