/*
 * Routes mouse messages from a panel through areas and filters to the components that turn them
 * into positions and triggers. A message travels left to right through output 0 of the forwarding
 * components; some receivers mark it handled, and an area then marks it to stop. Areas and
 * positions are pulled the other way, often in answer to a trigger, so state is stored before
 * outputs fire. Mouse Drag and Mouse Capture share the engine's capture owner, and a new drag
 * starts only while there is none. A drag expects a press, then captured moves, then the captured
 * release.
 */
#include "components/gui/MouseComponents.h"

#include "drawing/AreaRules.h"
#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"

namespace korvane {

using graphics::RectF;

namespace {

// The position keepers hold a reference to their entry, not a copy, so these objects must outlive
// every component; a temporary passed to that constructor would dangle.
const MouseComponentNames kArea{"Mouse Area", "Makes an area of a View receive mouse messages. Use this to create "
                                              "hot-spots where you can click and interact"};
const MouseComponentNames kLDown{"Mouse LDown", "Handles left mouse button down messages"};
const MouseComponentNames kLUp{"Mouse LUp", "Handles left mouse button up messages"};
const MouseComponentNames kRDown{"Mouse RDown", "Handles right mouse button down messages"};
const MouseComponentNames kRUp{"Mouse RUp", "Handles right mouse button up messages"};
const MouseComponentNames kLDbl{"Mouse LDbl-click", "Handles left mouse button double-click messages"};
const MouseComponentNames kRDbl{"Mouse RDbl-click", "Handles right mouse button double-click messages"};
const MouseComponentNames kMove{"Mouse Move", "Outputs the mouse position when the pointer passes over a mouse area"};
const MouseComponentNames kDrag{"Mouse Drag",
                                "Outputs the mouse position when dragging (moving the mouse with the left-button down)"};
const MouseComponentNames kDragA{"Mouse DragA", ""};
const MouseComponentNames kOver{"Mouse Over",
                                "Determines whether the mouse pointer is over a defined area. Use this to create "
                                "hot-spots that trigger some event as the mouse enters or leaves them"};
const MouseComponentNames kCapture{
    "Mouse Capture", "Allows you to have all mouse messages sent to a particular mouse area regardless of whether "
                     "they occur within that area.\nYou must ensure that match every start capture with a stop "
                     "capture or the mouse may become locked"};
const MouseComponentNames kBlocker{
    "Mouse Move Blocker", "Blocks non-captured mouse move messages but lets all other gui messages through. These "
                          "mouse messages are the ones that are sent when you move the mouse over a front panel"};

bool Captured(const MouseMessage& message)
{
    return message.m_type == MouseMessage::kLeftUpCaptured || message.m_type == MouseMessage::kMoveCaptured;
}

// Edges included.
bool InsideClosed(const RectF& area, float x, float y)
{
    // With X = 2 and Width = 3, both x = 2 and x = 5 are inside, so two areas that share an edge
    // both accept a point on it.
    return area.X <= x && x <= area.X + area.Width && area.Y <= y && y <= area.Y + area.Height;
}

// Whether a component other than the asker holds the engine's mouse capture.
bool CaptureTaken(CSynth* synth)
{
    // Any owner counts, the asker included; without an engine nothing is taken.
    return synth && synth->m_pCaptureOwner;
}

} // namespace

// ---- Mouse Area ----

void CInstMouseArea::L2R_MouseMessage(int wave, MouseMessage* message, int)
{
    // Captured messages skip the area test, so a drag goes on when the pointer leaves the area.
    // Here m_handled is read before passing on, so m_stop reflects earlier handling; for a plain
    // message it is read afterwards and reflects the components behind output 0.
    if (Captured(*message)) {
        if (message->m_handled)
            message->m_stop = 1;
        m_outputs[0]->L2R_MouseMessage(wave, message);
        return;
    }
    const RectF* area = m_inputs[1]->R2L_GetArea(wave);
    if (!area || !InsideClosed(*area, message->m_x, message->m_y))
        return;
    m_outputs[0]->L2R_MouseMessage(wave, message);
    if (message->m_handled)
        message->m_stop = 1;
}

bool CInstMouseArea::L2R_HitTest(bool operate, int wave, float x, float y, int)
{
    // The components behind output 0 are asked first, and their hit counts even where the point
    // lies outside this area. Without an area the answer is then false.
    if (m_outputs[0]->L2R_HitTest(operate, wave, x, y))
        return true;
    const RectF* area = m_inputs[1]->R2L_GetArea(wave);
    return area && InsideClosed(*area, x, y);
}

int CInstMouseArea::L2R_GetMouseCursor(int wave, int, float x, float y)
{
    // -1 means that nobody behind output 0 wants a cursor; any other answer wins over this area's
    // own.
    const int cursor = m_outputs[0]->L2R_GetMouseCursor(wave, x, y);
    if (cursor != -1)
        return cursor;
    const RectF* area = m_inputs[1]->R2L_GetArea(wave);
    return area && InsideClosed(*area, x, y) ? 0 : -1;
}

std::string CInstMouseArea::GetDisplayName()
{
    return kArea.displayName;
}

std::string CInstMouseArea::GetDescription()
{
    return kArea.description;
}

// ---- Position keepers ----

CInstMousePosition::CInstMousePosition(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                       const MouseComponentNames& names)
    : CInstCustom(synth, parent, type, x, y), m_names(names)
{
}

float CInstMousePosition::R2L_GetFloat(int, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        return m_mouseX;
    case 1:
        return m_mouseY;
    default:
        return 0.0f;
    }
}

int CInstMousePosition::PositionAsInt(int connector)
{
    return static_cast<int>(R2L_GetFloat(0, connector));
}

void CInstMousePosition::Take(float x, float y, std::initializer_list<int> outputs)
{
    // Both coordinates are in place before the first trigger, so a reader that answers output 0 by
    // fetching x and y gets one matching pair. The output indices aren't checked here: callers may
    // list only outputs that the component has.
    m_mouseX = x;
    m_mouseY = y;
    for (int output : outputs)
        m_outputs[output]->L2R_TriggerId(NewUniqueId());
}

CInstMouseButton::CInstMouseButton(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                   const MouseComponentNames& names, int messageType)
    : CInstMousePosition(synth, parent, type, x, y, names), m_messageType(messageType)
{
}

void CInstMouseButton::L2R_MouseMessage(int, MouseMessage* message, int)
{
    // The match is exact: Mouse LUp ignores a captured release unless a component before it, such
    // as Mouse Capture, has turned it into a plain one.
    if (message->m_type != m_messageType)
        return;
    Take(message->m_x, message->m_y, {0, 1, 2});
    message->m_handled = 1;
}

CInstMouseLDown::CInstMouseLDown(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstMouseButton(synth, parent, type, x, y, kLDown, MouseMessage::kLeftDown)
{
}
CInstMouseLUp::CInstMouseLUp(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstMouseButton(synth, parent, type, x, y, kLUp, MouseMessage::kLeftUp)
{
}
CInstMouseRDown::CInstMouseRDown(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstMouseButton(synth, parent, type, x, y, kRDown, MouseMessage::kRightDown)
{
}
CInstMouseRUp::CInstMouseRUp(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstMouseButton(synth, parent, type, x, y, kRUp, MouseMessage::kRightUp)
{
}
CInstMouseLDblClick::CInstMouseLDblClick(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstMouseButton(synth, parent, type, x, y, kLDbl, MouseMessage::kLeftDoubleClick)
{
}
CInstMouseRDblClick::CInstMouseRDblClick(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstMouseButton(synth, parent, type, x, y, kRDbl, MouseMessage::kRightDoubleClick)
{
}

CInstMouseMove::CInstMouseMove(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstMousePosition(synth, parent, type, x, y, kMove)
{
}

void CInstMouseMove::L2R_MouseMessage(int, MouseMessage* message, int)
{
    if (message->m_type == MouseMessage::kMove || message->m_type == MouseMessage::kMoveCaptured)
        Take(message->m_x, message->m_y, {0, 1});
}

// ---- Drags ----

CInstMouseDrag::CInstMouseDrag(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstMousePosition(synth, parent, type, x, y, kDrag)
{
}

void CInstMouseDrag::L2R_MouseMessage(int, MouseMessage* message, int)
{
    CSynth* synth = GetSynth();
    switch (message->m_type) {
    case MouseMessage::kLeftDown:
        // Only one drag can run at a time: where two Mouse Drags receive the same press, the first
        // becomes the owner and the second returns here, leaving the message untouched.
        if (m_dragging || CaptureTaken(synth))
            return;
        message->m_handled = 1;
        m_mouseX = message->m_x;
        m_mouseY = message->m_y;
        if (synth) {
            synth->CaptureMouse();
            synth->m_pCaptureOwner = this;
        }
        m_dragSource = message->m_pSource;
        m_inputs[0]->R2L_SetCapture(NewUniqueId());
        // Set before Take, because output 2 reads this flag and must already answer true when its
        // trigger arrives.
        m_dragging = 1;
        Take(m_mouseX, m_mouseY, {0, 1, 2, 3});
        break;
    case MouseMessage::kMoveCaptured:
        // The source kept at the press is what lets moves through; after the release it is null
        // and they are ignored.
        if (!m_dragSource)
            return;
        message->m_handled = 1;
        // Output 2 is left out because the dragging state doesn't change during a move.
        Take(message->m_x, message->m_y, {0, 1, 3});
        break;
    case MouseMessage::kLeftUpCaptured:
        if (synth) {
            // Clearing the owner is what allows the next press to start a drag.
            synth->m_pCaptureOwner = nullptr;
            synth->ReleaseMouseCapture();
        }
        m_dragSource = nullptr;
        m_inputs[0]->R2L_ReleaseCapture(NewUniqueId());
        m_dragging = 0;
        // The release's own coordinates aren't used: after a last move to (40, 25), a release at
        // (43, 26) leaves the position at (40, 25), so outputs 0 and 1 have nothing new to report.
        // m_dragging is already 0, so output 2 reads false.
        Take(m_mouseX, m_mouseY, {2, 3});
        break;
    default:
        break;
    }
}

bool CInstMouseDrag::R2L_GetBoolean(int, int connector)
{
    return ConnectorIndex(connector) == 2 && m_dragging;
}

CInstMouseDragA::CInstMouseDragA(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstMousePosition(synth, parent, type, x, y, kDragA)
{
}

void CInstMouseDragA::L2R_MouseMessage(int, MouseMessage* message, int)
{
    CSynth* synth = GetSynth();
    switch (message->m_type) {
    case MouseMessage::kLeftDown:
        // The order of receivers matters. If a Mouse Drag took the press first, the engine has an
        // owner and this component stays out; if this one comes first, it sets no owner and
        // doesn't mark the press handled, so a Mouse Drag can still start from it.
        if (CaptureTaken(synth))
            return;
        if (synth)
            synth->CaptureMouse();
        m_dragSource = message->m_pSource;
        break;
    case MouseMessage::kMoveCaptured:
        if (!m_dragSource)
            return;
        // The untransformed pair is used instead of m_x and m_y, so the position doesn't depend on
        // transforms applied on the way. The invalidation follows the triggers, when the new
        // position is already stored.
        Take(message->m_untransformedX, message->m_untransformedY, {0, 1});
        m_inputs[0]->R2L_Invalidate(NewUniqueId());
        break;
    case MouseMessage::kLeftUpCaptured:
        m_dragSource = nullptr;
        break;
    default:
        break;
    }
}

// ---- Mouse Over ----

void CInstMouseOver::L2R_MouseMessage(int, MouseMessage* message, int)
{
    if (message->m_type != MouseMessage::kMove && message->m_type != MouseMessage::kMoveCaptured)
        return;
    if (CSynth* synth = GetSynth())
        synth->CaptureMouse();
    const RectF* area = m_inputs[1]->R2L_GetArea(NewUniqueId());
    // Without an area the last state stands and nothing is triggered.
    if (!area)
        return;
    const std::uint8_t over = AreaContainsPoint(*area, message->m_x, message->m_y) ? 1 : 0;
    // Only a change is reported. For an area from x = 0 with width 10, moves at 8, 9 and 10 give
    // 1, 1 and 0, starting from 0: the first and the third trigger, the second doesn't.
    if (over == m_over)
        return;
    m_over = over;
    m_outputs[0]->L2R_TriggerId(NewUniqueId());
}

bool CInstMouseOver::R2L_GetBoolean(int, int)
{
    return m_over != 0;
}

std::string CInstMouseOver::GetDisplayName()
{
    return kOver.displayName;
}

std::string CInstMouseOver::GetDescription()
{
    return kOver.description;
}

// ---- Mouse Capture ----

void CInstMouseCapture::L2R_TriggerId(int wave, int connector)
{
    // A wave that arrives over several links acts once. The number is kept whichever input it came
    // to, so a wave that reaches both Start and Stop obeys only the first to arrive.
    if (wave == m_lastId)
        return;
    m_lastId = wave;
    CSynth* synth = GetSynth();
    switch (ConnectorIndex(connector)) {
    case 1:
        m_capturing = 1;
        if (synth) {
            synth->CaptureMouse();
            // Ownership is taken without asking for a present owner; while it is held, Mouse Drag
            // and Mouse DragA refuse new presses.
            synth->m_pCaptureOwner = this;
        }
        m_inputs[0]->R2L_SetCapture(NewUniqueId());
        break;
    case 2:
        if (synth) {
            synth->ReleaseMouseCapture();
            synth->m_pCaptureOwner = nullptr;
        }
        m_inputs[0]->R2L_ReleaseCapture(NewUniqueId());
        // Cleared last, so a captured message that came in during the calls above would still be
        // turned into a plain one.
        m_capturing = 0;
        break;
    default:
        break;
    }
}

void CInstMouseCapture::L2R_MouseMessage(int wave, MouseMessage* message, int)
{
    // The type is changed in the shared message, not in a copy, so the sender also sees the plain
    // type after the call returns. Behind this component a Mouse LUp now answers the release,
    // while a Mouse Drag, which follows captured types only, doesn't.
    if (m_capturing) {
        if (message->m_type == MouseMessage::kMoveCaptured)
            message->m_type = MouseMessage::kMove;
        else if (message->m_type == MouseMessage::kLeftUpCaptured)
            message->m_type = MouseMessage::kLeftUp;
    }
    m_outputs[0]->L2R_MouseMessage(wave, message);
}

std::string CInstMouseCapture::GetDisplayName()
{
    return kCapture.displayName;
}

std::string CInstMouseCapture::GetDescription()
{
    return kCapture.description;
}

// ---- Mouse Move Blocker ----

void CInstMouseMoveBlocker::L2R_MouseMessage(int wave, MouseMessage* message, int connector)
{
    // Captured moves have their own type and pass, so a drag behind the blocker keeps following
    // the pointer.
    if (message->m_type != MouseMessage::kMove)
        CGuiForwardBase::L2R_MouseMessage(wave, message, connector);
}

std::string CInstMouseMoveBlocker::GetDisplayName()
{
    return kBlocker.displayName;
}

std::string CInstMouseMoveBlocker::GetDescription()
{
    return kBlocker.description;
}

} // namespace korvane
