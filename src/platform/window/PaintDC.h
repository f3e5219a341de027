#pragma once
// Drawing on a window. CPaintDC is the begin/end paint pair of a WM_PAINT handler: it takes the update rectangle,
// validates it, clips a Graphics to it and, when it ends, shows what was drawn there. CClientDC is a Graphics on the
// whole client area at any time; what it drew is shown when it ends (all of it, or the rectangle it was given). Both draw into the window's back buffer.
#include "platform/graphics/Graphics.h"
#include "platform/window/WindowTypes.h"

#include <memory>

namespace korvane {

class CWnd;

class CClientDC {
public:
    explicit CClientDC(CWnd& window);
    // Shows only the rectangle (client pixels) when it ends.
    CClientDC(CWnd& window, const RECT& shown);
    virtual ~CClientDC();
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;

    graphics::Graphics& GetGraphics() { return *m_graphics; }

protected:
    CWnd& m_window;
    std::unique_ptr<graphics::Graphics> m_graphics;
    RECT m_shown;
};

class CPaintDC : public CClientDC {
public:
    explicit CPaintDC(CWnd& window);

    // The rectangle that needed painting.
    RECT m_rcPaint;
};

} // namespace korvane
