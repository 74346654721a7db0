#include "admin/sysparams.h"

#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"

#include <QHash>
#include <QRegularExpression>

namespace admin {

namespace {

// The template's and the partner's definitions in one read.
const char* const definitionsQuery = "select param_partner, param_ime, param_tip, param_nabor, param_vnos_vrednosti\n"
                                     "  from vexo_util.sistemski_parametri\n"
                                     " where param_partner in ('SETUP', :partner)";

// The template's parameters the partner lacks, with the template's definition. The partner's names are read once
// (NOT IN over a column that cannot be null), not looked up again for every template row.
const char* const insertMissing = "insert into vexo_util.sistemski_parametri\n"
                                  "  (param_partner, param_ime, param_tip, param_nabor, param_vnos_vrednosti)\n"
                                  "select :partner, s.param_ime, s.param_tip, s.param_nabor, s.param_vnos_vrednosti\n"
                                  "  from vexo_util.sistemski_parametri s\n"
                                  " where s.param_partner = 'SETUP'\n"
                                  "   and s.param_ime not in (select p.param_ime from vexo_util.sistemski_parametri p\n"
                                  "                            where p.param_partner = :partner)";

// A partner's parameter whose definition differs gets the template's; its values stay.
const char* const updateDefinition = "update vexo_util.sistemski_parametri\n"
                                     "   set param_tip=:param_tip, param_nabor=:param_nabor,\n"
                                     "       param_vnos_vrednosti=:param_vnos_vrednosti\n"
                                     " where param_partner=:partner and param_ime=:ime";

const char* const savepointName = "SISTEMSKI_PARAMETRI_KOPIJA";

void run(db::Session& session, const QString& sql, const QString& partner = {}, qint64* rows = nullptr)
{
    db::Query q(&session);
    q.setSql(sql);
    if (!partner.isNull()) {
        q.declareVariable(QStringLiteral("partner"), db::BindType::String);
        q.setVariable(QStringLiteral("partner"), partner);
    }
    q.execute();
    if (rows)
        *rows = q.rowsProcessed();
}

} // namespace

ValueFields usedValueFields(const QString& definition)
{
    ValueFields f;
    f.value1 = definition.contains(QLatin1Char('1'));
    f.value2 = definition.contains(QLatin1Char('2'));
    f.value3 = definition.contains(QLatin1Char('3'));
    f.memo = definition.contains(QLatin1Char('M'));
    return f;
}

ValueCheck checkParameterValue(const QString& value, const QString& type, const QString& allowed, bool slovenian,
    const std::function<bool(const QString&)>& isDate)
{
    ValueCheck check;
    if (value.isEmpty())
        return check;
    const QString kind = type.trimmed();
    bool typeOk = true;
    if (kind == QLatin1String("N")) {
        static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
        bool fits = false;
        value.toInt(&fits, 10);
        typeOk = integer.match(value).hasMatch() && fits;
    } else if (kind == QLatin1String("D")) {
        typeOk = isDate && isDate(value);
    }
    if (!typeOk) {
        check.ok = false;
        check.messages << (slovenian ? QStringLiteral("Vrednost:  '%1'   ni tipa %2!")
                                     : QStringLiteral("Value:  '%1'   is not of type %2!"))
                              .arg(value, kind);
    }
    // The list is checked after a failed type check too, so both messages can come.
    const QString list = QLatin1Char(',') + allowed + QLatin1Char(',');
    if (list != QLatin1String(",,") && !list.contains(QLatin1Char(',') + value + QLatin1Char(','))) {
        check.ok = false;
        check.messages << (slovenian ? QStringLiteral("Vrednost:  '%1'  ni v definiranih vrednostih!")
                                     : QStringLiteral("Value:  '%1'  is not among the defined values!"))
                              .arg(value);
    }
    return check;
}

ValueCheck checkEntry(const ParameterEntry& entry, bool slovenian, const std::function<bool(const QString&)>& isDate)
{
    const ValueFields used = usedValueFields(entry.definition);
    const struct {
        bool used;
        const QString& value;
    } fields[] = { { used.value1, entry.value1 }, { used.value2, entry.value2 }, { used.value3, entry.value3 },
        { used.memo, entry.memo } };
    for (const auto& f : fields) {
        if (!f.used)
            continue;
        const ValueCheck check = checkParameterValue(f.value, entry.type, entry.allowed, slovenian, isDate);
        if (!check.ok)
            return check;
    }
    return {};
}

TemplateDiff templateDiff(const QList<ParameterDefinition>& setup, const QList<ParameterDefinition>& partner)
{
    QHash<QString, const ParameterDefinition*> byName;
    byName.reserve(partner.size());
    for (const ParameterDefinition& p : partner)
        byName.insert(p.name, &p);
    TemplateDiff diff;
    for (const ParameterDefinition& s : setup) {
        const ParameterDefinition* p = byName.value(s.name);
        if (!p)
            diff.inserts << s;
        else if (p->type.trimmed() != s.type.trimmed() || p->allowed != s.allowed || p->definition != s.definition)
            diff.updates << s;
    }
    return diff;
}

TemplateDefinitions readDefinitions(db::Session& session, const QString& partner)
{
    db::Query q(&session);
    q.setSql(QString::fromLatin1(definitionsQuery));
    q.declareVariable(QStringLiteral("partner"), db::BindType::String);
    q.setVariable(QStringLiteral("partner"), partner);
    q.execute();
    TemplateDefinitions read;
    const QString setup = QString::fromLatin1(templatePartner);
    for (; !q.eof(); q.next()) {
        const ParameterDefinition d { q.field(1).toString(), q.field(2).toString(), q.field(3).toString(),
            q.field(4).toString() };
        const QString owner = q.field(0).toString();
        if (owner == setup)
            read.setup.append(d);
        if (owner == partner)
            read.partner.append(d);
    }
    return read;
}

TemplateCopy copyTemplateToPartner(db::Session& session, const QString& partner, const std::function<bool()>& mayCommit)
{
    TemplateCopy copy;
    if (partner.trimmed().isEmpty()) {
        copy.outcome = TemplateCopy::Outcome::EmptyPartner;
        return copy;
    }
    TemplateDiff diff;
    try {
        const TemplateDefinitions read = readDefinitions(session, partner);
        diff = templateDiff(read.setup, read.partner);
    } catch (const db::OracleError& e) {
        copy.error = e.message();
        return copy;
    }
    if (diff.empty()) {
        copy.outcome = TemplateCopy::Outcome::NothingToDo;
        return copy;
    }
    if (mayCommit && !mayCommit()) {
        copy.outcome = TemplateCopy::Outcome::NotConfirmed;
        return copy;
    }
    bool savepointTaken = false;
    try {
        run(session, QStringLiteral("savepoint ") + QLatin1String(savepointName));
        savepointTaken = true;
        qint64 rows = 0;
        if (!diff.inserts.isEmpty()) {
            run(session, QString::fromLatin1(insertMissing), partner, &rows);
            copy.inserted = int(rows);
        }
        if (!diff.updates.isEmpty()) {
            db::Query quUpdate(&session);
            quUpdate.setSql(QString::fromLatin1(updateDefinition));
            for (const char* name : { "param_tip", "param_nabor", "param_vnos_vrednosti", "partner", "ime" })
                quUpdate.declareVariable(QLatin1String(name), db::BindType::String);
            quUpdate.setVariable(QStringLiteral("partner"), partner);
            for (const ParameterDefinition& d : std::as_const(diff.updates)) {
                quUpdate.setVariable(QStringLiteral("ime"), d.name);
                quUpdate.setVariable(QStringLiteral("param_tip"), d.type);
                quUpdate.setVariable(QStringLiteral("param_nabor"), d.allowed);
                quUpdate.setVariable(QStringLiteral("param_vnos_vrednosti"), d.definition);
                quUpdate.execute();
                copy.updated += int(quUpdate.rowsProcessed());
            }
        }
        session.commit();
    } catch (const db::OracleError& e) {
        copy.error = e.message();
        if (savepointTaken) {
            try {
                run(session, QStringLiteral("rollback to savepoint ") + QLatin1String(savepointName));
            } catch (const db::OracleError&) {
                // The session lost the savepoint with its transaction: nothing of the copy is left to undo.
            }
        }
        return copy;
    }
    copy.outcome = TemplateCopy::Outcome::Copied;
    return copy;
}

} // namespace admin
