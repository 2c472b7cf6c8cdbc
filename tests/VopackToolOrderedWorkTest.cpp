// Work done side by side and finished in order (TOrderedWork): each finish
// runs in the order the items were given, with what its own work reported,
// whatever the order the workers end in; and an item whose work holds less
// than it was counted at makes room at once, so that small items go on past
// a large one still at work.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "console/ToolReport.h"
#include "pack/OrderedWork.h"

using namespace vopacktool;

namespace {

TEST(ToolOrderedWorkTest, FinishesRunInTheOrderGivenWithTheirWorksReports) {
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        std::vector<int> finished;
        std::vector<std::string> reports;
        ::testing::internal::CaptureStderr();
        {
            TOrderedWork work(threads, 1000);
            for (int i = 0; i < 60; ++i) {
                // Uneven work, so that workers end out of order.
                const auto spin = [i] {
                    volatile std::uint64_t x = 0;
                    for (int k = 0; k < (i % 5) * 20000; ++k) x = x + static_cast<std::uint64_t>(k);
                    if (i % 4 == 0) ReportError("item", std::to_string(i));
                };
                work.Add(10, i % 7 == 3 ? TOrderedWork::TWork() : TOrderedWork::TWork(spin),
                         [&, i](const std::string& said) {
                             finished.push_back(i);
                             reports.push_back(said);
                         });
            }
            work.Drain();
        }
        const std::string printed = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(finished.size(), 60u);
        std::string lines;
        for (int i = 0; i < 60; ++i) {
            EXPECT_EQ(finished[static_cast<std::size_t>(i)], i);
            const std::string line = i % 4 == 0 && i % 7 != 3 ? "vopack: item: " + std::to_string(i) + "\n" : "";
            lines += line;
            // One thread prints at once; a worker's lines go to its finish.
            EXPECT_EQ(reports[static_cast<std::size_t>(i)], threads > 1 ? line : "") << i;
        }
        EXPECT_EQ(printed, threads > 1 ? "" : lines);
    }
}

TEST(ToolOrderedWorkTest, AWorkHoldingLessThanCountedMakesRoomAtOnce) {
    // The first item, counted at half the budget, is still at work while
    // three more of half the budget each are given: each of those holds
    // nothing once its work is done, so they go on one after another. Were
    // they to wait for room until the first finished, the first would wait
    // in vain (for at most the guard's time) and see fewer than three done.
    std::atomic<int> smallDone{0};
    int seenByFirst = -1;
    TOrderedWork work(2, 100);
    work.AddHolding(
        50,
        [&]() -> std::int64_t {
            const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (smallDone.load() < 3 && std::chrono::steady_clock::now() < guard)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            seenByFirst = smallDone.load();
            return 50;
        },
        [](const std::string&) {});
    std::vector<int> finished;
    for (int i = 0; i < 3; ++i) {
        work.AddHolding(
            50,
            [&]() -> std::int64_t {
                ++smallDone;
                return 0;
            },
            [&finished, i](const std::string&) { finished.push_back(i); });
    }
    work.Drain();
    EXPECT_EQ(seenByFirst, 3);
    EXPECT_EQ(finished, (std::vector<int>{0, 1, 2}));
}

}  // namespace
