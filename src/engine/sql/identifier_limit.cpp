// The thread's identifier limit and the release it follows.
#include "engine/sql/identifier_limit.h"

#include <charconv>

namespace engine::sql {

namespace {
thread_local int currentLimit = kLongIdentifierBytes;

int number(std::string_view& text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc())
        return -1;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    if (!text.empty() && text.front() == '.')
        text.remove_prefix(1);
    return value;
}
} // namespace

int identifierLimit() { return currentLimit; }

int identifierLimitOf(std::string_view release)
{
    const int major = number(release);
    const int minor = release.empty() ? 0 : number(release);
    if (major < 0)
        return kLongIdentifierBytes;
    return major > 12 || (major == 12 && minor >= 2) ? kLongIdentifierBytes : kShortIdentifierBytes;
}

IdentifierLimitScope::IdentifierLimitScope(int bytes)
    : previous_(currentLimit)
{
    currentLimit = bytes;
}

IdentifierLimitScope::~IdentifierLimitScope() { currentLimit = previous_; }

} // namespace engine::sql
