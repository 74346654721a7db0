// The main window logged on to a fresh demo database as VOXA with the projects, grants, table, row-count and
// index-cleanup windows registered besides the PL/SQL and SQL tool windows, for the tests of those windows.
#pragma once

#include "develop/register_tabletools.h"
#include "sqltools_fixture.h"

#include <QComboBox>
#include <QLineEdit>

namespace tabletools {

class TableToolsTest : public sqltools::SqlToolsTest {
protected:
    void SetUp() override
    {
        SqlToolsTest::SetUp();
        develop::registerTableToolWindows();
        main->refreshMenuStates();
    }

    // Every row of a query on a session of its own as one text per row (values joined by "|").
    QStringList rows(const QString& sql)
    {
        db::Session s;
        s.setUserName(QStringLiteral("VOXA"));
        s.setPassword(QStringLiteral("VOXA"));
        s.setDatabase(QStringLiteral("DEMO"));
        s.logOn();
        db::Query q(&s);
        q.setSql(sql);
        q.execute();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i)
                values << (q.fieldIsNull(i) ? QStringLiteral("NULL") : q.field(i).toString());
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }

    // The folder the demo's alias #DRIVE leads to.
    QString driveDir()
    {
        const QStringList drive = column(
            QStringLiteral("select file_dir from vexo_util.vexo_pl where project='DIRECTORY' and name='#DRIVE'"));
        return drive.value(0);
    }
};

} // namespace tabletools
