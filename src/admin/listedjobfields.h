// The read-only fields in which the cube, table-size and monitor windows show their job as the job list has it, each
// named as the window's own control. A window makes the fields it shows, in its own order, and lays them out itself.
#pragma once

#include <initializer_list>

class QLineEdit;
class QWidget;

namespace admin {

struct CubeJob;
struct ListedJob;

class ListedJobFields {
public:
    enum class Field { Job, User, Broken, LastDate, NextDate, ThisDate, TotalTime, Failures, What };

    // Null where the window does not show the field.
    QLineEdit *dbeJob = nullptr, *dbeUser = nullptr, *dbeBroken = nullptr, *dbeLastDate = nullptr,
              *dbeNextDate = nullptr, *dbeThisDate = nullptr, *dbeTotalTime = nullptr, *dbeFailures = nullptr,
              *dbeWhat = nullptr;

protected:
    // Makes the fields, children of the parent, in the order given (the order of the focus chain).
    void makeJobFields(QWidget* parent, std::initializer_list<Field> fields);
    // Shows the job (empty fields when none is listed); what it runs is shown from its start.
    void showJob(const ListedJob& job) const;
    void showJob(const CubeJob& job) const;
};

} // namespace admin
