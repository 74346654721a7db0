// The fixed objects that deployment scripts read before and while they install a schema: the database's
// properties and NLS parameters, directory objects, partitions, and the built-in packages as SYS's objects.
// Numbered after every other fixed object.
#pragma once

#include "engine/dict/view_builder.h"

namespace engine::dict::detail {

// Functions the family registers on each session connection:
//   ORA_DICT_PARAMETER(name)    the instance's value of an initialization parameter (NULL when none is set)
//   ORA_DICT_RELEASE()          the release the database presents ("19.0.0.0.0")
//   ORA_DICT_RELEASE_MAJOR()    its major number (19)
//   ORA_DICT_SESSION_NLS(name)  the session's NLS_DATE_FORMAT, NLS_TIMESTAMP_FORMAT, NLS_TIMESTAMP_TZ_FORMAT or
//                               NLS_DATE_LANGUAGE
inline constexpr const char* kParameterFunction = "ORA_DICT_PARAMETER";
inline constexpr const char* kReleaseFunction = "ORA_DICT_RELEASE()";
inline constexpr const char* kReleaseMajorFunction = "ORA_DICT_RELEASE_MAJOR()";
inline constexpr const char* kSessionNlsFunction = "ORA_DICT_SESSION_NLS";

// One file each.
void addDatabaseProperties(std::vector<FixedObject>& out);
void addNlsViews(std::vector<FixedObject>& out);
void addBuiltinPackages(std::vector<FixedObject>& out);
void addDirectoryViews(std::vector<FixedObject>& out);
void addPartitionViews(std::vector<FixedObject>& out);
void addLobViews(std::vector<FixedObject>& out);
void addStatisticsViews(std::vector<FixedObject>& out);
void addPlsqlSettingsViews(std::vector<FixedObject>& out);

} // namespace engine::dict::detail
