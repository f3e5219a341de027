#pragma once
// CSchematicModifier: the schematic window's editing controller. So far the engine it shows, the path of modules
// from the root module down to the module on screen, and the navigation strip that mirrors that path.
#include <vector>

namespace korvane {

class CInstModule;
class CSynth;
class NavigatorStrip;

class CSchematicModifier {
public:
    CSchematicModifier() = default;
    // Detaches the navigation strip, which is left with an empty path.
    ~CSchematicModifier();
    CSchematicModifier(const CSchematicModifier&) = delete;
    CSchematicModifier& operator=(const CSchematicModifier&) = delete;

    // Stores the engine and rebuilds the path; the navigator gets the path at position 0.
    void SetSynth(CSynth* synth);
    CSynth* GetSynth() const { return m_pSynth; }

    // Links the strip both ways, detaching the one attached before, and gives it the path at the first position
    // that holds the module on screen (0 when none). Null detaches.
    void AttachNavigator(NavigatorStrip* strip);
    NavigatorStrip* GetNavigator() const { return m_pNavigator; }
    // The navigator repaints its current cell, or with keepPosition all its cells. Nothing without one.
    void Redraw(bool keepPosition);

    // The modules from the root module (index 0) down to the engine's current module; empty without an engine.
    const std::vector<CInstModule*>& GetPath() const { return m_path; }
    // Walks from the current module up to the root; the navigator gets the path at its last position.
    void RebuildPath();

private:
    CSynth* m_pSynth = nullptr;
    NavigatorStrip* m_pNavigator = nullptr;
    std::vector<CInstModule*> m_path;
};

} // namespace korvane
