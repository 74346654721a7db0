// The files of the demo's projects. A project row of VEXO_UTIL.VEXO_PL names a PL/SQL file by a directory alias of
// the DIRECTORY project and a name; the demo writes each such file, with the unit's CREATE OR REPLACE statements as
// the kit's own scripts make them, into a folder beside its data, and points the alias #DRIVE there, so that the
// projects window finds and compiles real files.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Session;
}

namespace engine::kit {

struct KitFile;

// The folder of a database's project files: "projects" in the database's directory.
std::string projectFilesDir(const std::string& databaseDir);

// The text of a unit as the kit's scripts create it: every CREATE OR REPLACE statement of that name (a package's
// specification and body in their order), each followed by a line "/". Empty when the kit makes no such unit.
std::string unitFileText(const std::vector<KitFile>& files, const std::string& unitName);

// Writes the file of every project row under dir (an alias's path with "#DRIVE" taken away, the NAME and ".SQL";
// a row whose unit the kit does not make gets a file that says so), then sets the FILE_DIR of the alias #DRIVE to
// dir and commits. Throws Error (ORA-29285) when a file cannot be written.
void writeProjectFiles(Session& session, const std::vector<KitFile>& files, const std::string& dir);

} // namespace engine::kit
