#pragma once
// A push that a thread of its own makes into the design without the engine lock: a component's worker (Trigger
// Thread, Note Event) or a MIDI device's thread. Such a push may be inside any component it reaches, waiting there
// for the engine lock, say, while the thread that holds the lock takes that component out of the design. A
// component taken out while pushes are under way is therefore destroyed only once they have ended, outside the lock
// (see SchematicContainer::Destroy), so that none of them resumes inside a component that has gone.
#include <cstdint>

namespace korvane {

class CComponentPush {
public:
    // Marks a push of the calling thread as under way, for the object's lifetime.
    CComponentPush();
    ~CComponentPush();
    CComponentPush(const CComponentPush&) = delete;
    CComponentPush& operator=(const CComponentPush&) = delete;

    // A push is under way on some thread.
    static bool AnyUnderWay();
    // A mark that tells the pushes under way now from those that begin later.
    static std::uint64_t Mark();
    // Waits until the pushes under way at the mark have ended, the calling thread's own aside. Never call it while
    // holding the engine lock: a push may be waiting for it.
    static void WaitForPushesBefore(std::uint64_t mark);

private:
    std::uint64_t m_ticket;
};

} // namespace korvane
