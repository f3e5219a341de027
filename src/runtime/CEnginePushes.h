#pragma once
// The pushes that threads of their own make into one engine's design without the engine lock (see CComponentPush),
// and the frees of the components taken out of that design while such pushes were under way.
//
// A push may be inside any component of its engine, waiting there for the engine lock, say, while the thread that
// holds the lock takes that component out. The component leaves the engine at once; only its free (joining its
// stopped threads, releasing its memory) waits until the pushes under way when it left have ended. The engine's
// reaper thread runs those frees, so the thread that deletes never waits for a push: not inside a push of its own,
// not for a push of another engine, and never for itself.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane {

class CEnginePushes {
public:
    CEnginePushes() = default;
    // Waits until every push under way has ended and every free handed over has run, then ends the reaper.
    ~CEnginePushes();
    CEnginePushes(const CEnginePushes&) = delete;
    CEnginePushes& operator=(const CEnginePushes&) = delete;

    // A push of the calling thread begins; it ends with the ticket answered (CComponentPush does both).
    std::uint64_t Begin();
    void End(std::uint64_t ticket);
    // A push of this engine is under way on some thread (the calling thread's own among them).
    bool AnyUnderWay() const;
    // The calling thread is inside a push of any engine.
    static bool InPushHere();

    // The reaper runs the free once every push under way now has ended: the free joins threads and releases memory
    // and touches nothing that another thread reaches. What a free throws is reported, and the reaper goes on.
    void FreeAfterPushes(std::function<void()> free);
    // Waits until every free handed over so far has run. Never while holding the engine lock, nor inside a push of
    // this engine: a push under way may wait for either.
    void WaitForFrees();

private:
    struct Pending {
        std::uint64_t mark;
        std::function<void()> free;
    };
    // The reaper thread's body.
    void Reap();
    // Under the guard: no push that began before the mark is under way.
    bool EndedBefore(std::uint64_t mark) const;

    mutable std::mutex m_guard;
    std::condition_variable m_changed;
    std::uint64_t m_nextTicket = 0;
    std::vector<std::uint64_t> m_underWay;
    std::deque<Pending> m_pending;
    bool m_freeing = false;
    bool m_closing = false;
    // Started with the first free handed over.
    std::thread m_reaper;
};

} // namespace korvane
