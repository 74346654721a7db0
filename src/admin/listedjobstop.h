// Stop of the table-size and monitor jobs from their windows: only the user who submitted the job may stop it; after
// the question and the pending-work question the job is removed and committed, and a failure is said.
#pragma once

#include <QString>

class QWidget;

namespace admin {

struct ListedJob;

struct ListedJobStopTexts {
    QString ownerOnly, confirm, failed;
};

// True when the job was removed.
bool stopListedJob(QWidget* window, const QString& language, const ListedJob& job, const ListedJobStopTexts& texts,
    const QString& action);

} // namespace admin
