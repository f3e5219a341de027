#pragma once
// ProgressCounter: measures a long save or load in steps of one component and lets the user cancel it. While it
// exists it is registered with the engine root, where every component's LoadBin and SaveBin find it.
#include <cstdint>

namespace korvane {

class CSynth;

class ProgressCounter {
public:
    // Registers with the engine root; total is the number of steps.
    ProgressCounter(CSynth* synth, int total);
    ~ProgressCounter();
    ProgressCounter(const ProgressCounter&) = delete;
    ProgressCounter& operator=(const ProgressCounter&) = delete;

    // One step: the position advances up to the total.
    void Step();
    void Complete() { m_position = m_total; }
    // Once set, every further save and load step returns at once.
    void Cancel() { m_cancelled = true; }
    bool IsCancelled() const { return m_cancelled; }
    int GetPosition() const { return m_position; }
    int GetTotal() const { return m_total; }

private:
    int m_position = 0;
    int m_total;
    bool m_cancelled = false;
    CSynth* m_pSynth;
};

} // namespace korvane
