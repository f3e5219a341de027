/*
 * Keeps the component's text in step with its edit window, its output and the schematic. Text can
 * come from a trigger, a MIDI event, an undo step, a loaded payload or the user's typing; each
 * route stores it in m_text before any push, since a consumer that pulls in response is answered
 * from there. Sizes, whether set or loaded, pass through SetSize, which also places the outputs.
 */
#include "components/gui/CInstTextData.h"

#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "engine/EditorWindow.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"
#include "platform/Archive.h"
#include "platform/CLocaleText.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/StringFormat.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// The widest and highest text area: the output's x offset (width + 2) stays within its byte.
constexpr float kMaxSize = 250.0f;

// A stored or asked-for size in range: at least 1, at most the largest, 1 for what is not a number.
float SizeInRange(float size)
{
    // Infinity gives 1 as well, not 250. The finite test is needed because std::clamp would hand a
    // NaN back unchanged.
    return std::isfinite(size) ? std::clamp(size, 1.0f, kMaxSize) : 1.0f;
}

} // namespace

CInstTextData::CInstTextData(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y), m_editWnd(this), m_painter(this)
{
}

CInstTextData::~CInstTextData()
{
    // This runs in the destructor's body, while the edit window and the painter, both members,
    // still exist.
    LeaveEngineOnce();
}

void CInstTextData::LeaveEngine()
{
    m_editWnd.CloseUnreported();
    m_painter.CloseUnreported();
    CInstCustom::LeaveEngine();
}

// ---- Pushes ----

void CInstTextData::PushText(int wave)
{
    if (m_outputs.GetSize() > 0)
        m_outputs[0]->L2R_TriggerId(wave);
}

void CInstTextData::RedrawBlock()
{
    CSynth* synth = GetSynth();
    // The parent is tested for null as well, since a null parent would otherwise equal a null
    // current module.
    if (synth && GetParent() && GetParent() == synth->m_pCurrentModule)
        synth->InvalidateArea(this, false, 0, 0, 0, 0, false);
}

void CInstTextData::L2R_TriggerId(int wave, int connector)
{
    if (connector != 0)
        return;
    m_text = m_inputs[0]->R2L_GetString(wave);
    m_editWnd.SetEditText(m_text);
    PushText(wave);
    RedrawBlock();
}

void CInstTextData::L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int)
{
    // The status is compared without channel bits; the channel arrives as its own argument. An
    // unlisted status keeps the text but still goes through the update and redraw below.
    switch (status) {
    case 0x80: m_text = FormatC("NOTEOFF note=%d vel=%d ch=%d", data1, data2, channel); break;
    case 0x90: m_text = FormatC("NOTEON note=%d vel=%d ch=%d", data1, data2, channel); break;
    case 0xB0: m_text = FormatC("CC data1=%d data2=%d ch=%d", data1, data2, channel); break;
    case 0xD0: m_text = FormatC("ATOUCH data1=%d data2=%d ch=%d", data1, data2, channel); break;
    case 0xE0: m_text = FormatC("PBEND bend=%d ch=%d", data2, channel); break;
    default: break;
    }
    // While the edit window exists the text goes to it and no push is made here; otherwise the
    // output fires with the event's own wave.
    if (m_editWnd.IsCreated())
        m_editWnd.SetEditText(m_text);
    else
        PushText(wave);
    RedrawBlock();
}

std::unique_ptr<CStringArray> CInstTextData::GetData()
{
    auto data = std::make_unique<CStringArray>();
    data->Add(m_text);
    return data;
}

void CInstTextData::ApplyUndoValue(const CStringArray& values)
{
    if (values.GetSize() == 0)
        return;
    m_text = values[0];
    m_editWnd.SetEditText(m_text);
    PushText(NewUniqueId());
}

// ---- Editing ----

RECT CInstTextData::EditRectAt(float left, float top, float zoom) const
{
    // The casts drop the fraction, which leaves the edit about one pixel inside the white area.
    // With a 10 by 14 text area at zoom 10 and corner (20, 0), the area spans 20 to 120 across,
    // and the result is left 21, top 1, right 119, bottom 139.
    return {static_cast<int>(left + 1.5f), static_cast<int>(top + 1.5f),
            static_cast<int>(left + m_width * zoom + 0.5f - 1.0f), static_cast<int>(top + m_height * zoom + 0.5f - 1.0f)};
}

RECT CInstTextData::GetEditRect(float zoom, float originX, float originY) const
{
    // The text area begins one grid unit to the right of the block's position and level with it,
    // the same offsets that HitTestControl uses.
    return EditRectAt((m_x + 1.0f) * zoom - originX, m_y * zoom - originY, zoom);
}

void CInstTextData::OnMouse(MouseMessage& message)
{
    if (message.m_type != MouseMessage::kLeftDown || m_editWnd.IsCreated())
        return;
    CWnd* window = GetEditorWindow(GetSynth());
    if (!window || !window->IsCreated())
        return;
    float zoom = 1.0f, originX = 0.0f, originY = 0.0f;
    if (m_pParent) {
        zoom = m_pParent->GetZoom();
        m_pParent->GetViewOrigin(originX, originY);
    }
    // The text is handed over before the window is created. If creation fails, the message stays
    // unhandled.
    m_editWnd.SetEditText(m_text);
    if (!m_editWnd.Create(window, GetEditRect(zoom, originX, originY), WS_CHILD, CMultiLineEditWnd::kControlId))
        return;
    m_editWnd.ShowWindow(true);
    m_editWnd.SetFocus();
    message.m_handled = 1;
}

void CInstTextData::OnEditChange()
{
    m_text = m_editWnd.GetText();
    if (GetSynth())
        PushText(NewUniqueId());
}

void CInstTextData::SendEditNotify(const std::string& oldText, const std::string& newText, bool tabPressed,
                                   bool clickedOutside)
{
    CValueEditNotify record;
    record.hdr.hwndFrom = &m_editWnd;
    record.hdr.idFrom = CODE_EDIT_NOTIFY_ID;
    record.component = this;
    record.oldText = oldText;
    record.newText = newText;
    record.next = tabPressed ? 1 : 0;
    record.click = clickedOutside ? 1 : 0;
    korvane::SendEditNotify(GetSynth(), record);
}

// ---- Geometry ----

bool CInstTextData::HitTestControl(float x, float y)
{
    return x >= 1.0f && x < m_width + 1.0f && y >= 0.0f && y < m_height;
}

void CInstTextData::SetSize(float width, float height)
{
    // A whole size of 14 by 16 gives a text area of 10 by 14 and puts the outputs at x offset 12.
    // The upper limit of 250 gives 252, which still fits the byte.
    m_width = SizeInRange(width - 4.0f);
    m_height = SizeInRange(height - 2.0f);
    for (int i = 0; i < m_outputs.GetSize(); ++i) {
        m_outputs[i]->m_index = static_cast<std::uint8_t>(i);
        m_outputs[i]->m_x = static_cast<std::uint8_t>(static_cast<int>(m_width + 2.0f));
    }
}

void CInstTextData::GetScreenRect(int& left, int& top, int& width, int& height, float zoom)
{
    left = static_cast<int>((m_x - 1.0f) * zoom);
    top = static_cast<int>((m_y - 1.0f) * zoom);
    width = static_cast<int>((m_width + 4.0f) * zoom);
    height = static_cast<int>((m_height + 2.0f) * zoom);
}

// ---- Payload ----

void CInstTextData::SaveData(CArchive& ar)
{
    ar << m_width << m_height << m_text;
}

void CInstTextData::LoadData(CArchive& ar, int)
{
    // Everything is read before anything changes, so a truncated payload leaves the component as it was.
    float width = 0.0f, height = 0.0f;
    std::string text;
    ar >> width >> height >> text;
    m_text = std::move(text);
    m_editWnd.SetEditText(m_text);
    // SetSize takes the whole size, so the 4 and 2 it subtracts are added back to the stored text
    // area. Going through it also brings a stored size into range and moves the outputs to match.
    SetSize(width + 4.0f, height + 2.0f);
}

} // namespace korvane
