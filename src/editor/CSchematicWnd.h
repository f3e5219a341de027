#pragma once
// CSchematicWnd: the editor's schematic window. What the component model reads of it so far.
namespace korvane {

class CWnd;

class CSchematicWnd {
public:
    // Paints a white background; link drawing then greys white and pale-yellow links. Off when the window is
    // created, toggled by the user.
    bool m_whiteBackground = false;
    // The window itself: edit notifications (WM_NOTIFY) go to it. Null while the window does not exist.
    CWnd* m_hWnd = nullptr;
};

} // namespace korvane
