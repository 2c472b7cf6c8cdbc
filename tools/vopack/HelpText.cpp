#include "HelpText.h"

#include <algorithm>

#include "VopackToolTexts.h"

namespace vopacktool {

namespace {

constexpr std::size_t Indent = 2;
constexpr std::size_t Gap = 2;
constexpr std::size_t MaxLeftWidth = 24;

// `text` broken at spaces into lines of at most `width` bytes (a longer word
// keeps its own line), each after `margin` spaces but the first.
std::string Wrapped(const std::string& text, std::size_t margin, std::size_t width) {
    std::string out;
    std::size_t lineLength = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t wordLength = end - start;
        if (lineLength > 0 && lineLength + 1 + wordLength > width) {
            out.append(1, '\n').append(margin, ' ');
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out.append(text, start, wordLength);
        lineLength += wordLength;
        start = end + 1;
    }
    return out;
}

}  // namespace

std::string HelpColumns(const std::vector<THelpRow>& rows) {
    std::size_t leftWidth = 0;
    for (const THelpRow& row : rows)
        if (row.Left.size() <= MaxLeftWidth) leftWidth = std::max(leftWidth, row.Left.size());
    const std::size_t margin = Indent + leftWidth + Gap;
    std::string out;
    for (const THelpRow& row : rows) {
        out += std::string(Indent, ' ') + row.Left;
        if (row.Left.size() <= leftWidth)
            out += std::string(margin - Indent - row.Left.size(), ' ');
        else
            out.append(1, '\n').append(margin, ' ');
        out += Wrapped(row.Right, margin, HelpWidth - margin) + "\n";
    }
    return out;
}

std::string CommandHelp(const TVerb& verb, const std::vector<THelpRow>& options) {
    std::string out = std::string(texts::UsagePrefix) + verb.Name + " " + verb.Synopsis + "\n";
    out += Wrapped(verb.Summary, 0, HelpWidth) + "\n";
    std::vector<THelpRow> arguments;
    for (const TArgumentHelp& argument : verb.Arguments)
        if (argument.Name) arguments.push_back({argument.Name, argument.Description});
    if (!arguments.empty()) out += std::string("\n") + texts::ArgumentsHeading + HelpColumns(arguments);
    if (!options.empty()) out += std::string("\n") + texts::OptionsHeading + HelpColumns(options);
    return out;
}

std::string UsageText(const char* head, const TVerb* verbs, std::size_t count, const char* tail) {
    std::vector<THelpRow> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) rows.push_back({verbs[i].Name, verbs[i].Summary});
    return head + HelpColumns(rows) + tail;
}

}  // namespace vopacktool
