// The backup history of the demo database: the file SHRANI.HST that the application's backup job keeps, with one
// failed backup ("NEUSPEŠNO"), written into the database's backup/ directory when the database is made.
#pragma once

#include <QDate>

#include <string>

namespace engine::kit {

// Writes dir/SHRANI.HST in the Windows code page (as the backup job writes it) for the seven days before `today`;
// the backup of the third day before failed. Throws Error (ORA-29285) when the file cannot be written.
void writeBackupHistory(const std::string& dir, const QDate& today);

} // namespace engine::kit
