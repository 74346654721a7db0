#include "develop/crScript.h"

#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "develop/projects.h"
#include "develop/sqlfile.h"
#include "develop/toolsupport.h"
#include "shell/Main.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfmCreateScript::TfmCreateScript(TfmMain* main, TfmProject* projects)
    : QDialog(projects)
    , mainWindow(main)
{
    buildLayout();
    setTexts();
    generate(projects);
}

TfmCreateScript::~TfmCreateScript() = default;

void TfmCreateScript::buildLayout()
{
    setObjectName(QStringLiteral("fmCreateScript"));
    resize(760, 560);
    auto* outer = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    laName = develop::namedLabel(this, "laName");
    edName = develop::namedEdit(this, "edName", true);
    laName->setBuddy(edName);
    laDir = develop::namedLabel(this, "laDir");
    edDir = develop::namedEdit(this, "edDir");
    laDir->setBuddy(edDir);
    btDir = develop::namedToolButton(this, "btDir", QStringLiteral("..."));
    btDir->setAutoRaise(false);
    form->addWidget(laName, 0, 0);
    form->addWidget(edName, 0, 1);
    form->addWidget(laDir, 1, 0);
    form->addWidget(edDir, 1, 1);
    form->addWidget(btDir, 1, 2);
    form->setColumnStretch(1, 1);
    outer->addLayout(form);
    meScript = new QPlainTextEdit(this);
    meScript->setObjectName(QStringLiteral("meScript"));
    meScript->setReadOnly(true);
    meScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    meScript->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    outer->addWidget(meScript, 1);
    laFiles = develop::namedLabel(this, "laFiles");
    outer->addWidget(laFiles);
    auto* buttons = new QHBoxLayout;
    btCreate = develop::namedButton(this, "btCreate");
    btCreate->setDefault(true);
    SpeedButton1 = develop::namedButton(this, "SpeedButton1");
    buttons->addWidget(btCreate);
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton1);
    outer->addLayout(buttons);

    edDir->setText(
        mainWindow && !mainWindow->CurrentEditInitDir.isEmpty() ? mainWindow->CurrentEditInitDir : QDir::currentPath());
    connect(btCreate, &QPushButton::clicked, this, [this] { btCreateClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btDir, &QToolButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, laDir->text(), edDir->text());
        if (!dir.isEmpty())
            edDir->setText(dir);
    });
}

void TfmCreateScript::setTexts()
{
    const bool slo = develop::slovenian(mainWindow);
    setWindowTitle(slo ? QStringLiteral("KREIRANJE SKRIPTE") : QStringLiteral("CREATE SCRIPT"));
    laName->setText(slo ? QStringLiteral("Ime skripte:") : QStringLiteral("Script Name:"));
    laDir->setText(slo ? QStringLiteral("Imenik:") : QStringLiteral("Directory:"));
    btCreate->setText(slo ? QStringLiteral("&Generiraj skripto") : QStringLiteral("&Generate Script"));
    SpeedButton1->setText(slo ? QStringLiteral("&Izhod") : QStringLiteral("E&xit"));
    btDir->setToolTip(slo ? QStringLiteral("Izberi imenik") : QStringLiteral("Choose the directory"));
    nizDef = slo ? QStringLiteral("Definiraj ime skripte!") : QStringLiteral("DEFINE SCRIPT NAME!");
    nizPrep = slo ? QStringLiteral("Skripta je pripravljena") : QStringLiteral("SCRIPT IS PREPARED");
    nizMissing = slo ? QStringLiteral("Datoteke %1 ni mogoče prebrati (%2); skripta ni pripravljena.")
                     : QStringLiteral("The file %1 cannot be read (%2); the script is not prepared.");
    nizFiles = slo ? QStringLiteral("Datotek v skripti: %1") : QStringLiteral("Files in the script: %1");
}

void TfmCreateScript::message(const QString& text)
{
    develop::showMessage(mainWindow, text);
}

void TfmCreateScript::generate(TfmProject* projects)
{
    meScript->hide();
    meScript->clear();
    if (!projects || !projects->osOracle)
        return;
    const QString type = projects->cbType->currentText().trimmed().toUpper();
    QVector<QVector<develop::ScriptPassFile>> passes;
    try {
        db::Query rows(projects->osOracle);
        rows.setSql(QString::fromLatin1(develop::projectListQuery));
        for (const QString& pass : develop::scriptPasses(type)) {
            rows.setVariable(QStringLiteral("PROJECT"), projects->cbActiveProject->currentText().trimmed().toUpper());
            rows.setVariable(QStringLiteral("tip"), pass);
            rows.setVariable(
                QStringLiteral("name"), QStringLiteral("%") + projects->edName->text() + QStringLiteral("%"));
            rows.execute();
            QVector<develop::ScriptPassFile> files;
            for (; !rows.eof(); rows.next())
                files.append({ rows.field(QStringLiteral("POSITION")).toInt(),
                    develop::projectFile(projects->aliases, rows.field(QStringLiteral("FILE_DIR")).toString(),
                        rows.field(QStringLiteral("NAME")).toString()) });
            passes.append(files);
        }
    } catch (const db::OracleError& e) {
        message(e.message());
        btCreate->setEnabled(false);
        return;
    }
    generated = develop::generateScript(passes, [projects](const QString& file, QString* error) {
        return develop::readFileLines(projects->fileOnDisk(file), error);
    });
    meScript->setPlainText(generated.lines.join(QLatin1Char('\n')));
    meScript->show();
    laFiles->setText(nizFiles.arg(generated.files.size()));
    // A script without one of its files is no script to deploy.
    btCreate->setEnabled(generated.ok());
    if (!generated.ok())
        message(nizMissing.arg(generated.missingFile, generated.readError));
}

bool TfmCreateScript::btCreateClick()
{
    if (!generated.ok())
        return false;
    const QString name = edName->text().trimmed();
    if (name.isEmpty()) {
        message(nizDef);
        return false;
    }
    QString dir = edDir->text().trimmed();
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QDir::separator();
    const QString file = dir + name + QStringLiteral(".SQL");
    QString error;
    if (!develop::writeTextFile(file, generated.lines.join(QLatin1Char('\n')), develop::TextFileFormat {}, &error)) {
        message(error);
        return false;
    }
    savedFile = file;
    message(nizPrep);
    return true;
}
