/*
 * Packs bytes and text into the forms that HTTP requests carry. The base64 and percent functions
 * keep no state and work byte by byte, with no regard to letters. A MultipartFormData collects its
 * parts in memory: New() gives it a boundary, addField and addFile append, and body() and
 * headers() both write that boundary, so the two must come from the same object to match.
 */
#include "platform/net/Encoding.h"

#include <array>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace platform {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the six-bit value, or -1 for anything else, '=' included.
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Names and file names go inside a quoted header value: quotes and line breaks there would let
// a player's file name add header lines of its own, so they are percent-encoded as browsers do.
std::string quoted(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}
}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Each byte passes through uint8_t first: a negative char would be widened with ones and
        // spoil its neighbours' bits.
        uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                     uint8_t(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    // The unused low bits are zeros. The byte 'M' (77) gives 010011 and 010000, that is 19 and 16,
    // so "TQ==".
    if (rest == 1) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    std::string out;
    // Never reset: only the lowest bits, as many as bits says, matter, and older ones are shifted
    // out at the top.
    uint32_t acc = 0;
    int bits = 0;
    size_t padding = 0;
    for (unsigned char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            // Pads are counted but not compared with the length, so "TQ", "TQ=" and "TQ==" all
            // decode to "M".
            ++padding;
            continue;
        }
        int v = base64Value(c);
        if (v < 0 || padding > 0) return std::nullopt;  // a character after padding is an error
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xFF);
        }
    }
    // Six leftover bits can never come from whole bytes; nor can more than two pads.
    if (bits >= 6 || padding > 2) return std::nullopt;
    return out;
}

std::string urlEncode(std::string_view text, std::string_view keep) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Bytes are encoded one by one: a two-byte letter such as C3 A9 becomes "%C3%A9". They are
    // unsigned so that c >> 4 stays a valid index into hex.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                          keep.find(char(c)) != std::string_view::npos;
        if (unreserved) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

MultipartFormData MultipartFormData::New() {
    // A random boundary: the parts are pictures and player texts, which never carry it by chance.
    std::random_device rd;
    std::ostringstream b;
    b << "----PictowitsFormBoundary";
    static constexpr char hex[] = "0123456789abcdef";
    // 24 hex digits of four bits each make 96 random bits.
    for (int i = 0; i < 24; ++i) b << hex[rd() & 15];
    return MultipartFormData(b.str());
}

void MultipartFormData::addField(const std::string& name, const std::string& text) {
    parts_.push_back({name, "", "", text, false});
}

// The whole content stays in memory with the part, so changing or deleting the file afterwards
// does not affect body().
bool MultipartFormData::addFile(const std::string& name, const std::string& path,
                                const std::string& contentType, const std::string& fileName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    parts_.push_back({name, fileName, contentType, std::move(content), true});
    return true;
}

std::string MultipartFormData::body() const {
    std::string out;
    for (const auto& p : parts_) {
        out += "--" + boundary_ + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + quoted(p.name) + "\"";
        if (p.isFile) {
            out += "; filename=\"" + quoted(p.fileName) + "\"\r\n";
            out += "Content-Type: " + quoted(p.contentType) + "\r\n";
        } else {
            out += "\r\n";
        }
        out += "\r\n";
        out += p.content;
        // This line break belongs to the delimiter that follows, not to the content, so a file's
        // bytes go out unaltered.
        out += "\r\n";
    }
    // The two extra dashes mark the end of the body; without parts, this line is all of it.
    out += "--" + boundary_ + "--\r\n";
    return out;
}

Headers MultipartFormData::headers() const {
    return {{"Content-Type", "multipart/form-data; boundary=" + boundary_}};
}

}  // namespace platform
