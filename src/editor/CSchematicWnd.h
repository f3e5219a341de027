#pragma once
// CSchematicWnd: the window that shows one module of an engine. So far the front-panel side of it: the engine's
// repaint requests. Editing (selection, links, undo) comes with the editing controller.
#include "platform/window/CWnd.h"

namespace korvane {

class CInstCustom;
class CSynth;

class CSchematicWnd : public CWnd {
public:
    CSchematicWnd() = default;
    ~CSchematicWnd() override = default;

    const char* GetRuntimeClassName() const override { return "CSchematicWnd"; }

    // ---- Engine requests (the engine's InvalidateArea and RedrawPendingViews) ----
    // The whole client area.
    void Repaint();
    // The component's block grown by a quarter grid unit on every side and by a further half unit in width. Nothing
    // for a null component.
    void RedrawComponentView(CInstCustom* component);
    // The client rectangle grown by max(1, zoom / 8) pixels on every side and cut to the component's block (the
    // whole rectangle without a component); an empty cut draws nothing.
    void RedrawComponentViewRect(CInstCustom* component, const RECT& rect);

    // Paints a white background; link drawing then greys white and pale-yellow links. Off when the window is
    // created, toggled by the user.
    bool m_whiteBackground = false;

private:
    // The component's block in client pixels at the zoom and view origin of the module that shows it.
    static RECT BlockRect(CInstCustom& component, float grow, float widen);
};

} // namespace korvane
