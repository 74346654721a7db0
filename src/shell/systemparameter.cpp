#include "shell/systemparameter.h"

#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"

namespace shell {

SystemParameterResult saveSystemParameter(db::Session& session, const QString& name, const QString& value,
    const QString& description, const std::function<bool()>& mayCommit)
{
    SystemParameterResult result;
    qint64 count = 0;
    try {
        db::Query quCount(&session);
        quCount.setSql(QString::fromLatin1(systemParameterCountQuery));
        quCount.declareVariable(QStringLiteral("sprem"), db::BindType::String);
        quCount.setVariable(QStringLiteral("sprem"), name);
        quCount.execute();
        count = quCount.field(QStringLiteral("stevilo")).toLongLong();
    } catch (const db::OracleError& e) {
        result.outcome = SystemParameterSaved::TableMissing;
        result.error = e.message();
        return result;
    }
    if (mayCommit && !mayCommit()) {
        result.outcome = SystemParameterSaved::NotConfirmed;
        return result;
    }
    try {
        db::Query quWrite(&session);
        quWrite.setSql(QString::fromLatin1(count == 0 ? systemParameterInsert : systemParameterUpdate));
        for (const char* variable : { "sprem", "vred", "opis" })
            quWrite.declareVariable(QLatin1String(variable), db::BindType::String);
        quWrite.setVariable(QStringLiteral("sprem"), name);
        quWrite.setVariable(QStringLiteral("vred"), value);
        quWrite.setVariable(QStringLiteral("opis"), description);
        quWrite.execute();
        session.commit();
    } catch (const db::OracleError& e) {
        // A failed statement undoes only itself; the other windows' work on the session stays as it was.
        result.outcome = SystemParameterSaved::Failed;
        result.error = e.message();
        return result;
    }
    result.outcome = count == 0 ? SystemParameterSaved::Inserted : SystemParameterSaved::Updated;
    return result;
}

} // namespace shell
