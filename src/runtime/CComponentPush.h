#pragma once
// A push that a thread of its own makes into the design without the engine lock: a component's worker (Trigger
// Thread, Note Event) or a MIDI device's thread. Such a push may be inside any component it reaches, waiting there
// for the engine lock, say, while the thread that holds the lock takes that component out of the design. The push
// is under way in its engine's record (CEnginePushes) for the object's lifetime, so that a component taken out
// meanwhile is freed only once it has ended (see SchematicContainer::Destroy), and no push resumes inside a
// component that has gone.
#include <cstdint>

namespace korvane {

class CEnginePushes;

class CComponentPush {
public:
    // Marks a push of the calling thread into the engine as under way, for the object's lifetime.
    explicit CComponentPush(CEnginePushes& pushes);
    ~CComponentPush();
    CComponentPush(const CComponentPush&) = delete;
    CComponentPush& operator=(const CComponentPush&) = delete;

private:
    CEnginePushes& m_pushes;
    std::uint64_t m_ticket;
};

} // namespace korvane
