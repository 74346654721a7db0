// The catalog's tables, in the shape of Oracle's base tables (OBJ$, USER$, COL$, CON$, CDEF$, CCOL$, IND$, ICOL$,
// SEQ$, VIEW$, SYN$, COM$, privileges, links, sources, errors, dependencies), and the undo journal, created in a
// new database file together with the users every Oracle database has.
#pragma once

#include <sqlite3.h>

#include <cstdint>

namespace engine::catalog {

// Oracle's OBJ$.TYPE# codes.
enum ObjectType : int {
    kTypeIndex = 1,
    kTypeTable = 2,
    kTypeView = 4,
    kTypeSynonym = 5,
    kTypeSequence = 6,
    kTypeProcedure = 7,
    kTypeFunction = 8,
    kTypePackage = 9,
    kTypePackageBody = 11,
    kTypeTrigger = 12,
    kTypeType = 13,
    kTypeTypeBody = 14,
    kTypeDirectory = 23,
};

// OBJ$.STATUS as Oracle keeps it.
enum ObjectStatus : int { kStatusValid = 1, kStatusInvalid = 5 };

// Bits of OBJ$.FLAGS: a procedure, function or package of AUTHID CURRENT_USER (ALL_PROCEDURES.AUTHID).
// A global temporary table has Oracle's temporary bit (2, ALL_OBJECTS.TEMPORARY) and, ON COMMIT PRESERVE ROWS,
// the engine's copy of TAB$.PROPERTY's session-duration bit, so the views read both from OBJ$ alone.
enum ObjectFlag : int { kFlagTemporary = 2, kFlagInvokerRights = 8, kFlagSessionDuration = 8388608 };
// TAB$.PROPERTY bits of a global temporary table, as Oracle keeps them.
inline constexpr int64_t kTabPropertyTemporary = 4194304;
inline constexpr int64_t kTabPropertySessionDuration = 8388608;

// Oracle's CDEF$.TYPE# codes; the dictionary's CONSTRAINT_TYPE letter is constraintLetter().
enum ConstraintType : int { kConCheck = 1, kConPrimary = 2, kConUnique = 3, kConForeign = 4, kConNotNull = 7 };
char constraintLetter(int typeNo);

// COL$.TYPE# codes (Oracle's internal datatype numbers).
enum ColumnTypeCode : int {
    kColVarchar2 = 1,
    kColNumber = 2,
    kColLong = 8,
    kColDate = 12,
    kColRaw = 23,
    kColRowid = 69,
    kColChar = 96,
    kColClob = 112,
    kColBlob = 113,
    kColTimestamp = 180,
    kColTimestampTz = 181,
    kColIntervalYM = 182,
    kColIntervalDS = 183,
    kColTimestampLtz = 231,
};

// Well-known users, numbered as in Oracle.
inline constexpr int kSysUser = 0;
inline constexpr int kPublicUser = 1;
inline constexpr int kSystemUser = 5;

// The schema version this engine writes into PROPS$; a file of another version is refused (ORA-01122), so a file
// made before a catalog table or column was added never runs with part of its catalog missing. 2: ARGUMENT$, and
// TRIGGER$'s referencing names and definition. 3: TRIGGER$.PROPERTY, TRIGGERDEP$ and TRIGGERCOL$ (compound triggers,
// FOLLOWS, the columns a trigger uses); deferrable keys indexed without uniqueness. 4: DIR$ (directory objects),
// SEGATTR$ (physical attributes of tables, indexes, partitions and LOB segments), PARTOBJ$, PARTCOL$ and PART$
// (partitioning), LOB$ (LOB storage). 5: STAT$ and HIST_HEAD$ (optimizer statistics of tables, indexes and columns,
// and their locks), OPTSTAT_PREFS$ (statistics preferences, OBJ# 0 the global ones).
inline constexpr int kCatalogVersion = 5;

// Creates every catalog table and the users SYS (password "CHANGE_ON_INSTALL", SYSDBA), SYSTEM ("MANAGER") and
// the role PUBLIC. Runs inside the caller's transaction.
void createCatalog(sqlite3* db);

// Tells a database file of this engine from any other SQLite file: 0 when PROPS$ says nothing.
int catalogVersion(sqlite3* db);

} // namespace engine::catalog
