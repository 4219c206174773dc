/*
 * Cuts a text into pieces by one left-to-right substring search.
 */
#include "shell/Dialogs.h"

namespace Utils {

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        if (!text.empty()) pieces.push_back(text);
        return pieces;
    }
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, from)) {
        // Here from stays 0 until the first separator is passed, so only a leading empty piece
        // fails the test.
        if (at > from || from > 0) pieces.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    if (from < text.size()) pieces.push_back(text.substr(from));
    return pieces;
}

}  // namespace Utils
