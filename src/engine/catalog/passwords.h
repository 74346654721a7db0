// How the catalog keeps passwords: verifiers in the form Oracle 12c stores (a random salt and the slow PBKDF2 key
// derivation), one of the password as given (USER$.SPARE4, what logon compares while sec_case_sensitive_logon is
// TRUE, the default) and, only while it is FALSE, one of the upper-cased password (USER$.PASSWORD).
#pragma once

#include <sqlite3.h>

#include <string>

namespace engine::catalog {

// A new verifier of the password (upper-cased first unless `caseSensitive`): "T:" followed, in upper-case hex, by
// SHA-512 of the PBKDF2-HMAC-SHA512 key of the password (4096 rounds, 64 bytes, salted with 16 random bytes and
// "AUTH_PBKDF2_SPEEDY_KEY") and the salt, then the 16 bytes of the salt. Two verifiers of one password differ.
std::string passwordVerifier(const std::string& password, bool caseSensitive);

// Whether the password matches a stored verifier. A verifier written by an older build of the engine (hex SHA-256
// of "USER:password") still matches, as Oracle keeps accepting a verifier of an older release until the password
// is changed; anything else matches nothing.
bool passwordMatches(
    const std::string& verifier, const std::string& user, const std::string& password, bool caseSensitive);

// Whether a logon with the password may go on, by Oracle's rules for the verifiers a user has: with both, the
// case-sensitive one (SPARE4) while sec_case_sensitive_logon is TRUE, else the upper-cased one (PASSWORD); with
// only the upper-cased one (an older database's user), that one in either case. With only the case-sensitive one
// the password as given logs on also while the setting is FALSE, where Oracle 12c lets no one on: SYSDBA logons
// here have no password file apart from USER$, so that rule would shut every user out.
bool logOnMatches(const std::string& upperVerifier, const std::string& exactVerifier, const std::string& user,
    const std::string& password, bool caseSensitiveLogon);

// The database's sec_case_sensitive_logon (PROPS$): TRUE unless set FALSE.
bool caseSensitiveLogon(sqlite3* db);

// Spends the time a verification takes, so that a logon of an unknown user takes as long as a wrong password.
void passwordMatchesNothing(const std::string& password);

} // namespace engine::catalog
