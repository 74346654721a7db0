// ON DELETE CASCADE and SET NULL that reach a table with triggers run as statements of their own for each parent
// row. Oracle: such a statement waits for a child row another session holds, as any DELETE or UPDATE of the row
// does, and once the holder ends, the child's triggers fire for the row; nothing hangs and no deadlock is reported.
#include "two_sessions.h"

using enginetest::SessionThreads;

TEST_F(SessionThreads, DeleteActionWaitsForAChildRowAnotherSessionHolds)
{
    auto a = logOn();
    auto b = logOn();
    for (const char* sql : {
             "CREATE TABLE parent (id NUMBER PRIMARY KEY)",
             "CREATE TABLE cascaded (id NUMBER PRIMARY KEY, p NUMBER REFERENCES parent ON DELETE CASCADE, v NUMBER)",
             "CREATE TABLE nulled (id NUMBER PRIMARY KEY, p NUMBER REFERENCES parent ON DELETE SET NULL, v NUMBER)",
             "CREATE TABLE action_log (what VARCHAR2(40))",
             "CREATE TRIGGER cascaded_ad AFTER DELETE ON cascaded FOR EACH ROW "
             "BEGIN INSERT INTO action_log VALUES ('deleted ' || :OLD.id || ' v ' || :OLD.v); END;",
             "CREATE TRIGGER nulled_au AFTER UPDATE OF p ON nulled FOR EACH ROW "
             "BEGIN INSERT INTO action_log VALUES ('nulled ' || :OLD.id || ' v ' || :OLD.v); END;",
             "INSERT INTO parent VALUES (1)",
             "INSERT INTO parent VALUES (2)",
             "INSERT INTO cascaded VALUES (10, 1, 0)",
             "INSERT INTO nulled VALUES (20, 2, 0)",
         })
        a->execute(sql);
    a->commit();
    struct Case {
        const char* holder; // what the other session changes and holds
        const char* remove; // the parent DELETE that must wait for it
        const char* logged;
    };
    const Case cases[] = {
        { "UPDATE cascaded SET v = 1 WHERE id = 10", "DELETE FROM parent WHERE id = 1", "deleted 10 v 1" },
        { "UPDATE nulled SET v = 2 WHERE id = 20", "DELETE FROM parent WHERE id = 2", "nulled 20 v 2" },
        // The same wait of a DELETE of the child row itself.
        { "UPDATE cascaded SET v = 3 WHERE id = 10", "DELETE FROM cascaded WHERE id = 10", "deleted 10 v 3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        b->execute(c.holder);
        auto f = start(*a, c.remove);
        EXPECT_TRUE(waitsForLock(*a, f));
        b->commit();
        EXPECT_EQ(f.get(), 0);
        // The action read the row as the holder committed it.
        EXPECT_EQ(rows(*a, "SELECT what FROM action_log"), std::vector<std::string> { c.logged });
        a->rollback();
    }
}
