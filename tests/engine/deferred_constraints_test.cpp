// Deferred constraints at COMMIT: Oracle's two-line ORA-02091 for each kind of constraint, the commit of the access
// layer's session and of an autonomous transaction; and ALL_TABLES.HAS_IDENTITY read while another dictionary view is
// made on the same connection (the audit window reads ALL_TABLES and, row by row, ALL_TRIGGERS).
#include "engine_fixture.h"

namespace {

using enginetest::EngineTest;

class DeferredConstraintsTest : public EngineTest {
protected:
    std::unique_ptr<engine::Session> s;
    void SetUp() override
    {
        EngineTest::SetUp();
        s = logOn();
        for (const char* sql : {
                 "CREATE TABLE p (id NUMBER CONSTRAINT p_pk PRIMARY KEY DEFERRABLE INITIALLY DEFERRED)",
                 "CREATE TABLE c (id NUMBER, pid NUMBER CONSTRAINT c_fk REFERENCES p INITIALLY DEFERRED,"
                 " q NUMBER CONSTRAINT c_ck CHECK (q > 0) INITIALLY DEFERRED,"
                 " n VARCHAR2(5) CONSTRAINT c_nn NOT NULL INITIALLY DEFERRED)",
                 "INSERT INTO p VALUES (1)", "COMMIT" })
            run(sql);
    }
    void run(const std::string& sql)
    {
        std::vector<engine::Bind> none;
        s->execute(sql, none);
    }
    std::string failure(const std::string& sql)
    {
        try {
            run(sql);
        } catch (const engine::Error& e) {
            return e.message();
        }
        return "succeeded";
    }
};

// Oracle: COMMIT fails with ORA-02091 and, on its second line, the error of the constraint the transaction broke;
// the whole transaction is rolled back.
TEST_F(DeferredConstraintsTest, CommitNamesTheBrokenConstraint)
{
    struct Case {
        const char* name;
        const char* dml;
        const char* second;
    };
    const Case cases[] = {
        { "duplicate key", "INSERT INTO p VALUES (1)", "ORA-00001: unique constraint (SYSTEM.P_PK) violated" },
        { "orphan child", "INSERT INTO c VALUES (1, 2, 1, 'x')",
            "ORA-02291: integrity constraint (SYSTEM.C_FK) violated - parent key not found" },
        { "check", "INSERT INTO c VALUES (1, 1, -1, 'x')", "ORA-02290: check constraint (SYSTEM.C_CK) violated" },
        { "not null", "INSERT INTO c VALUES (1, 1, 1, NULL)",
            "ORA-01400: cannot insert NULL into (\"SYSTEM\".\"C\".\"N\")" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        run("INSERT INTO p VALUES (100)");
        run(k.dml);
        EXPECT_EQ(failure("COMMIT"), std::string("ORA-02091: transaction rolled back\n") + k.second);
        EXPECT_FALSE(s->inTransaction());
        EXPECT_EQ(one(*s, "SELECT count(*) FROM p WHERE id = 100"), "0");
    }
}

// Oracle: a parent row deleted under a deferred foreign key is ORA-02292 at COMMIT.
TEST_F(DeferredConstraintsTest, DeletedParentIsChildRecordFound)
{
    run("INSERT INTO c VALUES (1, 1, 1, 'x')");
    run("COMMIT");
    run("DELETE FROM p");
    EXPECT_EQ(failure("COMMIT"),
        "ORA-02091: transaction rolled back\n"
        "ORA-02292: integrity constraint (SYSTEM.C_FK) violated - child record found");
    EXPECT_EQ(one(*s, "SELECT count(*) FROM p"), "1");
}

// Oracle: the client's commit (the tool's Commit button) checks the same way.
TEST_F(DeferredConstraintsTest, SessionCommitChecks)
{
    run("INSERT INTO p VALUES (1)");
    EXPECT_EQ(enginetest::codeOf([&] { s->commit(); }), 2091);
    EXPECT_FALSE(s->inTransaction());
    EXPECT_EQ(one(*s, "SELECT count(*) FROM p"), "1");
}

// Oracle: an autonomous transaction checks its own deferred constraints at its COMMIT, and its caller's
// transaction (with its own owed checks) goes on.
TEST_F(DeferredConstraintsTest, AutonomousTransactionChecksItsOwn)
{
    run("CREATE OR REPLACE PROCEDURE add_dup AS PRAGMA AUTONOMOUS_TRANSACTION; BEGIN "
        "INSERT INTO p VALUES (5); INSERT INTO p VALUES (5); COMMIT; END;");
    run("CREATE OR REPLACE PROCEDURE add_one AS PRAGMA AUTONOMOUS_TRANSACTION; BEGIN "
        "INSERT INTO p VALUES (6); COMMIT; END;");
    run("INSERT INTO p VALUES (1)"); // the caller owes the key a check
    EXPECT_EQ(failure("BEGIN add_dup; END;").substr(0, 9), "ORA-02091");
    run("BEGIN add_one; END;"); // its COMMIT does not check the caller's duplicate
    EXPECT_TRUE(s->inTransaction());
    EXPECT_EQ(one(*s, "SELECT count(*) FROM p WHERE id = 6"), "1");
    EXPECT_EQ(one(*s, "SELECT count(*) FROM p WHERE id = 5"), "0");
    EXPECT_EQ(failure("COMMIT").substr(0, 9), "ORA-02091");
    EXPECT_EQ(one(*s, "SELECT count(*) FROM p"), "2"); // 1 and the autonomous 6
}

// Oracle: HAS_IDENTITY is YES for a table with an identity column. Read as the audit window reads it: a cursor over
// ALL_TABLES of a user without dictionary rights, open inside a transaction while each row's query (with a bind)
// makes other dictionary views on the same connection.
TEST_F(DeferredConstraintsTest, HasIdentityWhileOtherViewsAreMade)
{
    for (const char* sql : { "CREATE USER aud IDENTIFIED BY aud", "GRANT CREATE SESSION, CREATE TABLE TO aud",
             "ALTER USER aud QUOTA UNLIMITED ON users" })
        run(sql);
    auto a = logOn("AUD", "aud");
    std::vector<engine::Bind> none;
    for (const char* sql : { "CREATE TABLE ia (id NUMBER GENERATED ALWAYS AS IDENTITY, v NUMBER)",
             "CREATE TABLE ib (v NUMBER)", "ALTER TABLE ib ADD (id NUMBER GENERATED BY DEFAULT AS IDENTITY)",
             "CREATE TABLE ic (v NUMBER)", "INSERT INTO ic VALUES (1)" })
        a->execute(sql, none);
    engine::ExecResult r = a->execute("SELECT * FROM all_tables WHERE owner = 'AUD' ORDER BY table_name", none);
    int nameAt = -1, identityAt = -1;
    for (size_t i = 0; i < r.cursor->columns().size(); ++i) {
        if (r.cursor->columns()[i].name == "TABLE_NAME")
            nameAt = static_cast<int>(i);
        if (r.cursor->columns()[i].name == "HAS_IDENTITY")
            identityAt = static_cast<int>(i);
    }
    std::vector<std::string> got;
    const char* views[] = { "SELECT count(*) FROM all_triggers t, all_dependencies d WHERE t.owner = d.owner"
                            " AND d.referenced_name = :t",
        "SELECT count(*) FROM all_indexes WHERE table_name = :t",
        "SELECT count(*) FROM all_tab_identity_cols WHERE table_name = :t" };
    size_t i = 0;
    while (r.cursor->next()) {
        const std::string table = r.cursor->value(nameAt).toString();
        got.push_back(table + " " + r.cursor->value(identityAt).toString());
        std::vector<engine::Bind> binds(1);
        binds[0].name = "T";
        binds[0].value = engine::Value::fromText(table);
        engine::ExecResult n = a->execute(views[i++ % 3], binds);
        while (n.cursor && n.cursor->next()) { }
    }
    EXPECT_EQ(got, (std::vector<std::string> { "IA YES", "IB YES", "IC NO" }));
    a->execute("ALTER TABLE ib DROP COLUMN id", none);
    EXPECT_EQ(one(*a, "SELECT has_identity FROM user_tables WHERE table_name = 'IB'"), "NO");
}

} // namespace
