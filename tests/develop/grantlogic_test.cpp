// The checks and statements of bulk grants: what the user types becomes a statement only as a list of object
// privileges on quoted names for an existing grantee; anything else is refused with the reason.
#include "develop/grantlogic.h"

#include <gtest/gtest.h>

namespace {

develop::GrantRequest request(const char* owner, const char* rights, const char* grantee, bool grant = true)
{
    develop::GrantRequest r;
    r.owner = QString::fromUtf8(owner);
    r.rights = QString::fromUtf8(rights);
    r.grantee = QString::fromUtf8(grantee);
    r.grant = grant;
    return r;
}

} // namespace

TEST(GrantPlan, StatementsOfEachKindOfObject)
{
    struct Case {
        const char* what;
        develop::GrantRequest request;
        const char* table; // the statement for the table ITEMS
        const char* other; // the statement for the package PCK_A
    };
    const std::vector<Case> cases = {
        { "the defaults", request("voxa", "ALL", "ZDR"), "GRANT ALL ON \"VOXA\".\"ITEMS\" TO \"ZDR\"",
            "GRANT EXECUTE ON \"VOXA\".\"PCK_A\" TO \"ZDR\"" },
        { "a list, in any case and spacing, each right once", request("VOXA", "select,  insert ,SELECT", "zdr"),
            "GRANT SELECT, INSERT ON \"VOXA\".\"ITEMS\" TO \"ZDR\"", "GRANT EXECUTE ON \"VOXA\".\"PCK_A\" TO \"ZDR\"" },
        { "rights of two words", request("VOXA", "on  commit refresh, query rewrite", "ZDR"),
            "GRANT ON COMMIT REFRESH, QUERY REWRITE ON \"VOXA\".\"ITEMS\" TO \"ZDR\"",
            "GRANT EXECUTE ON \"VOXA\".\"PCK_A\" TO \"ZDR\"" },
        { "revoke from PUBLIC", request("BILDOR", "all privileges", "public", false),
            "REVOKE ALL PRIVILEGES ON \"BILDOR\".\"ITEMS\" FROM PUBLIC",
            "REVOKE EXECUTE ON \"BILDOR\".\"PCK_A\" FROM PUBLIC" },
        { "quoted names stay as written", request("\"MixedOwner\"", "SELECT", "\"Role x\""),
            "GRANT SELECT ON \"MixedOwner\".\"ITEMS\" TO \"Role x\"",
            "GRANT EXECUTE ON \"MixedOwner\".\"PCK_A\" TO \"Role x\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const develop::GrantPlan plan = develop::planGrant(c.request);
        ASSERT_FALSE(plan.problem.has_value()) << plan.problem->en.toStdString();
        EXPECT_EQ(develop::grantStatement(plan.statements, QStringLiteral("TABLE"), QStringLiteral("ITEMS")),
            QString::fromUtf8(c.table));
        EXPECT_EQ(develop::grantStatement(plan.statements, QStringLiteral("PACKAGE BODY"), QStringLiteral("PCK_A")),
            QString::fromUtf8(c.other));
    }
    // An object name with a double quote in it stays one name.
    const develop::GrantPlan plan = develop::planGrant(request("VOXA", "SELECT", "ZDR"));
    EXPECT_EQ(develop::grantStatement(plan.statements, QStringLiteral("TABLE"), QStringLiteral("A\"B")),
        QStringLiteral("GRANT SELECT ON \"VOXA\".\"A\"\"B\" TO \"ZDR\""));
    EXPECT_EQ(plan.types, QStringLiteral("TABLE,PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY"));
}

TEST(GrantPlan, RefusesWhatIsNoPrivilegeOrName)
{
    struct Case {
        const char* what;
        develop::GrantRequest request;
        const char* reason; // a part of the English reason
    };
    const std::vector<Case> cases = {
        { "a statement in the rights", request("VOXA", "SELECT ON X TO Y; DROP TABLE T", "ZDR"), "is not an object" },
        { "a system privilege", request("VOXA", "CREATE SESSION", "ZDR"), "\"CREATE SESSION\" is not an object" },
        { "a column list", request("VOXA", "UPDATE(NAME)", "ZDR"), "is not an object privilege" },
        { "no rights", request("VOXA", " , ", "ZDR"), "Give the rights" },
        { "ALL with others", request("VOXA", "ALL, SELECT", "ZDR"), "stands alone" },
        { "an empty grantee", request("VOXA", "ALL", "  "), "Give the grantee" },
        { "a grantee with a statement", request("VOXA", "ALL", "ZDR WITH GRANT OPTION"), "is not the name" },
        { "a grantee too long", request("VOXA", "ALL", QString(129, QLatin1Char('A')).toUtf8().constData()),
            "is not the name" },
        { "an owner with a dot", request("VOXA.X", "ALL", "ZDR"), "is not the name of a schema" },
        { "no owner", request("", "ALL", "ZDR"), "Give the owner" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const develop::GrantPlan plan = develop::planGrant(c.request);
        ASSERT_TRUE(plan.problem.has_value());
        EXPECT_TRUE(plan.problem->en.contains(QString::fromUtf8(c.reason))) << plan.problem->en.toStdString();
        EXPECT_FALSE(plan.problem->sl.isEmpty());
        EXPECT_NE(plan.problem->sl, plan.problem->en);
    }
    develop::GrantRequest noTypes = request("VOXA", "ALL", "ZDR");
    noTypes.types = QStringLiteral(" ");
    EXPECT_TRUE(develop::planGrant(noTypes).problem.has_value());
}

TEST(GrantPlan, BlockNamesTheOwnersProcedureQuoted)
{
    const QString own = develop::grantBlock(true, QStringLiteral("VOXA"));
    EXPECT_TRUE(own.contains(QLatin1String("dbms_sql.parse(c, stavek, dbms_sql.native)")));
    EXPECT_FALSE(own.contains(QLatin1String("dodeliPravice")));
    const QString other = develop::grantBlock(false, QStringLiteral("BILDOR"));
    EXPECT_TRUE(other.contains(QLatin1String("\"BILDOR\".dodeliPravice(stavek)")));
    EXPECT_TRUE(other.contains(QLatin1String("object_name <> 'DODELIPRAVICE'")));
    EXPECT_TRUE(other.contains(QString::fromUtf8(" VEČ KOT 50 NAPAK")));
    EXPECT_EQ(develop::missingProcedureText(QStringLiteral("vexo_servis")),
        QStringLiteral("PROCEDURE vexo_servis.DODELIPRAVICE NE OBSTAJA !"));
}
