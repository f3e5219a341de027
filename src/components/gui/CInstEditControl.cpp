/*
 * Shows a text on a panel and puts a real child edit window over it while the user types. A left
 * press in the area leads to OpenEdit, and the edit reports back through OnEditTextChanged and
 * OnEditFinished. m_text is the one copy of the text that drawing, saving and the output read.
 * m_quiet decides whether ValueChanged pushes: it is set while the edit is being filled and, when
 * m_triggerOnFinish is set, stays set until the edit ends. Drawing, mouse, hit test and cursor
 * calls are combined with those of the base class.
 */
#include "components/gui/CInstEditControl.h"

#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/Archive.h"
#include "platform/graphics/Graphics.h"

#include <cmath>
#include <memory>

namespace korvane {

namespace {

// A component colour for a window: red, green and blue as a COLORREF (0x00BBGGRR), alpha dropped.
std::uint32_t ToColorRef(Colour argb)
{
    // Red and blue change places and green stays: 0xFF112233 becomes 0x00332211.
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

int Trunc(float value)
{
    return static_cast<int>(value);
}

} // namespace

CInstEditControl::CInstEditControl(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CGuiForwardBase(synth, parent, type, x, y), m_edit(this)
{
}

bool CInstEditControl::AreaHolds(float x, float y)
{
    const graphics::RectF* area = m_inputs[kArea]->R2L_GetArea(NewUniqueId());
    return area && x >= area->X && x <= area->X + area->Width && y >= area->Y && y <= area->Y + area->Height;
}

void CInstEditControl::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                                int connector, void* drawContext, graphics::RectF* area)
{
    // Without an area the method leaves before the base call at the end, so nothing is forwarded
    // either. A null graphics skips only the text, and the base class still gets the call.
    const graphics::RectF* box = m_inputs[kArea]->R2L_GetArea(wave);
    if (!box)
        return;
    if (graphics) {
        // Panel units are scaled to pixels before the origin, already in pixels, is taken off: 10
        // units at scale 8 with origin 5 give pixel 75.
        const float x = box->X * scale - originX;
        const float y = box->Y * scale - originY;
        const float h = box->Height * scale;
        std::string face = "Arial";
        int style = graphics::FontStyleRegular;
        if (m_inputs[kFont]->GetLinkCount() > 0) {
            if (const graphics::Font* font = m_inputs[kFont]->R2L_GetFont(wave, 1.0f)) {
                face = font->GetFamily().GetFamilyName();
                style = font->GetStyle();
            }
        }
        // The size follows the height of the area, so a linked font supplies only its family and
        // style. A height of 3 units at scale 8 gives 24 - 4 = 20 pixels.
        const graphics::Font font(face, h - 0.5f * scale, style, graphics::UnitPixel);
        const Colour colour = m_inputs[kTextColour]->GetLinkCount() > 0
                                  ? m_inputs[kTextColour]->R2L_GetColor(wave)
                                  : Colour{0xFF000000};
        const graphics::SolidBrush brush(colour);
        graphics::StringFormat format;
        format.SetAlignment(graphics::StringAlignmentNear);
        format.SetLineAlignment(graphics::StringAlignmentCenter);
        // The top moves down by an eighth of a unit and the height shrinks by the same amount,
        // which leaves the bottom edge where it was.
        graphics->DrawString(m_text, &font, graphics::RectF{x, y + 0.125f * scale, box->Width * scale, h - 0.125f * scale},
                             &format, &brush);
    }
    CGuiForwardBase::L2R_Draw(wave, graphics, originX, originY, scale, connector, drawContext, area);
}

void CInstEditControl::L2R_MouseMessage(int wave, MouseMessage* message, int connector)
{
    CSynth* synth = GetSynth();
    // A press is taken here only while nothing holds the mouse capture; otherwise it goes to the
    // base class like other messages.
    if (message && message->m_type == MouseMessage::kLeftDown && AreaHolds(message->m_x, message->m_y) &&
        !(synth && synth->m_pCaptureOwner)) {
        message->m_handled = 1;
        OpenEdit();
        m_inputs[kView]->R2L_SetCapture(NewUniqueId());
        return;
    }
    CGuiForwardBase::L2R_MouseMessage(wave, message, connector);
}

bool CInstEditControl::L2R_HitTest(bool operate, int wave, float x, float y, int connector)
{
    // The base class is asked first, so it gets the call even when the point lies in the area.
    return CGuiForwardBase::L2R_HitTest(operate, wave, x, y, connector) || AreaHolds(x, y);
}

int CInstEditControl::L2R_GetMouseCursor(int wave, int connector, float x, float y)
{
    const int cursor = CGuiForwardBase::L2R_GetMouseCursor(wave, connector, x, y);
    if (cursor != -1)
        return cursor;
    return AreaHolds(x, y) ? 1 : -1;
}

std::string CInstEditControl::R2L_GetString(int, int connector, void*)
{
    return connector == kCurrentText ? m_text : std::string();
}

bool CInstEditControl::R2L_GetBoolean(int, int connector)
{
    // An edit that has ended counts as closed even if its window still exists.
    return connector == kIsEditing && m_edit.IsCreated() && !m_edit.HasEnded();
}

void CInstEditControl::L2R_TriggerId(int wave, int connector)
{
    if (connector != kSet || wave == m_lastSetId)
        return;
    // The id is noted before the pull, so a trigger that comes back with the same wave during the
    // pull is dropped as well.
    m_lastSetId = wave;
    m_text = m_inputs[kSet]->R2L_GetString(wave);
}

void CInstEditControl::ValueChanged()
{
    if (!m_quiet)
        m_outputs[kCurrentText]->L2R_TriggerId(NewUniqueId());
}

void CInstEditControl::OpenEdit()
{
    CSynth* synth = GetSynth();
    const graphics::RectF* area = m_inputs[kArea]->R2L_GetArea(NewUniqueId());
    // A click while the edit window exists must not create a second one.
    if (!synth || !area || m_edit.IsCreated())
        return;
    float x = area->X, y = area->Y, w = area->Width, h = area->Height;
    if (!m_inputs[kView]->R2L_GetWndArea(NewUniqueId(), x, y, w, h))
        return;
    // The edit lies one pixel inside the rounded area. With x = 10 and w = 50, left is Trunc(11.5)
    // = 11 and right is Trunc(59.5) = 59.
    const RECT rect{Trunc(x + 1.5f), Trunc(y + 1.5f), Trunc(x + w - 0.5f), Trunc(y + h - 0.5f)};
    // An open dialog takes precedence over the editor window as the parent.
    CWnd* window = synth->m_pOpenDialog ? synth->m_pOpenDialog : synth->GetEditorWindow();
    if (!window || !window->IsCreated() ||
        !m_edit.Create(window, rect, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CKVGuiEdit::kControlId))
        return;

    std::string face = "Arial";
    int style = 0;
    if (m_inputs[kFont]->GetLinkCount() > 0) {
        if (const graphics::Font* font = m_inputs[kFont]->R2L_GetFont(NewUniqueId(), 1.0f)) {
            face = font->GetFamily().GetFamilyName();
            style = font->GetStyle();
        }
    }
    m_edit.SetFont(face, style);
    m_edit.m_textColour =
        m_inputs[kTextColour]->GetLinkCount() > 0 ? ToColorRef(m_inputs[kTextColour]->R2L_GetColor(NewUniqueId())) : 0;
    m_edit.SetBackColour(m_inputs[kBackColour]->GetLinkCount() > 0
                             ? ToColorRef(m_inputs[kBackColour]->R2L_GetColor(NewUniqueId()))
                             : 0xFFFFFF);

    // Filling the edit is not a user change, so pushes are held back in case SetWindowText reports
    // one.
    m_quiet = 1;
    m_edit.SetWindowText(m_text);
    m_edit.SetFocus();
    // The whole text is selected, so the first key typed replaces it.
    m_edit.SetSel(0, -1);
    // Trig is read once per opening. True keeps the control quiet for the whole edit and asks for
    // one push at its end; false lifts the quiet now, so that each change is pushed.
    m_triggerOnFinish = m_quiet = m_inputs[kTrig]->R2L_GetBoolean(NewUniqueId()) ? 1 : 0;
    m_outputs[kIsEditing]->L2R_TriggerId(NewUniqueId());
}

void CInstEditControl::OnEditTextChanged(const std::string& text)
{
    // The text is stored even while quiet, because the push at the end reads it from here.
    m_text = text;
    ValueChanged();
    if (CSynth* synth = GetSynth(); synth && !synth->m_pOpenDialog)
        synth->RedrawEditorController(true);
}

void CInstEditControl::OnEditFinished(const std::string&, const std::string&, bool, bool)
{
    if (m_triggerOnFinish) {
        // The quiet must be lifted first, or ValueChanged would push nothing. The text arguments
        // are not needed, since m_text already follows the edit.
        m_quiet = 0;
        ValueChanged();
    }
    m_outputs[kIsEditing]->L2R_TriggerId(NewUniqueId());
    if (CSynth* synth = GetSynth())
        synth->InvalidateArea(nullptr, false, 0, 0, 0, 0, false);
}

void CInstEditControl::CopyValueFrom(CInstCustom* component)
{
    // The cast gives null for a null pointer or another kind of component, and the text then stays
    // as it is.
    if (auto* other = dynamic_cast<CInstEditControl*>(component)) {
        m_text = other->m_text;
        ValueChanged();
    }
}

void CInstEditControl::LoadData(CArchive& ar, int)
{
    ar >> m_text;
}

void CInstEditControl::SaveData(CArchive& ar)
{
    ar << m_text;
}

} // namespace korvane
