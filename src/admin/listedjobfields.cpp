#include "admin/listedjobfields.h"

#include "admin/dtlogic.h"
#include "admin/kockalogic.h"
#include "admin/windowsupport.h"

#include <QLineEdit>

namespace admin {

namespace {

void put(QLineEdit* field, const QString& text)
{
    if (field)
        field->setText(text);
}

} // namespace

void ListedJobFields::makeJobFields(QWidget* parent, std::initializer_list<Field> fields)
{
    for (Field f : fields) {
        auto [target, name] = [&]() -> std::pair<QLineEdit**, const char*> {
            switch (f) {
            case Field::Job:
                return { &dbeJob, "dbeJob" };
            case Field::User:
                return { &dbeUser, "dbeUser" };
            case Field::Broken:
                return { &dbeBroken, "dbeBroken" };
            case Field::LastDate:
                return { &dbeLastDate, "dbeLastDate" };
            case Field::NextDate:
                return { &dbeNextDate, "dbeNextDate" };
            case Field::ThisDate:
                return { &dbeThisDate, "dbeThisDate" };
            case Field::TotalTime:
                return { &dbeTotalTime, "dbeTotalTime" };
            case Field::Failures:
                return { &dbeFailures, "dbeFailures" };
            case Field::What:
                break;
            }
            return { &dbeWhat, "dbeWhat" };
        }();
        *target = readOnly(edit(parent, name));
    }
}

void ListedJobFields::showJob(const ListedJob& job) const
{
    put(dbeJob, job.job);
    put(dbeUser, job.user);
    put(dbeBroken, job.broken);
    put(dbeLastDate, job.lastDate);
    put(dbeNextDate, job.nextDate);
    put(dbeFailures, job.failures);
    put(dbeWhat, job.what);
    if (dbeWhat)
        dbeWhat->setCursorPosition(0);
}

void ListedJobFields::showJob(const CubeJob& job) const
{
    put(dbeJob, job.job);
    put(dbeUser, job.user);
    put(dbeNextDate, job.nextDate);
    put(dbeBroken, job.broken);
    put(dbeWhat, job.what);
    if (dbeWhat)
        dbeWhat->setCursorPosition(0);
    put(dbeLastDate, job.lastDate);
    put(dbeThisDate, job.thisDate);
    put(dbeTotalTime, job.totalTime);
    put(dbeFailures, job.failures);
}

} // namespace admin
