// Which deferrable constraints a transaction checks at COMMIT (SET CONSTRAINTS, ALTER SESSION SET CONSTRAINTS) and
// which deferred ones its statements may have broken. exec/deferred_constraints.h works with it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine::session {

struct ConstraintModes {
    std::optional<bool> all; // SET CONSTRAINTS ALL DEFERRED (true) | IMMEDIATE (false) in this transaction
    std::map<int64_t, bool> byId; // SET CONSTRAINT name ... after it, by CON#: deferred or not
    // Deferred constraints (CON#) a statement of the transaction passed over; each is checked at COMMIT or when it
    // is set IMMEDIATE.
    std::set<int64_t> pending;
    // Foreign keys of pending that a change of their parent's rows passed over (a parent deleted or its key changed
    // while the key was deferred): what ORA-02292 rather than ORA-02291 reports at COMMIT.
    std::set<int64_t> parentSide;

    void clear()
    {
        all.reset();
        byId.clear();
        pending.clear();
        parentSide.clear();
    }
};

// A deferrable PRIMARY KEY or UNIQUE constraint of a table, as a DML statement's end checks it.
struct DeferrableKeyCheck {
    int64_t id = 0; // CON#
    bool initiallyDeferred = false;
    std::string name; // "OWNER.NAME" as ORA-00001 names it
    std::string duplicateOfRow; // SELECT giving a row when the key of row ?1 is also another row's
};

// The deferrable keys of the tables a session changed, read again after any DDL.
struct DeferrableKeyCache {
    uint64_t generation = UINT64_MAX;
    std::map<int64_t, std::vector<DeferrableKeyCheck>> byTable;
};

} // namespace engine::session
