#include "deploy/hostingdeletepage.h"

#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "deploy/hostingtexts.h"
#include "deploy/hostingwidgets.h"
#include "deploy/moreInstall.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace deploy {

namespace {

void bindFilter(db::Query& q, const ScriptDeleteFilter& filter)
{
    for (const auto& [name, value] : filter.binds)
        q.setVariable(name, value);
}

} // namespace

HostingDeletePage::HostingDeletePage(TfmMoreUsers& window)
    : QWidget(&window)
    , w(window)
{
    setObjectName(QStringLiteral("tsBrisi"));
    edBrisiSkripteManjse = hostingui::edit(this, "edBrisiSkripteManjse", true);
    edBrisiSkripteLike = hostingui::edit(this, "edBrisiSkripteLike", true);
    edBrisiSkripteOd = hostingui::edit(this, "edBrisiSkripteOd");
    for (QLineEdit* e : { edBrisiSkripteManjse, edBrisiSkripteLike, edBrisiSkripteOd }) {
        e->setText(QStringLiteral("%"));
        e->setMaximumWidth(220);
    }
    sbBrisaneSkripte = new QListWidget(this);
    sbBrisaneSkripte->setObjectName(QStringLiteral("sbBrisaneSkripte"));
    btPrikazSkriptZaBrisanje = hostingui::button(this, "btPrikazSkriptZaBrisanje");
    btBrisanjeSkript = hostingui::button(this, "btBrisanjeSkript");
    btKonec = hostingui::button(this, "btKonec7");

    auto* form = new QGridLayout;
    const struct {
        const char* label;
        QLineEdit* edit;
    } rows[] = {
        { "laBrisiSkripteManjse", edBrisiSkripteManjse },
        { "laBrisiSkripteLike", edBrisiSkripteLike },
        { "laBrisiSkripteOd", edBrisiSkripteOd },
    };
    int r = 0;
    for (const auto& row : rows) {
        QLabel* l = hostingui::label(this, row.label);
        l->setBuddy(row.edit);
        form->addWidget(l, r, 0);
        form->addWidget(row.edit, r, 1);
        ++r;
    }
    form->addWidget(btPrikazSkriptZaBrisanje, r, 0, 1, 2, Qt::AlignLeft);
    form->addWidget(btBrisanjeSkript, r + 1, 0, 1, 2, Qt::AlignLeft);
    form->setRowStretch(r + 2, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btKonec);

    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(sbBrisaneSkripte, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    connect(btPrikazSkriptZaBrisanje, &QPushButton::clicked, this, [this] { btPrikazSkriptZaBrisanjeClick(); });
    connect(btBrisanjeSkript, &QPushButton::clicked, this, &HostingDeletePage::btBrisanjeSkriptClick);
    connect(btKonec, &QPushButton::clicked, &w, &QWidget::close);
    connect(edBrisiSkripteManjse, &QLineEdit::editingFinished, this, &HostingDeletePage::edBrisiSkripteManjseExit);
    connect(sbBrisaneSkripte, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem* item) { edBrisiSkripteLike->setText(item->text()); });
}

ScriptDeleteFields HostingDeletePage::fields() const
{
    return { edBrisiSkripteManjse->text().trimmed(), edBrisiSkripteLike->text().trimmed(),
        edBrisiSkripteOd->text().trimmed() };
}

void HostingDeletePage::edBrisiSkripteManjseExit()
{
    const QString below = edBrisiSkripteManjse->text().trimmed();
    if (below.isEmpty() || below == QLatin1String("%"))
        return;
    edBrisiSkripteLike->setText(below.left(1) + QLatin1Char('%'));
}

bool HostingDeletePage::btPrikazSkriptZaBrisanjeClick()
{
    const ScriptDeleteFields now = fields();
    const ScriptDeleteFilter filter = scriptDeleteFilter(now);
    if (filter.dateInvalid) {
        const QString caption = findChild<QLabel*>(QStringLiteral("laBrisiSkripteOd"))->text().trimmed();
        w.message(w.text(hostingtext::notDate, { caption, now.until }));
        edBrisiSkripteOd->setFocus();
        return false;
    }
    sbBrisaneSkripte->clear();
    listed.reset();
    try {
        db::Query q(w.osOracle);
        q.setSql(scriptDeleteListSql(filter));
        bindFilter(q, filter);
        q.execute();
        for (; !q.eof(); q.next())
            sbBrisaneSkripte->addItem(q.field(0).toString());
    } catch (const db::OracleError& e) {
        w.error(e.message());
        return false;
    }
    listed = now;
    return true;
}

void HostingDeletePage::btBrisanjeSkriptClick()
{
    // What is deleted is what the list shows: a filter changed since is listed first.
    if (!listed || *listed != fields()) {
        if (!btPrikazSkriptZaBrisanjeClick())
            return;
    }
    const ScriptDeleteFilter filter = scriptDeleteFilter(*listed);
    if (filter.empty() || sbBrisaneSkripte->count() == 0)
        return;
    if (!w.askWarning(w.text(hostingtext::deleteScriptsQuestion)))
        return;
    if (!w.confirmMainSession(btBrisanjeSkript->text().remove(QLatin1Char('&'))))
        return;
    try {
        db::Query q(w.osOracle);
        q.setSql(scriptDeleteSql(filter));
        bindFilter(q, filter);
        q.execute();
        w.osOracle->commit();
    } catch (const db::OracleError& e) {
        // A failed statement leaves nothing behind: the server undid it.
        w.error(e.message());
        return;
    }
    w.message(w.text(hostingtext::scriptsDeleted));
    for (QLineEdit* e : { edBrisiSkripteManjse, edBrisiSkripteLike, edBrisiSkripteOd })
        e->setText(QStringLiteral("%"));
    btPrikazSkriptZaBrisanjeClick();
}

} // namespace deploy
