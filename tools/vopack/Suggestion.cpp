/*
 * Picks the known word a mistyped one most likely meant. Suggestion first takes the only candidate
 * that the typed word begins, and otherwise the only candidate within a small edit budget measured
 * by EditDistance, an optimal-string-alignment table over bytes. Dashes are left out when sizing
 * that budget but count in both tests.
 */
#include "Suggestion.h"

#include <algorithm>
#include <cstddef>

namespace vopacktool {

namespace {

// Ceiling on edits for any suggestion, whatever the word's length.
constexpr int MaxEdits = 2;

// Dashes say nothing about which word was meant: "--x" is not one edit from
// "--j" for the same reason "x" is not from "j".
std::size_t WordLength(const std::string& word) {
    const std::size_t dashes = word.find_first_not_of('-');
    // "--j" gives 1 and "---" gives 0, so a word of dashes alone suggests nothing.
    return dashes == std::string::npos ? 0 : word.size() - dashes;
}

}  // namespace

int EditDistance(const std::string& from, const std::string& to) {
    const std::size_t rows = from.size() + 1;
    const std::size_t columns = to.size() + 1;
    std::vector<int> d(rows * columns);
    const auto at = [columns](std::size_t i, std::size_t j) { return i * columns + j; };
    for (std::size_t i = 0; i < rows; ++i) d[at(i, 0)] = static_cast<int>(i);
    for (std::size_t j = 0; j < columns; ++j) d[at(0, j)] = static_cast<int>(j);
    for (std::size_t i = 1; i < rows; ++i) {
        for (std::size_t j = 1; j < columns; ++j) {
            const int cost = from[i - 1] == to[j - 1] ? 0 : 1;
            int best = std::min({d[at(i - 1, j)] + 1, d[at(i, j - 1)] + 1, d[at(i - 1, j - 1)] + cost});
            // A swap of neighbours costs one edit: "ab" to "ba" is 1, not 2.
            if (i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1])
                best = std::min(best, d[at(i - 2, j - 2)] + 1);
            d[at(i, j)] = best;
        }
    }
    return d[at(rows - 1, columns - 1)];
}

std::string Suggestion(const std::string& typed, const std::vector<std::string>& candidates) {
    const std::size_t length = WordLength(typed);
    if (length == 0) return {};
    std::vector<const std::string*> extended;
    for (const std::string& candidate : candidates)
        if (candidate.size() > typed.size() && candidate.compare(0, typed.size(), typed) == 0)
            extended.push_back(&candidate);
    if (extended.size() == 1) return *extended.front();
    // Several completions are ambiguous and give no suggestion at all, with no fallback to edit
    // distance.
    if (extended.size() > 1) return {};

    // "-jb" has length 2, so the limit is 1; "--x" has limit 0, so only a candidate equal to it
    // could be picked.
    const int limit = std::min(MaxEdits, static_cast<int>(length) - 1);
    const std::string* nearest = nullptr;
    int nearestEdits = limit + 1;
    bool tie = false;
    for (const std::string& candidate : candidates) {
        const int edits = EditDistance(typed, candidate);
        if (edits < nearestEdits) {
            nearest = &candidate;
            nearestEdits = edits;
            tie = false;
        } else if (edits == nearestEdits && nearest) {
            tie = true;
        }
    }
    return nearest && !tie ? *nearest : std::string();
}

}  // namespace vopacktool
