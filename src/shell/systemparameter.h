// Writing one parameter of the tool's own parameter table VEXO_UTIL.QUANDRELSYS (the settings editor's special
// page). The values are bound, never pasted into the statement, and the row is committed at once: left in the main
// session's shared transaction it would vanish at the next rollback in any window.
#pragma once

#include <QString>

#include <functional>

namespace db {
class Session;
}

namespace shell {

inline constexpr const char* systemParameterCountQuery = " select count(*) stevilo from vexo_util.quandrelSys \n"
                                                         "   where sysSprem=:sprem";
inline constexpr const char* systemParameterInsert = " insert into vexo_util.quandrelSys \n"
                                                     "   values(:sprem,:vred,:opis)";
inline constexpr const char* systemParameterUpdate = " update vexo_util.quandrelSys \n"
                                                     "   set sysVred=:vred, sysOpis=:opis\n"
                                                     " where sysSprem=:sprem";

enum class SystemParameterSaved {
    Inserted,
    Updated,
    TableMissing, // the count failed: nothing was written
    NotConfirmed, // the commit would end other windows' work and the user (or an unattended run) declined
    Failed, // the insert, update or commit failed: nothing of it stays; error says why
};

struct SystemParameterResult {
    SystemParameterSaved outcome = SystemParameterSaved::Failed;
    QString error;
    bool saved() const { return outcome == SystemParameterSaved::Inserted || outcome == SystemParameterSaved::Updated; }
};

// Inserts the parameter when its row is missing, else updates value and description, and commits. mayCommit is
// asked once the table is known to be there and before anything is written (the main window's question about other
// windows' pending work); an empty mayCommit allows it.
SystemParameterResult saveSystemParameter(db::Session& session, const QString& name, const QString& value,
    const QString& description, const std::function<bool()>& mayCommit = {});

} // namespace shell
