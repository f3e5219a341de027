#pragma once
// ProgressCounter: measures a long save or load of a schematic in steps of one component and lets the user cancel
// it. While it exists it is registered with the engine root, where every component's and module's LoadBin and
// SaveBin and the container's load find it: they advance it by one step and stop at once when it is cancelled.
// Each step lets the thread's pending window messages run, so that a progress dialog's Cancel button works in
// the middle of the operation; an attached progress bar follows the position.
#include <cstdint>

namespace korvane {

class CSynth;
class CWnd;

class ProgressCounter {
public:
    // Registers with the engine root. A total of 0 or below is counted from the engine's schematic: its modules
    // and primitives, those inside attached modules included.
    ProgressCounter(CSynth* synth, int total);
    ~ProgressCounter();
    ProgressCounter(const ProgressCounter&) = delete;
    ProgressCounter& operator=(const ProgressCounter&) = delete;

    // Remembers the bar and sets its range (0 to the total) and position (0).
    void AttachBar(CWnd* bar);
    // One step: the position advances up to the total, pending window messages run, the bar follows.
    void Step();
    // The position becomes the total; the bar follows.
    void Complete();
    // Once set, every further save and load step returns at once.
    void Cancel() { m_cancelled = true; }
    bool IsCancelled() const { return m_cancelled; }
    int GetPosition() const { return m_position; }
    int GetTotal() const { return m_total; }

private:
    void ShowPosition();

    int m_position = 0;
    int m_total;
    bool m_cancelled = false;
    CSynth* m_pSynth;
    CWnd* m_pBar = nullptr;
};

// True when the engine root has a progress counter and it was cancelled.
bool IsProgressCancelled(CSynth* synth);

} // namespace korvane
