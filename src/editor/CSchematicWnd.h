#pragma once
// CSchematicWnd: the editor's schematic window. What the component model reads of it so far.
namespace korvane {

class CSchematicWnd {
public:
    // Paints a white background; link drawing then greys white and pale-yellow links. Off when the window is
    // created, toggled by the user.
    bool m_whiteBackground = false;
};

} // namespace korvane
