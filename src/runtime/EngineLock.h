#pragma once
// The one lock that all audio engines of the process share, and the list of the engines that exist.
// The lock serialises running generated code, rebuilding it, changing voice state, and the assemblers (whose working
// state is process-wide). A thread that holds it may take it again; it releases it once per take.
#include <vector>

namespace korvane {

class CSynth;

void LockEngine();
void UnlockEngine();

// Holds the engine lock for its lifetime.
class CEngineLock {
public:
    CEngineLock() { LockEngine(); }
    ~CEngineLock() { UnlockEngine(); }
    CEngineLock(const CEngineLock&) = delete;
    CEngineLock& operator=(const CEngineLock&) = delete;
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
