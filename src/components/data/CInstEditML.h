#pragma once
// CInstEditML: the Multi-line Edit component. It keeps a text, saved with the schematic, that a push at its input
// replaces and that its edit window (a CWndEditML in the engine's schematic window) changes; each change typed
// there pushes the output. The window stands over the block at ((x + 2)·z − scroll, (y + 2)·z − scroll), 32·z by
// 38·z; it moves with the block, and is 32·z by 28·z once the block is placed anew.
#include "components/data/CInstNamed.h"
#include "components/data/CWndEditML.h"

#include <memory>
#include <string>

namespace korvane {

class CInstEditML : public CInstNamed {
public:
    // The window's rectangle in its parent's pixels.
    struct Placement {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    CInstEditML(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstEditML() override;
    // Its edit window goes.
    void LeaveEngine() override;

    void AttachToWindow(SchematicWindow* window, float zoom, float scrollX, float scrollY) override;
    void DetachFromWindow() override;
    void SetPosition(int x, int y, int z) override;
    void MoveBy(int dx, int dy, int z) override;
    void L2R_TriggerId(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    // The window's text changed: it becomes the component's text and the output is pushed.
    void OnTextChanged(const std::string& text);

    const std::string& GetText() const { return m_text; }
    // Whether the window stands over the block, and where.
    bool IsShown() const { return m_shown; }
    const Placement& GetPlacement() const { return m_placement; }
    // The edit window while it exists (the engine has a schematic window), else null.
    CWndEditML* GetEditWindow() const { return m_editWnd.get(); }

private:
    // The window takes the placement (and is repainted).
    void PlaceWindow();

    std::unique_ptr<CWndEditML> m_editWnd;
    std::string m_text;
    bool m_shown = false;
    Placement m_placement;
};

} // namespace korvane
