/*
 * Draws a one-line progress bar on stderr. Start records the label, total and start time and draws
 * at once. Set and Add update the done count but redraw only once a full interval has passed since
 * the last draw. Finish blanks the line. Draw builds the text with the static Line, pads it with
 * Redraw over the length of the previous line kept in FShown, then stores the new length. Line,
 * Redraw and Clearing touch no state, so widths and padding can be checked without a terminal.
 */
#include "ToolProgress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "console/ToolConsole.h"

namespace vopacktool {

namespace {

// Set draws no more often than this, so at most ten redraws a second.
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

// The unit is chosen by thresholds: 1000 gives "1000 B", 1536 gives "1.5 KiB", and 3221225472
// gives "3.00 GiB".
std::string Bytes(std::int64_t n) {
    std::array<char, 32> text{};
    const double value = static_cast<double>(n);
    if (n < 1024)
        std::snprintf(text.data(), text.size(), "%lld B", static_cast<long long>(n));
    else if (n < 1024 * 1024)
        std::snprintf(text.data(), text.size(), "%.1f KiB", value / 1024);
    else if (n < 1024LL * 1024 * 1024)
        std::snprintf(text.data(), text.size(), "%.1f MiB", value / (1024.0 * 1024));
    else
        std::snprintf(text.data(), text.size(), "%.2f GiB", value / (1024.0 * 1024 * 1024));
    return text.data();
}

// Rounds to whole seconds, then shows m:ss below an hour and h:mm:ss from an hour on: 75.4 gives
// "1:15", and 3725 gives "1:02:05".
std::string Duration(double seconds) {
    std::array<char, 32> text{};
    const long long s = std::llround(seconds);
    if (s >= 3600)
        std::snprintf(text.data(), text.size(), "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text.data(), text.size(), "%lld:%02lld", s / 60, s % 60);
    return text.data();
}

}  // namespace

// When this is false, Start returns at once, FActive stays false and nothing is ever drawn.
TProgress::TProgress(bool enabled) : FEnabled(enabled && StandardErrorIsTerminal()) {}

TProgress::~TProgress() { Finish(); }

std::string TProgress::Line(const std::string& label, std::int64_t done, std::int64_t total, double seconds,
                            int columns) {
    // With no elapsed time the rate is zero, which avoids a division by zero and drops the time
    // left.
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    // Appended piece by piece: g++ 12 warns (-Wrestrict, wrongly) on a "literal" + string chain.
    std::string figures(1, ' ');
    figures.append(Bytes(done)).append(" / ").append(Bytes(total));
    figures.append("  ").append(Bytes(static_cast<std::int64_t>(rate))).append("/s");
    if (rate > 0 && total >= done) figures += "  " + Duration(static_cast<double>(total - done) / rate) + " left";
    std::string head = label;
    // A label longer than 24 bytes becomes 23 bytes plus "~". The cut steps back over UTF-8
    // continuation bytes (10xxxxxx).
    if (head.size() > 24) {
        std::size_t cut = 23;
        while (cut > 0 && (static_cast<unsigned char>(head[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        head = head.substr(0, cut) + "~";
    }
    // The bar gets what is left of columns - 1 after the head, the figures and 3 bytes for " ["
    // and "]". With 80 columns, a 6-byte head and 40 bytes of figures, that is 30.
    const int barWidth = std::max(0, columns - 1 - static_cast<int>(head.size() + figures.size()) - 3);
    std::string bar;
    if (barWidth >= 8) {
        // Done is capped at total, so the bar never overflows, and a zero total shows full. For
        // example, 250 of 1000 at width 30 gives 7 '#'.
        const int filled =
            total > 0 ? static_cast<int>(std::min<std::int64_t>(done, total) * barWidth / total) : barWidth;
        bar = " [" + std::string(static_cast<std::size_t>(filled), '#') +
              std::string(static_cast<std::size_t>(barWidth - filled), '.') + "]";
    }
    return head + bar + figures;
}

void TProgress::Start(const std::string& label, std::int64_t total) {
    if (!FEnabled) return;
    FActive = true;
    FLabel = label;
    FTotal = total;
    FDone = 0;
    FStart = std::chrono::steady_clock::now();
    // Dated one interval back, so the first Set after Start draws at once.
    FLastDraw = FStart - RedrawInterval;
    Draw();
}

void TProgress::Set(std::int64_t done) {
    // Kept even when inactive, so Add still accumulates.
    FDone = done;
    if (!FActive) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - FLastDraw < RedrawInterval) return;
    FLastDraw = now;
    Draw();
}

std::string TProgress::Redraw(const std::string& line, std::size_t shown, int columns) {
    const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
    // The padded text reaches at least the new line and covers the old one, but not past columns -
    // 1 unless the line itself is longer. A line of 30 over 50 shown at 80 columns gets 20 spaces.
    // Over 90 shown at 40 columns it gets 9.
    const std::size_t end = std::min(std::max(shown, line.size()), std::max(room, line.size()));
    std::string text(1, '\r');
    return text.append(line).append(end - line.size(), ' ');
}

// The second "\r" returns the cursor to the start of the blanked line.
std::string TProgress::Clearing(std::size_t shown, int columns) { return Redraw("", shown, columns) + "\r"; }

void TProgress::Draw() {
    const int columns = TerminalColumns();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
    const std::string line = Line(FLabel, FDone, FTotal, seconds, columns);
    std::fputs(Redraw(line, FShown, columns).c_str(), stderr);
    std::fflush(stderr);
    FShown = line.size();
}

void TProgress::Finish() {
    // Because of this check, the destructor's call after an explicit Finish writes nothing.
    if (!FActive) return;
    FActive = false;
    std::fputs(Clearing(FShown, TerminalColumns()).c_str(), stderr);
    std::fflush(stderr);
    FShown = 0;
}

}  // namespace vopacktool
