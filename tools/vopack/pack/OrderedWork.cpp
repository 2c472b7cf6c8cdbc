/*
 * Runs each item's work on a pool of worker threads, while each finish runs on the adding thread
 * in the order the items were added. FItems holds every item until its finish has run, and FQueue
 * holds the items no worker has taken yet. Both are guarded by FLock; FWorkReady wakes workers and
 * FWorkDone wakes the adder. FHeld counts the bytes of unfinished items against FBudget, and a
 * worker corrects the count once its work reports what it really holds.
 */
#include "pack/OrderedWork.h"

#include <utility>

#include "console/ToolReport.h"

namespace vopacktool {

TOrderedWork::TOrderedWork(int threads, std::int64_t budget)
    : FThreads(threads), FBudget(budget), FMaxItems(16 * static_cast<std::size_t>(threads)) {
    // With one thread no worker starts, and AddHolding runs everything inline.
    if (FThreads > 1)
        for (int i = 0; i < FThreads; ++i) FWorkers.emplace_back([this] { Serve(); });
}

TOrderedWork::~TOrderedWork() {
    {
        const std::lock_guard<std::mutex> hold(FLock);
        // Set under the lock so a worker cannot miss it between its check and its wait; workers
        // then return even if FQueue still holds items.
        FStop = true;
    }
    FWorkReady.notify_all();
    // Only work under way is waited for; unfinished items are destroyed with FItems without their
    // finish.
    for (std::thread& worker : FWorkers) worker.join();
}

void TOrderedWork::Add(std::int64_t bytes, TWork work, TFinish finish) {
    THoldingWork holding;
    if (work) {
        // Plain work reports its declared bytes as what it holds.
        holding = [work = std::move(work), bytes] {
            work();
            return bytes;
        };
    }
    AddHolding(bytes, std::move(holding), std::move(finish));
}

bool TOrderedWork::HasRoom(std::int64_t bytes) const {
    // An empty FItems always has room, so an item larger than the whole budget still proceeds
    // alone. Example: budget 100 and held 80 leave no room for 30.
    return FItems.empty() || (FHeld + bytes <= FBudget && FItems.size() < FMaxItems);
}

void TOrderedWork::AddHolding(std::int64_t most, THoldingWork work, TFinish finish) {
    if (FThreads <= 1) {
        if (work) work();
        finish(std::string());
        return;
    }
    for (;;) {
        // Running ready finishes first frees their bytes before the room check.
        while (FinishFirst(false)) {
        }
        std::unique_lock<std::mutex> hold(FLock);
        if (HasRoom(most)) break;
        // Room comes when the first item finishes, or when a work done holds
        // less than its item counted.
        FWorkDone.wait(hold, [this, most] { return FItems.front()->Done || HasRoom(most); });
    }
    auto item = std::make_unique<TItem>();
    item->Work = std::move(work);
    item->Finish = std::move(finish);
    item->Bytes = most;
    // An item without work counts as done at once and is never queued for a worker.
    item->Done = !item->Work;
    {
        const std::lock_guard<std::mutex> hold(FLock);
        // The item counts as most until its worker sets the real figure.
        FHeld += most;
        if (!item->Done) FQueue.push_back(item.get());
        FItems.push_back(std::move(item));
    }
    FWorkReady.notify_one();
    // An item of no work may finish at once, after those before it.
    while (FinishFirst(false)) {
    }
}

void TOrderedWork::Drain() {
    while (FinishFirst(true)) {
    }
}

bool TOrderedWork::FinishFirst(bool wait) {
    std::unique_ptr<TItem> first;
    {
        std::unique_lock<std::mutex> hold(FLock);
        if (FItems.empty()) return false;
        if (wait) FWorkDone.wait(hold, [this] { return FItems.front()->Done; });
        if (!FItems.front()->Done) return false;
        first = std::move(FItems.front());
        FItems.pop_front();
    }
    // The finish runs without FLock, so a slow finish does not stall workers; its bytes are
    // released only afterwards.
    first->Finish(first->Reports);
    const std::lock_guard<std::mutex> hold(FLock);
    FHeld -= first->Bytes;
    return true;
}

void TOrderedWork::Serve() {
    for (;;) {
        TItem* item = nullptr;
        {
            std::unique_lock<std::mutex> hold(FLock);
            FWorkReady.wait(hold, [this] { return FStop || !FQueue.empty(); });
            if (FStop) return;
            item = FQueue.front();
            FQueue.pop_front();
        }
        std::string reports;
        std::int64_t held = 0;
        {
            // ReportError lines from the work are captured here and handed to the finish, which
            // prints them in order.
            const TCollectedReports collect;
            held = item->Work();
            reports = collect.Text();
        }
        // Releasing the work here frees whatever it captured as soon as it is done, not at finish
        // time.
        item->Work = nullptr;  // what it held goes now
        {
            const std::lock_guard<std::mutex> hold(FLock);
            item->Reports = std::move(reports);
            // Example: declared 4 MiB and returned 1 MiB, so FHeld drops by 3 MiB and a waiting
            // add may find room.
            FHeld += held - item->Bytes;
            item->Bytes = held;
            item->Done = true;
        }
        FWorkDone.notify_all();
    }
}

}  // namespace vopacktool
