// Pictures of the several-installations window (every page) and of the installation register, in both languages,
// for looking at their layout: taken only when DREMMOX_SHOTS_DIR names a directory.
#include "deploy/hostingdeletepage.h"
#include "deploy/hostingerrorspage.h"
#include "deploy/hostinginvalidpage.h"
#include "deploy/hostinglogpage.h"
#include "deploy/hostingscriptspage.h"
#include "deploy/hostingsettingspage.h"
#include "deploy/hostinguserspage.h"
#include "deploy/userInst.h"
#include "hosting_fixture.h"
#include "support/shots.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

class HostingShots : public hostingtest::HostingWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        dir = testsupport::shotsDirectory();
        if (dir.isEmpty())
            GTEST_SKIP() << "DREMMOX_SHOTS_DIR is not set";
        HostingWindowTest::SetUp();
    }
    QByteArray language() const override { return GetParam(); }
    QString name(const char* what) const
    {
        return QStringLiteral("hosting_%1_%2").arg(QLatin1String(what), QLatin1String(GetParam()));
    }
    QString dir;
};

TEST_P(HostingShots, EveryPageAndTheRegister)
{
    testsupport::ModalAnswers person;
    open();
    window->resize(1000, 640);
    deploy::HostingScriptsPage* scripts = window->tsIzvedeneSkripte;
    scripts->eddatumOD->setText(QDate::currentDate().addDays(-3).toString(QStringLiteral("dd.MM.yyyy")));
    scripts->btOsvezi->click();
    testsupport::saveShot(window, dir, name("1_scripts"));

    ASSERT_TRUE(choose(2));
    window->selectOwner();
    const struct {
        QWidget* page;
        const char* what;
    } pages[] = {
        { window->tsNapake, "2_errors" },
        { window->tsNastavitev, "3_installations" },
        { window->tsLog, "4_log" },
        { window->tsInvalidni, "5_invalid" },
        { window->tsUporabniki, "6_users" },
        { window->tsBrisi, "7_delete" },
    };
    for (const auto& p : pages) {
        window->pcMU->setCurrentWidget(p.page);
        if (p.page == window->tsLog) {
            window->tsLog->Button1->click();
            window->tsLog->btIzvedi->click();
        }
        if (p.page == window->tsInvalidni) {
            ASSERT_TRUE(choose(2));
            window->tsInvalidni->showDefinition();
        }
        testsupport::saveShot(window, dir, name(p.what));
    }

    TfmInstUsers* reg = deploy::openInstUsers(*main);
    reg->quInstUsers->first();
    testsupport::saveShot(reg, dir, name("8_register"));
    reg->pcInstalations->setCurrentWidget(reg->tsOS);
    testsupport::saveShot(reg, dir, name("9_register_os"));
}

INSTANTIATE_TEST_SUITE_P(Languages, HostingShots, ::testing::Values("ANG", "SLO"));

} // namespace
