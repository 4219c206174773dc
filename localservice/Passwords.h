// Salted password hashes (PBKDF2-HMAC-SHA256), kept as "pbkdf2-sha256$ITERATIONS$SALT$HASH" in hex.
#pragma once

#include <string>

namespace localservice {

constexpr int kDefaultPasswordIterations = 600000;

std::string hashPassword(const std::string& password, int iterations);
// Compares in constant time; false for a stored text that is not a hash of this form.
bool verifyPassword(const std::string& password, const std::string& stored);

}  // namespace localservice
