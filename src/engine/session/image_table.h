// A table's hidden rows for one snapshot (RcView: which rows a reader may not see as they stand, and their
// before-images), and the eponymous virtual table through which a statement reads those images: a table-valued
// function `ORA$RCI<version>_T<n>(view)` with the table's columns. The images live in memory, so a statement reads
// them without any table of the connection's schema being made or changed while other statements run (SQLite
// aborts a running statement that reads the temp schema when that schema changes).
#pragma once

#include "engine/undo/row_image.h"

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::session {

// A before-image: the row's values in the table's column order, its row number first.
struct ImageRow {
    std::shared_ptr<const std::string> image; // the bytes the values point into
    std::vector<undo::ImageValue> values;
    int64_t row = 0;
};

// The hidden rows of one table for one snapshot. Made once and never changed, except the indexes a lookup builds on
// first use (the session's connection mutex keeps them to one thread).
struct RcView {
    int64_t id = 0;
    // A bit per row number below bitsLimit for every row some reader may not see, and for each such row the
    // transaction whose change hides it (a reader of that transaction sees the row itself).
    std::vector<uint64_t> bits;
    int64_t bitsLimit = 0;
    std::unordered_map<int64_t, int64_t> txnOf;
    std::unordered_map<int64_t, size_t> perTxn;
    std::vector<std::shared_ptr<const ImageRow>> images;
    // The images by the chain entry they come from, for the next view of the table to reuse.
    std::unordered_map<uint64_t, std::shared_ptr<const ImageRow>> byEntry;
    // Per column: the images by the value in it (see keyOf), made when a lookup first asks.
    mutable std::unordered_map<int, std::unordered_multimap<std::string, size_t>> indexes;

    bool hiddenFor(int64_t row, int64_t reader) const
    {
        if (row >= 0 && row < bitsLimit && (bits[static_cast<size_t>(row) >> 6] & (uint64_t(1) << (row & 63))) == 0)
            return false;
        auto it = txnOf.find(row);
        return it != txnOf.end() && it->second != reader;
    }
    // Whether the reader has any row to read from its image.
    bool hidesFor(int64_t reader) const
    {
        auto it = perTxn.find(reader);
        return txnOf.size() > (it == perTxn.end() ? 0 : it->second);
    }
};

// Where the virtual table finds the views a statement names and the transaction of the reader running it.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    virtual std::shared_ptr<const RcView> view(int64_t id) const = 0;
    virtual int64_t reader() const = 0;
};

// Registers the table-valued function `name(view)` with these columns (the table's, its row number first) on the
// connection; the source outlives the connection's use of it. SQLite's result code. The columns are declared with
// the table's types (one per column), so they have the table's affinities: SQLite flattens a UNION ALL of the table
// and the images into the query that reads it only when each column has the same affinity in both arms, and
// otherwise runs it as a co-routine that copies every value of every row.
int registerImageTable(sqlite3* db, const std::string& name, const std::vector<std::string>& columns,
    const std::vector<std::string>& types, const ImageSource* source);

} // namespace engine::session
