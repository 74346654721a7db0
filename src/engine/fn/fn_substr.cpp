// SUBSTR, INSTR and LENGTH, counting characters (UTF-8 code points) as Oracle does for AL32UTF8 text.
#include "engine/fn/fnutil.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::fn::detail {

namespace {

void substr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        std::string scratch;
        std::string_view s = stringArg(argv[0], scratch);
        int64_t position = integerArg(argv[1]);
        int64_t length = argc > 2 ? integerArg(argv[2]) : INT64_MAX;
        if (length < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        size_t start;
        if (position >= 0) {
            // Position 0 counts as 1.
            start = byteOffset(s, size_t(position > 0 ? position - 1 : 0));
        } else {
            int64_t count = int64_t(charCount(s));
            if (-position > count) {
                sqlite3_result_null(ctx);
                return;
            }
            start = byteOffset(s, size_t(count + position));
        }
        std::string_view rest = s.substr(start);
        size_t end = length == INT64_MAX ? rest.size() : byteOffset(rest, size_t(std::min<int64_t>(length, INT32_MAX)));
        resultText(ctx, rest.substr(0, end));
    });
}

// 1-based character position of the occurrence-th match at or after character `from` (forward), or 0.
int64_t findForward(std::string_view s, std::string_view sub, int64_t from, int64_t occurrence)
{
    size_t byte = byteOffset(s, size_t(from));
    int64_t charIndex = from;
    if (byte >= s.size() && !(byte == s.size() && sub.empty()))
        return 0;
    while (byte <= s.size()) {
        size_t found = s.find(sub, byte);
        if (found == std::string_view::npos)
            return 0;
        charIndex += int64_t(charCount(s.substr(byte, found - byte)));
        if (--occurrence == 0)
            return charIndex + 1;
        // Matches may overlap: the next search starts one character later.
        byte = found + charLength(s, found);
        ++charIndex;
    }
    return 0;
}

// Searching backwards from character `from` (0-based, the last start a match may have).
int64_t findBackward(std::string_view s, std::string_view sub, int64_t from, int64_t occurrence)
{
    // Character starts, so positions map back to characters.
    size_t byte = byteOffset(s, size_t(from));
    if (byte >= s.size())
        byte = s.size() - 1;
    for (;;) {
        size_t found = s.rfind(sub, byte);
        if (found == std::string_view::npos)
            return 0;
        if (--occurrence == 0)
            return int64_t(charCount(s.substr(0, found))) + 1;
        if (found == 0)
            return 0;
        byte = found - 1;
        while (byte > 0 && (static_cast<unsigned char>(s[byte]) & 0xC0) == 0x80)
            --byte;
    }
}

// A long text searched by one statement for many needles (INSTR(:list, column) over a table's rows): its suffixes
// in sorted order, so the suffixes a needle begins are one range found by binary search, and the least start of each
// power-of-two run of them, so the first match is the least start of that range. Made once the text proved to be
// the same for several rows (SQLite keeps an argument's auxiliary data only while the argument is a constant).
class TextIndex {
public:
    // Texts shorter than this are searched directly; longer than the most, too, to bound the index's memory.
    static constexpr size_t kShortest = 256;
    static constexpr size_t kLongest = 32767;

    bool built() const { return !suffixes.empty(); }

    void build(std::string_view s)
    {
        const auto n = uint32_t(s.size());
        ascii = std::all_of(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
        suffixes.resize(n);
        std::vector<uint32_t> rank(n), next(n);
        for (uint32_t i = 0; i < n; ++i) {
            suffixes[i] = i;
            rank[i] = static_cast<unsigned char>(s[i]);
        }
        // Sorted by their first 2k bytes, ranked, until every rank differs (the prefixes double each round).
        for (uint32_t k = 1;; k *= 2) {
            auto key = [&](uint32_t i) { return std::pair(rank[i], i + k < n ? rank[i + k] + 1 : 0); };
            std::sort(suffixes.begin(), suffixes.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
            next[suffixes[0]] = 0;
            for (uint32_t i = 1; i < n; ++i)
                next[suffixes[i]] = next[suffixes[i - 1]] + (key(suffixes[i - 1]) < key(suffixes[i]) ? 1 : 0);
            rank.swap(next);
            if (rank[suffixes[n - 1]] == n - 1 || k >= n)
                break;
        }
        least.assign(1, suffixes);
        for (uint32_t width = 1; 2 * width <= n; width *= 2) {
            const std::vector<uint32_t>& below = least.back();
            std::vector<uint32_t> level(n - 2 * width + 1);
            for (uint32_t i = 0; i < level.size(); ++i)
                level[i] = std::min(below[i], below[i + width]);
            least.push_back(std::move(level));
        }
    }

    // The character position of the first match of sub in s, or 0.
    int64_t position(std::string_view s, std::string_view sub) const
    {
        const size_t found = find(s, sub);
        if (found == std::string_view::npos)
            return 0;
        return int64_t(ascii ? found : charCount(s.substr(0, found))) + 1;
    }

private:
    // The byte offset of the first match of sub in s, or npos.
    size_t find(std::string_view s, std::string_view sub) const
    {
        auto prefix = [&](uint32_t i) { return s.substr(i, sub.size()); };
        const auto lo = std::partition_point(
            suffixes.begin(), suffixes.end(), [&](uint32_t i) { return prefix(i) < sub; });
        const auto hi = std::partition_point(lo, suffixes.end(), [&](uint32_t i) { return prefix(i) == sub; });
        if (lo == hi)
            return std::string_view::npos;
        const auto from = size_t(lo - suffixes.begin());
        const auto count = size_t(hi - lo);
        size_t level = 0;
        while ((size_t(2) << level) <= count)
            ++level;
        const std::vector<uint32_t>& runs = least[level];
        return std::min(runs[from], runs[from + count - (size_t(1) << level)]);
    }

    bool ascii = false;
    std::vector<uint32_t> suffixes;
    std::vector<std::vector<uint32_t>> least; // least[k][i]: the least start of suffixes[i, i + 2^k)
};

// The first match from the start, through the text's index once its text stays the same from row to row. The first
// call for a long text leaves an empty index on the argument; if SQLite keeps it (the text is a constant of the
// statement), the next call builds it.
int64_t findFirst(sqlite3_context* ctx, std::string_view s, std::string_view sub)
{
    if (s.size() < TextIndex::kShortest || s.size() > TextIndex::kLongest)
        return findForward(s, sub, 0, 1);
    auto* index = static_cast<TextIndex*>(sqlite3_get_auxdata(ctx, 0));
    if (!index) {
        const int64_t found = findForward(s, sub, 0, 1);
        sqlite3_set_auxdata(ctx, 0, new TextIndex, [](void* p) { delete static_cast<TextIndex*>(p); });
        return found;
    }
    if (!index->built())
        index->build(s);
    return index->position(s, sub);
}

void instr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        std::string scratch1;
        std::string scratch2;
        std::string_view s = stringArg(argv[0], scratch1);
        std::string_view sub = stringArg(argv[1], scratch2);
        int64_t position = argc > 2 ? integerArg(argv[2]) : 1;
        int64_t occurrence = argc > 3 ? integerArg(argv[3]) : 1;
        if (occurrence <= 0) {
            std::string text = "argument '" + std::to_string(occurrence) + "' is out of range";
            throw OraError(1428, text);
        }
        if (position == 0 || sub.empty()) {
            sqlite3_result_int(ctx, 0);
            return;
        }
        if (position == 1 && occurrence == 1) {
            sqlite3_result_int64(ctx, findFirst(ctx, s, sub));
            return;
        }
        if (position > 0) {
            sqlite3_result_int64(ctx, findForward(s, sub, position - 1, occurrence));
            return;
        }
        int64_t count = int64_t(charCount(s));
        if (-position > count) {
            sqlite3_result_int(ctx, 0);
            return;
        }
        sqlite3_result_int64(ctx, findBackward(s, sub, count + position, occurrence));
    });
}

void length(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        std::string scratch;
        sqlite3_result_int64(ctx, int64_t(charCount(stringArg(argv[0], scratch))));
    });
}

} // namespace

void registerSubstringFunctions(Registrar& r)
{
    r.add("ORA_SUBSTR", substr);
    r.add("ORA_INSTR", instr);
    r.add("ORA_LENGTH", length);
}

} // namespace engine::fn::detail
