// The login-log window on a fresh demo database, logged on as VOXA: the demo's sixty logins of the last month (the
// last four still logged in, their sessions long gone) listed by entry, per user and per station, the inactivity
// filter, the row test against the test's own session, and Check logins. Pictures in both languages when
// DREMMOX_SHOTS_DIR is set.
#include "admin/showLog.h"
#include "jobwindows_fixture.h"
#include "support/shots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using jobwindows::JobDialogs;

class LoginLogWindow : public jobwindows::JobWindowTest {
protected:
    TfmShowLog* open(const QString& language = QStringLiteral("SLO"))
    {
        if (!main)
            start("12.1", language);
        auto* w = qobject_cast<TfmShowLog*>(admin::openLoginLogWindow(*main));
        EXPECT_TRUE(w);
        // The demo's logins are of the last month.
        w->edDatum->setText(QDate::currentDate().addDays(-40).toString(QStringLiteral("dd.MM.yyyy")));
        return w;
    }
    static QString cell(TfmShowLog* w, int row, int column) { return w->cell(row, column); }
    static QStringList column(TfmShowLog* w, int c)
    {
        QStringList out;
        for (int r = 0; r < w->rowCount(); ++r)
            out << cell(w, r, c);
        return out;
    }
    static int sum(TfmShowLog* w, int c)
    {
        int total = 0;
        for (const QString& v : column(w, c))
            total += v.toInt();
        return total;
    }
    // The main session's own SID and logon time, as an entry naming it holds them.
    std::pair<QString, QString> ownSession()
    {
        db::Query q(main->osOracle);
        q.setSql(QStringLiteral("select sid, to_char(logon_time, 'DD.MM.YYYY HH24:MI:SS') from v$session "
                                "where sid = sys_context('USERENV', 'SID')"));
        q.execute();
        return { q.field(0).toString(), q.field(1).toString() };
    }
    void addEntry(int counter, const QString& sid, const QString& loginFrom)
    {
        run(QStringLiteral("insert into voxa.vexo_log (log_counter, log_terminate, log_ipluser, log_osuser, "
                           "log_station, log_datefrom, log_loginfrom, log_module, log_version, log_conn) values "
                           "(%1, 'P', 'ZZZ', 'VOXA', 'PC-TEST', sysdate, to_date('%3', 'DD.MM.YYYY HH24:MI:SS'), "
                           "'PRODAJA', '7.2.1', %2)")
                .arg(counter)
                .arg(sid, loginFrom));
        run(QStringLiteral("commit"));
    }
    QString statuses()
    {
        return value(QStringLiteral("select listagg(log_terminate) within group (order by "
                                    "log_counter) from voxa.vexo_log"));
    }
};

// The window opens centred on the desktop, each new one again.
TEST_F(LoginLogWindow, OpensCentredOnTheDesktop)
{
    JobDialogs dialogs;
    for (int i = 0; i < 2; ++i) {
        TfmShowLog* w = open();
        const QRect area = w->screen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1) << frame.x() << " in " << area.width();
        EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1) << frame.y() << " in " << area.height();
        w->move(area.topLeft()); // the next one opens centred wherever this one went
    }
}

TEST_F(LoginLogWindow, EntryUserAndStationViews)
{
    JobDialogs dialogs;
    TfmShowLog* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Prijava/Odjava"));
    EXPECT_EQ(w->sgTerminate->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Štev"));
    struct Case {
        const char* name;
        QCheckBox* sum;
        const char* order;
        int rows; // 0: more than one per user
        int counted; // the sum of the count column
    };
    const Case cases[] = {
        { "every entry", nullptr, "UPORABNIK", 60, 60 },
        { "per user, sorted by user: one group each, the logged-in left out", w->cbUser, "UPORABNIK", 4, 56 },
        { "per station, sorted by station", w->cbPostaja, "POSTAJA", 5, 56 },
        { "per user, sorted by station: a user in several runs", w->cbUser, "POSTAJA", 0, 56 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->cbUser->setChecked(c.sum == w->cbUser);
        w->cbPostaja->setChecked(c.sum == w->cbPostaja);
        w->cbSort->setCurrentText(QString::fromLatin1(c.order));
        w->btShow->click();
        if (c.rows)
            EXPECT_EQ(w->rowCount(), c.rows);
        else
            EXPECT_GT(w->rowCount(), 4);
        EXPECT_EQ(sum(w, admin::lcCount), c.counted);
    }
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
    // Checking one sum unchecks the other.
    w->cbUser->setChecked(true);
    w->cbPostaja->setChecked(true);
    EXPECT_FALSE(w->cbUser->isChecked());

    // The entry view sums nothing; the status filter sends its letter.
    w->cbPostaja->setChecked(false);
    w->rbP->setChecked(true);
    w->btShow->click();
    EXPECT_EQ(column(w, admin::lcStatus), QStringList({ "P", "P", "P", "P" }));
    EXPECT_EQ(column(w, admin::lcFirstStat), QStringList({ "", "", "", "" }));
    w->cbEQ->setChecked(true);
    w->btShow->click();
    EXPECT_EQ(w->rowCount(), 56);

    // Nothing found: the titles and one empty row.
    w->edIpl->setText(QStringLiteral("NOBODY"));
    w->btShow->click();
    EXPECT_EQ(w->rowCount(), 1);
    EXPECT_EQ(cell(w, 0, admin::lcUser), QString());
}

TEST_F(LoginLogWindow, InactivityDateListsUsersPerUserWhateverTheFilters)
{
    JobDialogs dialogs;
    TfmShowLog* w = open();
    // A click into the empty field offers a year ago; nobody has been away that long.
    QTest::mouseClick(w->edDolgo, Qt::LeftButton);
    EXPECT_EQ(w->edDolgo->text(), QDate::currentDate().addDays(-365).toString(QStringLiteral("dd.MM.yyyy")));
    w->rbO->setChecked(true);
    w->cbPostaja->setChecked(true);
    w->btShow->click();
    EXPECT_EQ(w->rowCount(), 1);
    EXPECT_EQ(cell(w, 0, admin::lcUser), QString());
    // Every demo user's last login was before today.
    w->edDolgo->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    w->btShow->click();
    EXPECT_EQ(column(w, admin::lcUser), QStringList({ "AKR", "JHO", "MNO", "TZU" }));
    EXPECT_EQ(column(w, admin::lcStation), QStringList({ "", "", "", "" }));
}

TEST_F(LoginLogWindow, RowTestNamesOnlyAVanishedSession)
{
    JobDialogs dialogs;
    TfmShowLog* w = open();
    const auto [sid, logon] = ownSession();
    addEntry(100, sid, logon);
    addEntry(101, QStringLiteral("9999"), logon);
    w->edIpl->setText(QStringLiteral("ZZZ"));
    w->btShow->click();
    ASSERT_EQ(column(w, admin::lcCounter), QStringList({ "100", "101" }));
    w->sgTerminateClick(0);
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
    w->sgTerminateClick(1);
    EXPECT_EQ(dialogs.texts, QStringList({ "POVEZAVA NI AKTIVNA" }));
    // A row that is not logged in is not tested.
    w->edIpl->setText(QStringLiteral("AKR"));
    w->btShow->click();
    w->sgTerminateClick(0);
    EXPECT_EQ(dialogs.texts.size(), 1);
}

TEST_F(LoginLogWindow, CheckLoginsLogsOutTheVanishedOnesAndCommits)
{
    JobDialogs dialogs;
    TfmShowLog* w = open(QStringLiteral("ANG"));
    EXPECT_EQ(w->btCheck->text(), QStringLiteral("&Check connections"));
    const QString before = statuses();
    // Nothing listed: nothing happens, the filters stay.
    w->cbUser->setChecked(true);
    w->btCheck->click();
    EXPECT_TRUE(w->cbUser->isChecked());
    EXPECT_EQ(statuses(), before);

    const auto [sid, logon] = ownSession();
    addEntry(100, sid, logon);
    // With the inactivity date set the per-user sums are shown; the check still goes entry by entry.
    w->edDolgo->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    w->btShow->click();
    ASSERT_FALSE(cell(w, 0, admin::lcUser).isEmpty());
    w->btCheck->click();
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w->edDolgo->text().isEmpty());
    EXPECT_TRUE(w->rbP->isChecked());
    EXPECT_FALSE(w->cbUser->isChecked());
    // The demo's four vanished logins are logged out by force, committed; the entry of a live session stays.
    const QString after = statuses();
    EXPECT_EQ(after.left(56), before.left(56));
    EXPECT_EQ(after.mid(56), QStringLiteral("KKKKP"));
    EXPECT_FALSE(main->osOracle->inTransaction());
    EXPECT_EQ(column(w, admin::lcStatus), QStringList({ "K", "K", "K", "K", "P" }));
}

TEST_F(LoginLogWindow, Pictures)
{
    const QString dir = testsupport::shotsDirectory();
    if (dir.isEmpty())
        GTEST_SKIP() << "DREMMOX_SHOTS_DIR is not set";
    for (const char* language : { "SLO", "ANG" }) {
        JobDialogs dialogs;
        TfmShowLog* w = open(QString::fromLatin1(language));
        w->btShow->click();
        testsupport::saveShot(w, dir, QStringLiteral("loginlog_") + QLatin1String(language));
        TearDown();
        QDir(path(QStringLiteral("DEMO"))).removeRecursively();
    }
}

} // namespace
