// Text encodings for requests: base64, URL encoding and multipart form-data bodies.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Http.h"

namespace platform {

std::string base64Encode(std::string_view bytes);
// Standard alphabet, padding optional; whitespace is skipped. Empty on any other character.
std::optional<std::string> base64Decode(std::string_view text);

// Percent-encodes every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) and those in `keep`;
// space is "%20".
std::string urlEncode(std::string_view text, std::string_view keep = {});

// A multipart/form-data body. Parts keep the order in which they were added.
class MultipartFormData {
  public:
    static MultipartFormData New();

    void addField(const std::string& name, const std::string& text);
    // Reads the file at `path` now. False (and no part added) when it cannot be read.
    bool addFile(const std::string& name, const std::string& path, const std::string& contentType,
                 const std::string& fileName);

    std::string body() const;
    // Exactly the headers the request needs: the Content-Type with its boundary.
    Headers headers() const;
    const std::string& boundary() const { return boundary_; }

  private:
    explicit MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) {}
    struct Part {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string content;
        bool isFile = false;
    };
    std::string boundary_;
    std::vector<Part> parts_;
};

}  // namespace platform
