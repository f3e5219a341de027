#pragma once
// The one lock that all audio engines of the process share, and the list of the engines that exist.
// The lock serialises running generated code, rebuilding it, changing voice state, and the assemblers (whose working
// state is process-wide). A thread that holds it may take it again; it releases it once per take.
#include <cstdint>
#include <functional>
#include <vector>

namespace korvane {

class CSynth;

void LockEngine();
void UnlockEngine();
// Takes the lock when it becomes free within the time; answers whether it did.
bool TryLockEngineFor(std::uint32_t ms);

// Holds the engine lock for its lifetime.
class CEngineLock {
public:
    CEngineLock() { LockEngine(); }
    ~CEngineLock() { UnlockEngine(); }
    CEngineLock(const CEngineLock&) = delete;
    CEngineLock& operator=(const CEngineLock&) = delete;
};

// The calling thread holds the engine lock.
bool EngineLockHeldHere();

// Runs the task once the calling thread no longer holds the engine lock: at once when it holds none, else right after
// its outermost hold ends (tasks in the order given). What must wait for another thread (joining a component's
// threads, and so destroying such a component) goes through here, so that no thread waits while holding the lock.
// What a task throws is reported (ShowMessage) and the next task runs.
void AfterEngineUnlock(std::function<void()> task);

// A device render (a sound-card callback) takes the lock through this: it answers false, without the lock, as soon as
// a device start or stop is pending, so that a start or stop that holds the lock and waits for the driver's callback
// to end never waits on a render that waits for the lock.
bool LockEngineForRender();

// Holds the engine lock for a device render when LockEngineForRender gets it.
class CRenderLock {
public:
    CRenderLock() : m_held(LockEngineForRender()) {}
    ~CRenderLock()
    {
        if (m_held)
            UnlockEngine();
    }
    CRenderLock(const CRenderLock&) = delete;
    CRenderLock& operator=(const CRenderLock&) = delete;
    bool Held() const { return m_held; }

private:
    bool m_held;
};

// While one exists, device renders that wait for the lock give up. Held around every driver start and stop.
class CDeviceChangeScope {
public:
    CDeviceChangeScope();
    ~CDeviceChangeScope();
    CDeviceChangeScope(const CDeviceChangeScope&) = delete;
    CDeviceChangeScope& operator=(const CDeviceChangeScope&) = delete;
};

// Marks the calling thread, for its lifetime, as running an engine block: the audio thread's pass over the per-sample
// code and what the engine calls around it. What would wait on that thread (the event script's sleep) does not.
// Marks nest.
class CEngineBlockMark {
public:
    CEngineBlockMark();
    ~CEngineBlockMark();
    CEngineBlockMark(const CEngineBlockMark&) = delete;
    CEngineBlockMark& operator=(const CEngineBlockMark&) = delete;
};

// The calling thread runs an engine block.
bool IsInEngineBlock();

// Engine list: the engine root's constructor adds itself, its destructor removes itself. RemoveEngine removes every
// occurrence and answers true when the list has become empty (the moment to release the class-wide shared code).
// The list has a guard of its own, so engines built on different threads never race on it.
void AddEngine(CSynth* engine);
bool RemoveEngine(CSynth* engine);
std::vector<CSynth*> GetEngines();

} // namespace korvane
