// The greedy parse of a block: the exact level's search at every token, the
// longest match (the nearest among equals), with the block's bounds alone
// deciding the matches. The fast level's fallback on self-similar input.
#include <algorithm>
#include <memory>
#include <new>

#include "vopack/internal/levels/OstrelLevelParse.h"
#include "vopack/internal/search/OstrelSearch.h"

namespace ostrel::levels {
namespace {

class TGreedyParser final : public TBlockParser {
public:
    bool Allocated() {
        FTables.reset(new (std::nothrow) TSearchTables);
        return FTables != nullptr;
    }

    void Parse(const parallel::TInputView& in, int start, int end, parallel::TTokenRun& tokens) override {
        tokens.Clear();
        // The tables start empty and take the window before the block; no
        // search looks at end or past it.
        TSearchTables& tables = *FTables;
        ResetSearch(tables);
        const int from = std::max(0, start - WindowSize);
        InsertPositions(tables, in.At(from), from, start - from, end);
        int literals = start;  // first position of the pending literal run
        for (int pos = start; pos < end;) {
            const unsigned char* at = in.At(pos);
            const TMatch m = FindMatchAndEnter(tables, at, pos, end);
            if (m.Length == 0) {
                ++pos;
                continue;
            }
            if (pos > literals) tokens.AppendLiterals(in.At(literals), pos - literals);
            tokens.Append(m, at);
            EnterMatchRest(tables, at, pos, m.Length, end);
            pos += m.Length;
            literals = pos;
        }
        if (end > literals) tokens.AppendLiterals(in.At(literals), end - literals);
    }

private:
    std::unique_ptr<TSearchTables> FTables;
};

}  // namespace

std::unique_ptr<TBlockParser> MakeGreedyParser(int /*blockSize*/) {
    std::unique_ptr<TGreedyParser> parser(new (std::nothrow) TGreedyParser);
    if (!parser || !parser->Allocated()) return nullptr;
    return parser;
}

}  // namespace ostrel::levels
