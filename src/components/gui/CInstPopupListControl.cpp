/*
 * Keeps one chosen text from a comma-separated list and lets the user change it through a popup
 * window. The List input fills the items; a left press in the area sets up and opens the popup,
 * and its closing comes back through OnPopupClosed, which stores the text and fires the outputs.
 * The choice is held as text, and its index is looked up on request, so it survives a reordered
 * list. The mouse capture is taken before the popup opens and released when it closes.
 */
#include "components/gui/CInstPopupListControl.h"

#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/Archive.h"
#include "platform/SplitText.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>

namespace korvane {

namespace {
// Input 0 is the View chain and input 5, kListInput, is declared in the class. kInputCount is the
// highest index plus one, so one size check covers every input used.
constexpr int kAreaInput = 1;
constexpr int kFontInput = 2;
constexpr int kTextInput = 3;
constexpr int kBackInput = 4;
constexpr int kRowsInput = 6;
constexpr int kSetInput = 7;
constexpr int kInputCount = 8;
} // namespace

CInstPopupListControl::CInstPopupListControl(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                             int y)
    : CGuiForwardBase(synth, parent, type, x, y)
{
}

CInstPopupListControl::~CInstPopupListControl()
{
    LeaveEngineOnce();
}

void CInstPopupListControl::LeaveEngine()
{
    // The popup was built with a pointer to this component, so its window must not outlive it.
    if (m_popup.IsCreated())
        m_popup.DestroyWindow();
    CGuiForwardBase::LeaveEngine();
}

bool CInstPopupListControl::AreaContains(float x, float y)
{
    if (m_inputs.GetSize() <= kAreaInput)
        return false;
    // A missing area contains no point. An area at X 10 with Width 20 takes in 10 and 30 alike.
    const graphics::RectF* area = m_inputs[kAreaInput]->R2L_GetArea(NewUniqueId());
    return area && x >= area->X && x <= area->X + area->Width && y >= area->Y && y <= area->Y + area->Height;
}

void CInstPopupListControl::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY,
                                     float scale, int connector, void* drawContext, graphics::RectF* area)
{
    if (m_inputs.GetSize() < kInputCount || !graphics)
        return;
    const graphics::RectF* box = m_inputs[kAreaInput]->R2L_GetArea(wave);
    if (!box)
        return;
    const float s = scale;
    // Turns grid units into pixels relative to the origin, which is subtracted; the Module GUI
    // passes it negated when it draws straight to the screen.
    const float x = box->X * s - originX, y = box->Y * s - originY, w = box->Width * s, h = box->Height * s;
    std::string face = "Arial";
    int style = graphics::FontStyleRegular;
    // A linked font gives only its face and style; its size is ignored.
    if (m_inputs[kFontInput]->GetLinkCount() > 0) {
        if (const graphics::Font* linked = m_inputs[kFontInput]->R2L_GetFont(wave, 1.0f)) {
            face = linked->GetFamily().GetFamilyName();
            style = linked->GetStyle();
        }
    }
    // The size follows the box, less half a grid unit: a Height of 10 at scale 2 gives 20 - 1 = 19
    // pixels. The floor of 1 keeps a flat box from asking for a zero or negative size.
    const graphics::Font font(face, std::max(h - 0.5f * s, 1.0f), style, graphics::UnitPixel);
    const Colour colour =
        m_inputs[kTextInput]->GetLinkCount() > 0 ? m_inputs[kTextInput]->R2L_GetColor(wave) : 0xFF000000;
    graphics::StringFormat format;
    format.SetAlignment(graphics::StringAlignmentNear);
    format.SetLineAlignment(graphics::StringAlignmentCenter);
    const graphics::SolidBrush brush(colour);
    graphics->DrawString(m_selectedText, &font, graphics::RectF{x, y + 0.125f * s, w, h - 0.125f * s}, &format,
                         &brush);
    // Comes after the text, so what the base draws lands on top of it.
    CGuiForwardBase::L2R_Draw(wave, graphics, originX, originY, scale, connector, drawContext, area);
}

void CInstPopupListControl::L2R_MouseMessage(int wave, MouseMessage* message, int connector)
{
    CSynth* synth = GetSynth();
    // While some component owns the capture, the press is left to the base. AreaContains also
    // proves that input 0 exists, since it needs at least two inputs.
    if (message && message->m_type == MouseMessage::kLeftDown && !(synth && synth->m_pCaptureOwner) &&
        AreaContains(message->m_x, message->m_y)) {
        message->m_handled = 1;
        // The panel's capture first, so that the popup, which captures the mouse as it opens, holds it last.
        m_inputs[0]->R2L_SetCapture(NewUniqueId());
        OpenPopup();
        return;
    }
    CGuiForwardBase::L2R_MouseMessage(wave, message, connector);
}

bool CInstPopupListControl::L2R_HitTest(bool operate, int wave, float x, float y, int connector)
{
    // The base is asked first on every call; the area counts only if the base reports no hit, and
    // whatever operate says.
    return CGuiForwardBase::L2R_HitTest(operate, wave, x, y, connector) || AreaContains(x, y);
}

std::string CInstPopupListControl::R2L_GetString(int, int connector, void*)
{
    // The low 16 bits of connector are the output's index: 1 gives the text here, 2 the index in
    // R2L_GetInt.
    return (connector & 0xFFFF) == 1 ? m_selectedText : std::string();
}

int CInstPopupListControl::R2L_GetInt(int, int connector)
{
    if ((connector & 0xFFFF) != 2)
        return 0;
    // Finds the first match, so with the items a, b, a the choice a always reports 0. A text that
    // is not in the list reports 0 too, the same as the first item.
    const auto found = std::find(m_items.begin(), m_items.end(), m_selectedText);
    return found == m_items.end() ? 0 : static_cast<int>(found - m_items.begin());
}

void CInstPopupListControl::L2R_TriggerId(int, int connector)
{
    if (m_inputs.GetSize() < kInputCount)
        return;
    const int input = connector & 0xFFFF;
    if (input == kListInput) {
        UpdateList();
    } else if (input == kSetInput && m_inputs[kSetInput]->GetLinkCount() > 0) {
        const int index = m_inputs[kSetInput]->R2L_GetInt(NewUniqueId());
        // An index outside the list leaves the selection as it was. A valid one also moves the
        // popup's hot row, and no output fires.
        if (index >= 0 && index < static_cast<int>(m_items.size())) {
            m_selectedText = m_items[static_cast<std::size_t>(index)];
            m_popup.m_hot = index;
        }
    }
}

void CInstPopupListControl::UpdateList()
{
    CStringArray pieces;
    SplitText(m_inputs[kListInput]->R2L_GetString(NewUniqueId()), pieces, ",");
    m_items = pieces.Items();
    // The popup holds its own copy of the items, so both lists must change together or it would
    // offer rows the control no longer has.
    m_popup.m_items = m_items;
    // With b selected, a new list a,c selects a; an empty list clears the text.
    if (std::find(m_items.begin(), m_items.end(), m_selectedText) == m_items.end())
        m_selectedText = m_items.empty() ? std::string() : m_items.front();
}

void CInstPopupListControl::OpenPopup()
{
    CSynth* synth = GetSynth();
    if (!synth || m_inputs.GetSize() < kInputCount || m_popup.IsCreated())
        return;
    const graphics::RectF* area = m_inputs[kAreaInput]->R2L_GetArea(NewUniqueId());
    CWnd* window = synth->GetEditorWindow();
    if (!area || !window)
        return;
    // Works on copies, because R2L_GetWndArea overwrites its arguments with window pixels and the
    // area belongs to the input.
    float x = area->X, y = area->Y, w = area->Width, h = area->Height;
    if (!m_inputs[0]->R2L_GetWndArea(NewUniqueId(), x, y, w, h))
        return;
    const graphics::Font* font = m_inputs[kFontInput]->GetLinkCount() > 0
                                     ? m_inputs[kFontInput]->R2L_GetFont(NewUniqueId(), 1.0f)
                                     : nullptr;
    const bool textLinked = m_inputs[kTextInput]->GetLinkCount() > 0;
    const bool backLinked = m_inputs[kBackInput]->GetLinkCount() > 0;
    // Unlinked colours fall back to black text on white.
    m_popup.m_textColour = textLinked ? ColourToColorRef(m_inputs[kTextInput]->R2L_GetColor(NewUniqueId())) : 0;
    m_popup.m_background =
        backLinked ? ColourToColorRef(m_inputs[kBackInput]->R2L_GetColor(NewUniqueId())) : 0xFFFFFF;
    // Eight rows when unlinked; a linked value below 2 gives one row. The input is asked twice, so
    // the max below also covers a second answer that is smaller.
    int rows = 8;
    if (m_inputs[kRowsInput]->GetLinkCount() > 0) {
        rows = m_inputs[kRowsInput]->R2L_GetInt(NewUniqueId());
        rows = rows > 1 ? m_inputs[kRowsInput]->R2L_GetInt(NewUniqueId()) : 1;
    }
    m_popup.m_maxRows = std::max(rows, 1);
    m_popup.SetSelectedText(m_selectedText);
    // The casts cut fractions: x 10, y 20, w 100, h 16 give left 10, top 21, right 111 and bottom
    // 35.
    const RECT rect{static_cast<int>(x), static_cast<int>(y + 1.5f), static_cast<int>(x + w + 1.0f),
                    static_cast<int>(y + h - 0.5f)};
    m_popup.Show(window, rect, font ? font->GetFamily().GetFamilyName() : std::string("Arial"),
                 font ? font->GetStyle() : 0);
}

void CInstPopupListControl::OnPopupClosed(bool inside, const std::string& text)
{
    // The capture ends however the popup closed; a close outside it then leaves the selection and
    // the outputs alone.
    m_inputs[0]->R2L_ReleaseCapture(NewUniqueId());
    if (!inside)
        return;
    // Stored before the outputs fire, so that a receiver reading back through R2L_GetString or
    // R2L_GetInt gets the new choice.
    m_selectedText = text;
    ValueChanged();
    if (m_outputs.GetSize() > 2) {
        m_outputs[1]->L2R_TriggerId(NewUniqueId());
        m_outputs[2]->L2R_TriggerId(NewUniqueId());
    }
    if (CSynth* synth = GetSynth()) {
        synth->RedrawEditorController(true);
        synth->InvalidateArea(nullptr, false, 0, 0, 0, 0, false);
    }
}

void CInstPopupListControl::CopyValueFrom(CInstCustom* component)
{
    if (auto* other = dynamic_cast<CInstPopupListControl*>(component)) {
        // The copied text is not checked against this control's items and no output fires; until
        // UpdateList runs, a text missing from them reports index 0.
        m_selectedText = other->m_selectedText;
        ValueChanged();
    }
}

void CInstPopupListControl::LoadData(CArchive& ar, int)
{
    // Only the text is stored, as the items come from the List input. LoadData and SaveData must
    // keep to the same single string.
    m_selectedText = ar.ReadString();
}

void CInstPopupListControl::SaveData(CArchive& ar)
{
    ar << m_selectedText;
}

} // namespace korvane
