#pragma once
// CInstEnvelope: "Envelope" keeps a copy of the last graph it was triggered with and draws its first quarter as a
// small trace on its block: 80 grid units wide, -1 to +1 over 6 grid units.
#include "model/CInstCustom.h"
#include "runtime/CFloatBuffer.h"

#include <memory>

namespace korvane {

class CInstEnvelope : public CInstCustom {
public:
    CInstEnvelope(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // The ordinary block, then the trace of the stored copy (points whose pixels are not finite are left out).
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    // Input 0's graph replaces the stored copy; nothing is repainted.
    void L2R_TriggerId(int wave, int connector) override;
    std::string GetDisplayName() override { return "Envelope"; }

    std::unique_ptr<CFloatBuffer> m_graph;
};

} // namespace korvane
