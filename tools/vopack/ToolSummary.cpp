/*
 * Collects what a command did and reports it. The constructor reads the options once to fix
 * whether member lines print, whether a closing line is wanted and which stream member lines go
 * to, and it starts the clock. Member prints and counts each member. Close writes the totals
 * through the static Line, which uses RatioText for the percentage.
 */
#include "ToolSummary.h"

#include <cstdio>

#include "ToolNames.h"
#include "console/ToolConsole.h"

namespace vopacktool {

TRunReport::TRunReport(const TOptions& options, const char* done, bool dataOnStandardOutput)
    : FDone(done),
      FVerbose(options.Verbose),
      FSummary(!options.Quiet && (options.Verbose || StandardErrorIsTerminal())),
      FToStandardError(dataOnStandardOutput),
      FStart(std::chrono::steady_clock::now()) {}

void TRunReport::Member(const char* action, const std::string& name, std::int64_t size, std::int64_t stored) {
    if (FVerbose) std::fprintf(FToStandardError ? stderr : stdout, "%s: %s\n", action, DisplayPath(name).c_str());
    ++FCount;
    // The member is counted but adds no bytes. If every member is like this, FHasBytes stays false
    // and the closing line leaves out bytes.
    if (size < 0) return;
    FHasBytes = true;
    FSize += size;
    FStored += stored;
}

void TRunReport::Close() {
    if (!FSummary) return;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - FStart;
    // Member lines on stdout come first when both streams go to one place.
    if (!FToStandardError) std::fflush(stdout);
    std::fprintf(stderr, "%s\n", Line(FCount, FDone, FHasBytes, FSize, FStored, elapsed.count()).c_str());
}

std::string TRunReport::Line(int count, const char* done, bool hasBytes, std::int64_t size, std::int64_t stored,
                             double seconds) {
    // For count 1 and done "kept" this starts "1 member kept". Then ": 400 bytes, stored 100 (25.0
    // %)" follows when there are bytes, and ", 0.05 s" always ends the line.
    std::string line = std::to_string(count) + (count == 1 ? " member " : " members ") + done;
    if (hasBytes) {
        line +=
            ": " + std::to_string(size) + (size == 1 ? " byte, stored " : " bytes, stored ") + std::to_string(stored);
        const std::string ratio = RatioText(size, stored);
        if (!ratio.empty()) line += " (" + ratio + ")";
    }
    char time[32];
    std::snprintf(time, sizeof time, ", %.2f s", seconds);
    return line + time;
}

std::string RatioText(std::int64_t size, std::int64_t stored) {
    // An empty string makes Line drop the parentheses. For example, size 200 and stored 50 give
    // "25.0 %".
    if (size <= 0) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * static_cast<double>(stored) / static_cast<double>(size));
    return text;
}

}  // namespace vopacktool
