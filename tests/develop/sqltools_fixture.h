// The main window logged on to a fresh demo database as VOXA (the PL/SQL windows' fixture) with the script window,
// the master-detail browser, the source browser and the version check registered too, and helpers for files and
// committed statements.
#pragma once

#include "develop/register_sqltools.h"
#include "plsql_fixture.h"
#include "support/modalanswers.h"

#include <QFile>

namespace sqltools {

class SqlToolsTest : public plsqltest::PlsqlWindowTest {
protected:
    void SetUp() override
    {
        PlsqlWindowTest::SetUp();
        develop::registerSqlToolWindows();
        main->refreshMenuStates();
    }
    void TearDown() override
    {
        closeToolWindows();
        // The windows closed above go before the main window they were made for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PlsqlWindowTest::TearDown();
    }

    // Runs a statement on a session of its own and commits it.
    void runCommitted(const QString& sql)
    {
        db::Session s;
        s.setUserName(QStringLiteral("VOXA"));
        s.setPassword(QStringLiteral("VOXA"));
        s.setDatabase(QStringLiteral("DEMO"));
        s.logOn();
        db::Query q(&s);
        q.setSql(sql);
        q.execute();
        s.commit();
    }

    void write(const QString& file, const QString& text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    static QString read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace sqltools
