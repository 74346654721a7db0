// SQL%BULK_ROWCOUNT of the last FORALL: the rows each index's execution changed. A FORALL over a range or INDICES OF
// visits its indices in rising order, so they are kept in a vector and found by binary search; VALUES OF may repeat or
// go back, and such indices go to a map beside it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace engine::plsql {

class BulkRowCounts {
public:
    void clear()
    {
        rising_.clear();
        others_.clear();
    }
    // Room for the executions of a FORALL that visits `n` indices.
    void reserve(size_t n) { rising_.reserve(n); }
    // The count of the execution for `index`; a later execution of the same index replaces it.
    void set(int64_t index, int64_t rows)
    {
        if (auto o = others_.find(index); o != others_.end()) {
            o->second = rows;
            return;
        }
        if (rising_.empty() || rising_.back().first < index) {
            rising_.emplace_back(index, rows);
            return;
        }
        if (auto it = at(index); it != rising_.end()) {
            it->second = rows;
            return;
        }
        others_[index] = rows;
    }
    std::optional<int64_t> find(int64_t index) const
    {
        auto it = const_cast<BulkRowCounts*>(this)->at(index);
        if (it != rising_.end())
            return it->second;
        if (auto o = others_.find(index); o != others_.end())
            return o->second;
        return std::nullopt;
    }

private:
    std::vector<std::pair<int64_t, int64_t>>::iterator at(int64_t index)
    {
        auto it = std::lower_bound(rising_.begin(), rising_.end(), index,
            [](const std::pair<int64_t, int64_t>& e, int64_t i) { return e.first < i; });
        return it != rising_.end() && it->first == index ? it : rising_.end();
    }

    std::vector<std::pair<int64_t, int64_t>> rising_; // strictly rising indices
    std::map<int64_t, int64_t> others_; // indices set after a higher one, none of them in rising_
};

} // namespace engine::plsql
