#pragma once
// CInstSettings (type 167, "Settings"): a list of six system values; its Float output delivers the selected one (the
// editor's default zoom, the engine's sample rate, the ASIO host's buffer sizes). Selecting an item triggers the
// output so that consumers read the new value.
#include "model/CListSelectorBase.h"

namespace korvane {

class CInstSettings : public CListSelectorBase {
public:
    CInstSettings(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    float R2L_GetFloat(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;

    void Select(int i) override;
    void UpdateItems() override;
    int GetHeight() override;
    std::string GetEmptyText() override { return "<no devices>"; }

private:
    CSynth* m_pSynth;
};

} // namespace korvane
