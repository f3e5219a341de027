#pragma once
// CSchematicModifier: the schematic window's editing controller. So far what front-panel mode asks of it: the
// engine it shows.
namespace korvane {

class CSynth;

class CSchematicModifier {
public:
    void SetSynth(CSynth* synth) { m_pSynth = synth; }
    CSynth* GetSynth() const { return m_pSynth; }

private:
    CSynth* m_pSynth = nullptr;
};

} // namespace korvane
