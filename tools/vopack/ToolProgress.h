// A progress bar on stderr for long operations: bytes done and total, rate
// and time left, redrawn at most ten times a second and cleared at the end.
// Shown only when stderr is a terminal and the user did not ask for quiet.
// Redrawn with a carriage return and spaces, never escape sequences, so a
// Windows console without virtual-terminal processing shows it in place too.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vopacktool {

class TProgress {
public:
    // enabled: the caller's wish (not -q); the bar still shows only on a terminal.
    explicit TProgress(bool enabled);
    ~TProgress();
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // Starts a bar over total bytes (the clock starts now).
    void Start(const std::string& label, std::int64_t total);
    // done bytes out of the total, so far.
    void Set(std::int64_t done);
    void Add(std::int64_t bytes) { Set(FDone + bytes); }
    // Clears the bar's line.
    void Finish();

    bool Shown() const { return FActive; }

    // The bar's text, for a width of columns; public for tests.
    static std::string Line(const std::string& label, std::int64_t done, std::int64_t total, double seconds,
                            int columns);
    // What draws line over one of shown bytes before it: "\r", the line,
    // and spaces over the rest of the old one (the whole kept within
    // columns - 1, so the console never wraps). Public for tests.
    static std::string Redraw(const std::string& line, std::size_t shown, int columns);
    // What blanks a line of shown bytes and leaves the cursor at its start.
    static std::string Clearing(std::size_t shown, int columns);

private:
    void Draw();
    bool FEnabled;
    bool FActive = false;
    std::string FLabel;
    std::int64_t FTotal = 0;
    std::int64_t FDone = 0;
    std::size_t FShown = 0;  // bytes of the line on the screen
    std::chrono::steady_clock::time_point FStart;
    std::chrono::steady_clock::time_point FLastDraw;
};

}  // namespace vopacktool
