#include "develop/allGrant.h"

#include "db/oracleerror.h"
#include "db/session.h"
#include "develop/toolsupport.h"
#include "develop/toolwindow.h"
#include "shell/Main.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

TfmGrantAll::TfmGrantAll(TfmMain* main, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , mainWindow(main)
    , osOracle(main ? main->osOracle : nullptr)
{
    buildLayout();
    FormCreate();
}

TfmGrantAll::~TfmGrantAll() = default;

void TfmGrantAll::buildLayout()
{
    setObjectName(QStringLiteral("fmGrantAll"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    const auto row = [this, form](int r, QLabel*& label, const char* labelName, QLineEdit*& edit, const char* editName,
                         bool upper) {
        label = develop::namedLabel(this, labelName);
        edit = develop::namedEdit(this, editName, upper);
        label->setBuddy(edit);
        form->addWidget(label, r, 0);
        form->addWidget(edit, r, 1);
    };
    row(0, laOwner, "laOwner", edOwner, "edOwner", true);
    row(1, laFilter, "laFilter", edFilter, "edFilter", true);
    row(2, laTip, "laTip", edTip, "edTip", true);
    row(3, laPravice, "laPravice", edPravice, "edPravice", true);
    row(4, laUporabnik, "laUporabnik", edUporabnik, "edUporabnik", false);
    // The owner is set by code only: by the creator, or the command runner.
    edOwner->setEnabled(false);
    edOwner->setMaximumWidth(220);
    edFilter->setText(QStringLiteral("%"));
    edTip->setText(QString::fromLatin1(develop::defaultGrantTypes));
    edPravice->setText(QString::fromLatin1(develop::defaultGrantRights));
    edUporabnik->setText(QString::fromLatin1(develop::defaultGrantee));
    edUporabnik->setMaximumWidth(220);
    form->setColumnStretch(1, 1);
    outer->addLayout(form);

    auto* actions = new QHBoxLayout;
    rbGrant = new QRadioButton(this);
    rbGrant->setObjectName(QStringLiteral("rbGrant"));
    rbGrant->setChecked(true);
    rbRevoke = new QRadioButton(this);
    rbRevoke->setObjectName(QStringLiteral("rbRevoke"));
    actions->addWidget(rbGrant);
    actions->addWidget(rbRevoke);
    actions->addStretch(1);
    laAction = develop::namedLabel(this, "laAction");
    QFont big = laAction->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    laAction->setFont(big);
    laAction->setStyleSheet(QStringLiteral("color: red;"));
    actions->addWidget(laAction);
    outer->addLayout(actions);

    meError = new QPlainTextEdit(this);
    meError->setObjectName(QStringLiteral("meError"));
    meError->setReadOnly(true);
    meError->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    meError->setMinimumHeight(240);
    meError->hide();
    outer->addWidget(meError, 1);

    auto* buttons = new QHBoxLayout;
    btGrantee = develop::namedButton(this, "btGrantee");
    btGrantee->setDefault(true);
    btExit = develop::namedButton(this, "btExit");
    buttons->addWidget(btGrantee);
    buttons->addStretch(1);
    buttons->addWidget(btExit);
    outer->addLayout(buttons);

    tiAuto = new QTimer(this);
    tiAuto->setObjectName(QStringLiteral("tiAuto"));
    tiAuto->setInterval(1000);
    connect(tiAuto, &QTimer::timeout, this, &TfmGrantAll::tiAutoTimer);
    connect(btGrantee, &QPushButton::clicked, this, [this] { btGranteeClick(); });
    connect(btExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfmGrantAll::setTexts()
{
    const bool slo = develop::slovenian(mainWindow);
    setWindowTitle(slo ? QStringLiteral("Pravice") : QStringLiteral("Grant/Revoke Rights "));
    laOwner->setText(slo ? QStringLiteral("Lastnik:") : QStringLiteral("Owner:"));
    laFilter->setText(QStringLiteral("Filter:"));
    laTip->setText(slo ? QStringLiteral("Tip:") : QStringLiteral("Type:"));
    laPravice->setText(slo ? QStringLiteral("Pravice:") : QStringLiteral("Rights"));
    laUporabnik->setText(slo ? QStringLiteral("Uporabnik:") : QStringLiteral("Grantee:"));
    rbGrant->setText(slo ? QStringLiteral("Dodaj") : QStringLiteral("Grant"));
    rbRevoke->setText(slo ? QStringLiteral("Odvzemi") : QStringLiteral("Revoke"));
    const QString start = mainWindow && slo && !mainWindow->nizStart.isEmpty() ? mainWindow->nizStart : QString();
    const QString exit = mainWindow && slo && !mainWindow->nizExit.isEmpty() ? mainWindow->nizExit : QString();
    btGrantee->setText(slo ? (start.isEmpty() ? QStringLiteral("Začni") : start) : QStringLiteral("Start"));
    btExit->setText(slo ? (exit.isEmpty() ? QStringLiteral("Izhod") : exit) : QStringLiteral("Exit"));
    edFilter->setToolTip(slo ? QStringLiteral("Imena objektov (LIKE, % za vse)")
                             : QStringLiteral("Names of the objects (LIKE, % for all)"));
    edPravice->setToolTip(slo ? QStringLiteral("Objektni privilegiji za tabele, ločeni z vejico (ALL za vse)")
                              : QStringLiteral("Object privileges on tables, separated by commas (ALL for all)"));
    edUporabnik->setToolTip(
        slo ? QStringLiteral("Uporabnik, vloga ali PUBLIC") : QStringLiteral("A user, a role or PUBLIC"));
    nizWorking = slo ? QStringLiteral("DELAM") : QStringLiteral("WORKING");
    nizOK = QStringLiteral("OK");
    nizErrors = slo ? QStringLiteral("NAPAKE") : QStringLiteral("ERRORS");
}

void TfmGrantAll::FormCreate()
{
    setTexts();
    if (edOwner->text().isEmpty() && mainWindow)
        edOwner->setText(mainWindow->currOwner.toUpper());
    adjustSize();
    resize(qMax(width(), 560), sizeHint().height());
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TfmGrantAll::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!activated) {
        activated = true;
        if (pAuto)
            tiAuto->start();
    }
}

void TfmGrantAll::tiAutoTimer()
{
    tiAuto->stop();
    const bool ok = btGranteeClick();
    QString message;
    if (!ok) {
        if (!last.failed.isEmpty())
            message
                = (develop::slovenian(mainWindow) ? QStringLiteral("neuspešno za: ") : QStringLiteral("failed on: "))
                + last.failed.join(QStringLiteral(", ")) + (last.overLimit ? QStringLiteral(" ...") : QString());
        else
            message = last.result;
    }
    emit unattendedFinished(ok, message);
    close();
}

void TfmGrantAll::refuse(const QString& text)
{
    last = develop::GrantOutcome {};
    last.result = text;
    laAction->clear();
    // Unattended, the runner says it with the command.
    if (!pAuto)
        develop::showMessage(mainWindow, text);
}

void TfmGrantAll::showErrors(const QString& text)
{
    laAction->setText(nizErrors);
    meError->setPlainText(text);
    if (!meError->isVisible()) {
        meError->show();
        resize(width(), qMax(height(), sizeHint().height()));
    }
}

bool TfmGrantAll::btGranteeClick()
{
    if (!osOracle || !mainWindow)
        return false;
    const QString language = mainWindow->currLanguage;
    develop::GrantRequest request;
    request.owner = edOwner->text();
    request.filter = edFilter->text();
    request.types = edTip->text();
    request.rights = edPravice->text();
    request.grantee = edUporabnik->text();
    request.grant = rbGrant->isChecked();
    const develop::GrantPlan plan = develop::planGrant(request);
    if (plan.problem) {
        refuse(pAuto ? shell::forRun(*plan.problem, language) : shell::forWindow(*plan.problem, language));
        return false;
    }
    try {
        if (const auto missing = develop::checkGrantee(*osOracle, plan.grantee)) {
            refuse(pAuto ? shell::forRun(*missing, language) : shell::forWindow(*missing, language));
            return false;
        }
    } catch (const db::OracleError& e) {
        refuse(e.message());
        return false;
    }
    // GRANT and REVOKE commit the main session: other windows' work there is asked about first.
    if (!mainWindow->confirmMainSessionEnd(this, btGrantee->text().remove(QLatin1Char('&')))) {
        last = develop::GrantOutcome {};
        last.result = develop::slovenian(mainWindow)
            ? QStringLiteral("Druga okna imajo na glavni seji nepotrjeno delo; pravice niso bile dodeljene.")
            : QStringLiteral("Other windows hold uncommitted work on the main session; nothing was granted.");
        return false;
    }
    meError->clear();
    meError->hide();
    resize(width(), sizeHint().height());
    laAction->setText(nizWorking);
    laAction->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const bool own = plan.owner.compare(mainWindow->connUser, Qt::CaseInsensitive) == 0;
    try {
        last = develop::runGrant(*osOracle, plan, request, own);
    } catch (const db::OracleError& e) {
        last = develop::GrantOutcome {};
        last.blockFailed = true;
        last.result = e.message();
    }
    if (last.ok) {
        laAction->setText(nizOK);
        return true;
    }
    showErrors(last.result);
    return false;
}

namespace develop {

TfmGrantAll* openGrantAll(TfmMain& main)
{
    auto* w = makeToolWindow<TfmGrantAll>(main, QStringLiteral("fmGrantAll"));
    w->show();
    return w;
}

} // namespace develop
