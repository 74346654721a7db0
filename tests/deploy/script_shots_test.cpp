// Pictures of the script executor for looking at its layout in both languages: the execute page after a run that
// broke off (with the message of the failed row), the open-file page and the statistics of two owners. Written only
// when DREMMOX_SHOTS_DIR names a directory (skipped otherwise).
#include "script_window_fixture.h"
#include "support/modalanswers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

class ScriptShots : public deploytest::ScriptWindowTest {
protected:
    void SetUp() override
    {
        dir = qEnvironmentVariable("DREMMOX_SHOTS_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "DREMMOX_SHOTS_DIR is not set";
        QDir().mkpath(dir);
        ScriptWindowTest::SetUp();
    }
    void save(QWidget* w, const QString& name)
    {
        QApplication::processEvents();
        const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
        ASSERT_TRUE(w->grab().save(file)) << file.toStdString();
    }
    QString dir;
};

TEST_F(ScriptShots, ExecutorInBothLanguages)
{
    value(
        QStringLiteral("insert into vexo_util.vexo_exs (script_name, script_counter, script_stat, script_cont, "
                       "script_owner, script_date) values ('V0860', 1, 'X', 'SELECT 1 FROM DUAL', 'VZAS1', sysdate)"));
    for (const char* language : { "ANG", "SLO" }) {
        SCOPED_TRACE(language);
        main->currLanguage = QLatin1String(language);
        open();
        window->resize(1100, 680);
        const QString name = QStringLiteral("V0861_") + QLatin1String(language);
        ASSERT_TRUE(store(name,
            QStringLiteral("CREATE TABLE VOXA.SHOT_%1 (A NUMBER)\n/\nINSERT INTO VOXA.SHOT_%1 VALUES (1)\n/\n"
                           "INSERT INTO VOXA.NO_SUCH VALUES (1)\n/\nINSERT INTO VOXA.SHOT_%1 VALUES (3)\n/\n")
                .arg(QLatin1String(language))));
        {
            testsupport::ModalAnswers answers(shell::mrOk);
            answers.handle([&](QDialog* d) {
                save(d, QStringLiteral("script_failed_row_") + QLatin1String(language));
                return false;
            });
            window->spExecAllScript->click();
        }
        save(window, QStringLiteral("script_after_run_") + QLatin1String(language));
        window->tbOpenF->click();
        save(window, QStringLiteral("script_open_file_") + QLatin1String(language));
        window->tbStat->click();
        window->edStatScript->setText(QStringLiteral("V086"));
        window->btStatRefresh->click();
        save(window, QStringLiteral("script_statistics_") + QLatin1String(language));
        window->close();
        ASSERT_TRUE(testsupport::waitFor([&] { return window.isNull(); }));
    }
}
