// Stop of the table-size and monitor jobs.
#include "admin/listedjobstop.h"

#include "admin/dtlogic.h"
#include "admin/jobpanel.h"
#include "admin/kockalogic.h"
#include "db/oracleerror.h"
#include "shell/Main.h"

namespace admin {

bool stopListedJob(QWidget* window, const QString& language, const ListedJob& job, const ListedJobStopTexts& texts,
    const QString& action)
{
    if (!job.found)
        return false;
    if (fmMain->connUser != job.user) {
        ShowNotice(texts.ownerOnly, language);
        return false;
    }
    if (!fmMain->sporocilo(texts.confirm))
        return false;
    if (!fmMain->confirmMainSessionEnd(window, action))
        return false;
    try {
        if (removeListedJob(*fmMain->osOracle, job.job))
            return true;
        ShowNotice(texts.failed, language, true);
    } catch (const db::OracleError& e) {
        ShowNotice(texts.failed + QStringLiteral("\n") + e.message(), language, true);
    }
    return false;
}

} // namespace admin
