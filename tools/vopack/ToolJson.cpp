/*
 * Quotes text as a JSON string byte by byte; bytes from 0x80 up pass unchanged, so UTF-8 stays
 * intact.
 */
#include "ToolJson.h"

#include <cstdio>

namespace vopacktool {

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace vopacktool
