#pragma once
// CInstPolyDisplay: "Poly Display" passes its Poly input through unchanged and, inside the generated per-sample
// code, records the input's four lanes sample by sample into a capture buffer of 2048 slots: slots 0 to 2047 fill in
// order and later samples overwrite slot 2047. When a sound process that ran the code goes away it publishes the
// first lane as a 2048-value graph on output 1 and asks for a repaint; its block shows the first 100 samples.
#include "components/gui/CPolyDisplayBase.h"
#include "runtime/CFloatBuffer.h"

#include <memory>
#include <vector>

namespace korvane {

class CInstPolyDisplay : public CPolyDisplayBase {
public:
    static constexpr int kSlots = 2048;
    // The counter grows by 4 per sample while it is at most this: 4 x 2046, so that it stops at slot 2047.
    static constexpr int kCounterLimit = 4 * (kSlots - 2);

    struct alignas(16) Slot {
        float lanes[4];
    };

    CInstPolyDisplay(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstPolyDisplay() override;
    // Leaves the sound processes it registered with.
    void LeaveEngine() override;

    // Once per wave: the capture restarts, the inputs initialise, and the component becomes an owner of the process.
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    void OnSoundProcessGone(CSoundProcess* process) override;
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    std::string GetDisplayName() override { return "Poly Display"; }

    // The stage 1 text for the buffer's and the counter's addresses.
    static std::string CaptureText(const void* buffer, const void* counter);

    std::unique_ptr<Slot[]> m_buffer;
    std::int32_t m_counter = 0;
    std::unique_ptr<CFloatBuffer> m_graph;

private:
    std::vector<CSoundProcess*> m_processes;
};

} // namespace korvane
