/*
 * Turns a password into a self-describing salted hash string and checks a password against such a
 * string. hashPassword joins scheme, iteration count, salt and hash with '$'; verifyPassword
 * splits them apart again, repeats the same derivation with the stored salt and count, and
 * compares the results. As the count travels with the hash, texts made with another count still
 * verify.
 */
#include "localservice/Passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace localservice {

namespace {

constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
const char* const kScheme = "pbkdf2-sha256";

std::string hex(const unsigned char* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Accepts only the lowercase digits hex() writes: "4f" gives 79, "4F" fails. After a failure out
// may hold part of the bytes.
bool unhex(const std::string& s, std::vector<unsigned char>& out) {
    if (s.size() % 2) return false;
    auto val = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = val(s[i]), lo = val(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

std::vector<unsigned char> derive(const std::string& password, const unsigned char* salt,
                                  size_t saltLen, int iterations, size_t len) {
    std::vector<unsigned char> out(len);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt,
                          static_cast<int>(saltLen), iterations, EVP_sha256(),
                          static_cast<int>(len), out.data()) != 1)
        throw std::runtime_error("password hashing failed");
    return out;
}

}  // namespace

std::string hashPassword(const std::string& password, int iterations) {
    unsigned char salt[kSaltBytes];
    if (RAND_bytes(salt, sizeof salt) != 1) throw std::runtime_error("no random salt");
    auto h = derive(password, salt, sizeof salt, iterations, kHashBytes);
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + hex(salt, sizeof salt) +
           "$" + hex(h.data(), h.size());
}

bool verifyPassword(const std::string& password, const std::string& stored) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t d = stored.find('$', start);
        // The last piece has no '$' after it, so npos is passed as the length and substr takes the
        // rest.
        parts.push_back(stored.substr(start, d == std::string::npos ? d : d - start));
        if (d == std::string::npos) break;
        start = d + 1;
    }
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    char* end = nullptr;
    long iterations = std::strtol(parts[1].c_str(), &end, 10);
    // An empty count parses as 0 and falls to the lower bound. The upper bound limits the work a
    // stored text can demand and keeps the cast to int in range.
    if (*end || iterations < 1 || iterations > 10000000) return false;
    std::vector<unsigned char> salt, want;
    // An empty hash must be refused, since comparing zero bytes would succeed for every password.
    if (!unhex(parts[2], salt) || !unhex(parts[3], want) || want.empty()) return false;
    // Derives as many bytes as the stored hash has, so both buffers match in length below.
    auto got =
        derive(password, salt.data(), salt.size(), static_cast<int>(iterations), want.size());
    return CRYPTO_memcmp(got.data(), want.data(), want.size()) == 0;
}

}  // namespace localservice
