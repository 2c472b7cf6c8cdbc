// JSON text for the commands' --json output (JSON Lines: one object a line).
#pragma once

#include <string>

namespace vopacktool {

// text (UTF-8) as a JSON string, quotes included: " and \ escaped, control
// characters as \u00XX.
std::string JsonString(const std::string& text);

}  // namespace vopacktool
