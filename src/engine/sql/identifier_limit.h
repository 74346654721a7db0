// The longest name Oracle accepts: 128 bytes from release 12.2 on, 30 before. The limit belongs to the database a
// statement runs on, so a session's call sets it for the statements its thread reads until the call ends.
#pragma once

#include <string_view>

namespace engine::sql {

inline constexpr int kShortIdentifierBytes = 30; // releases before 12.2
inline constexpr int kLongIdentifierBytes = 128; // 12.2 and later

// The limit the lexer and the DDL checks apply on this thread: 128 unless a call set another (the default
// release is 19).
int identifierLimit();

// The limit of a release given as Oracle writes it ("19.0.0.0.0", "12.1.0.2.0", "11.2").
int identifierLimitOf(std::string_view release);

// Sets the thread's limit for its lifetime, the previous one back after it.
class IdentifierLimitScope {
public:
    explicit IdentifierLimitScope(int bytes);
    ~IdentifierLimitScope();
    IdentifierLimitScope(const IdentifierLimitScope&) = delete;
    IdentifierLimitScope& operator=(const IdentifierLimitScope&) = delete;

private:
    int previous_;
};

} // namespace engine::sql
