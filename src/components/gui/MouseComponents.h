#pragma once
// The mouse components: Mouse Area passes the panel's mouse messages on inside its area; the button family, Move,
// Drag and DragA turn them into positions and triggers; Mouse Over tells whether the pointer is over an area; Mouse
// Capture sends every message to its area while it captures; Mouse Move Blocker drops plain moves. None of them
// stores anything.
#include "components/gui/CGuiForwardBase.h"

#include <cstdint>

namespace korvane {

struct MouseMessage;

// The fixed texts of a mouse component.
struct MouseComponentNames {
    const char* displayName;
    const char* description;
};

class CInstMouseArea : public CGuiForwardBase {
public:
    using CGuiForwardBase::CGuiForwardBase;

    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    bool L2R_HitTest(bool operate, int wave, float x, float y, int connector) override;
    // A point inside the area wants the pointing cursor (0).
    int L2R_GetMouseCursor(int wave, int connector, float x, float y) override;
    std::string GetDisplayName() override;
    std::string GetDescription() override;
};

// A component that keeps the position of the last message it took: outputs 0 and 1.
class CInstMousePosition : public CInstCustom {
public:
    CInstMousePosition(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                       const MouseComponentNames& names);

    float R2L_GetFloat(int wave, int connector) override;
    std::string GetDisplayName() override { return m_names.displayName; }
    std::string GetDescription() override { return m_names.description; }

    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;

protected:
    // Keeps the position and triggers the outputs given, in order, each with a new wave.
    void Take(float x, float y, std::initializer_list<int> outputs);
    // The position truncated toward zero (Move, Drag, DragA).
    int PositionAsInt(int connector);

private:
    const MouseComponentNames& m_names;
};

// Mouse LDown, LUp, RDown, RUp, LDbl-click and RDbl-click: each reacts to one message type.
class CInstMouseButton : public CInstMousePosition {
public:
    CInstMouseButton(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                     const MouseComponentNames& names, int messageType);

    // On its type: keeps the position, triggers outputs 0, 1 and 2 and marks the message handled.
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;

private:
    int m_messageType;
};

class CInstMouseLDown : public CInstMouseButton {
public:
    CInstMouseLDown(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};
class CInstMouseLUp : public CInstMouseButton {
public:
    CInstMouseLUp(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};
class CInstMouseRDown : public CInstMouseButton {
public:
    CInstMouseRDown(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};
class CInstMouseRUp : public CInstMouseButton {
public:
    CInstMouseRUp(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};
class CInstMouseLDblClick : public CInstMouseButton {
public:
    CInstMouseLDblClick(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};
class CInstMouseRDblClick : public CInstMouseButton {
public:
    CInstMouseRDblClick(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// Moves, captured or not: keeps the position and triggers outputs 0 and 1; never marks the message handled.
class CInstMouseMove : public CInstMousePosition {
public:
    CInstMouseMove(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    int R2L_GetInt(int, int connector) override { return PositionAsInt(connector); }
};

// A drag: a press starts it (window capture, engine capture owner, capture marks on the links above), captured
// moves follow it, the captured release ends it.
class CInstMouseDrag : public CInstMousePosition {
public:
    CInstMouseDrag(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    int R2L_GetInt(int, int connector) override { return PositionAsInt(connector); }
    bool R2L_GetBoolean(int wave, int connector) override;

    std::uint8_t m_dragging = 0;
    CInstCustom* m_dragSource = nullptr;
};

// An absolute drag: the panel position of captured moves, while another component holds the link marks.
class CInstMouseDragA : public CInstMousePosition {
public:
    CInstMouseDragA(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    int R2L_GetInt(int, int connector) override { return PositionAsInt(connector); }

    CInstCustom* m_dragSource = nullptr;
};

// Whether the pointer is over the area of input 1 (right and bottom edges outside); the messages go no further.
class CInstMouseOver : public CGuiForwardBase {
public:
    using CGuiForwardBase::CGuiForwardBase;

    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    bool R2L_GetBoolean(int wave, int connector) override;
    std::string GetDisplayName() override;
    std::string GetDescription() override;

    std::uint8_t m_over = 0;
};

// While capturing (from a Start trigger to a Stop trigger) captured moves and releases become plain ones in the
// message itself, so that the components below take them as if the pointer were inside their areas.
class CInstMouseCapture : public CInstCustom {
public:
    using CInstCustom::CInstCustom;

    void L2R_TriggerId(int wave, int connector) override;
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    std::string GetDisplayName() override;
    std::string GetDescription() override;

    int m_lastId = -1;
    std::uint8_t m_capturing = 0;
};

// Drops plain moves; everything else passes as through the forwarding base.
class CInstMouseMoveBlocker : public CGuiForwardBase {
public:
    using CGuiForwardBase::CGuiForwardBase;

    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    std::string GetDisplayName() override;
    std::string GetDescription() override;
};

} // namespace korvane
