// Work done side by side and finished in order: each item's work runs on a
// worker thread, its messages (ReportError) collected; then, on the thread
// that gave the items and in the order it gave them, the item's finish runs
// with those messages, so a command prints what one thread would, in the
// same order. Memory is bounded: an item declares the bytes it holds until
// its finish has run (or the most it may hold, and its work says what it
// holds once done), and a new one waits while the items not yet finished
// would pass the budget (one item alone always goes).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vopacktool {

class TOrderedWork {
public:
    using TWork = std::function<void()>;
    // Returns the bytes its item holds from then until its finish.
    using THoldingWork = std::function<std::int64_t()>;
    // reports: the lines the work's ReportError calls would have printed.
    using TFinish = std::function<void(const std::string& reports)>;

    // threads 1: each item's work and finish run at once, on the calling thread.
    TOrderedWork(int threads, std::int64_t budget);
    // Waits for the work under way; work not yet begun and finishes not yet
    // run are dropped.
    ~TOrderedWork();
    TOrderedWork(const TOrderedWork&) = delete;
    TOrderedWork& operator=(const TOrderedWork&) = delete;

    // Gives an item (work may be empty: then only its finish, in its turn),
    // after running the finishes of the items before it that are done, and
    // waiting while there is no room for it.
    void Add(std::int64_t bytes, TWork work, TFinish finish);
    // As Add, for an item whose size its work learns: it counts as most
    // bytes until its work is done, then as what the work returns.
    void AddHolding(std::int64_t most, THoldingWork work, TFinish finish);
    // Runs every finish still to run, waiting for their work.
    void Drain();

private:
    struct TItem {
        THoldingWork Work;
        TFinish Finish;
        std::int64_t Bytes = 0;
        bool Done = false;
        std::string Reports;
    };
    void Serve();
    // Runs the finish of the first item when its work is done (wait: waits
    // for it); false when there is none to run.
    bool FinishFirst(bool wait);
    bool HasRoom(std::int64_t bytes) const;

    int FThreads;
    std::int64_t FBudget;
    std::size_t FMaxItems;  // items given and not yet finished, whatever their bytes
    std::int64_t FHeld = 0;  // bytes of those items
    std::deque<std::unique_ptr<TItem>> FItems;  // given, finish not yet run, in order
    std::deque<TItem*> FQueue;  // work not yet taken by a worker
    bool FStop = false;
    std::mutex FLock;
    std::condition_variable FWorkReady;
    std::condition_variable FWorkDone;
    std::vector<std::thread> FWorkers;
};

}  // namespace vopacktool
