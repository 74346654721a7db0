// Pictures of the system-parameter editor's two pages in both languages, for looking at their layout: written only
// when DREMMOX_SHOTS_DIR names a directory (skipped otherwise).
#include "support/modalanswers.h"
#include "sysparams_fixture.h"

#include <QTabWidget>

namespace {

class SysParamsShots : public sysparamstest::SysParamsTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(SysParamsShots, BothPages)
{
    const QString dir = qEnvironmentVariable("DREMMOX_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "DREMMOX_SHOTS_DIR is not set";
    QDir().mkpath(dir);
    const QString language = QString::fromLatin1(GetParam());
    main->currLanguage = language;
    testsupport::ModalAnswers answers;
    TfmSistemskiParametri* w = open();
    const auto save = [&](const QString& name) {
        QCoreApplication::processEvents();
        const QString file = QDir(dir).filePath(name + QLatin1Char('_') + language + QStringLiteral(".png"));
        ASSERT_TRUE(w->grab().save(file)) << file.toStdString();
    };
    w->edPartner->setText("DEMO");
    w->btVnosOsveziClick();
    select("DDV_STOPNJE");
    save("sysparams_entry");
    select("GLAVA_RACUNA");
    save("sysparams_entry_memo");
    w->btOsveziClick();
    w->pcSisPar->setCurrentWidget(w->tsDefinicija);
    select("ROK_PLACILA");
    save("sysparams_definition");
}

INSTANTIATE_TEST_SUITE_P(Languages, SysParamsShots, ::testing::Values("ANG", "SLO"));

} // namespace
