// Base behaviour of the editor, engine, voice and panel hooks of the component interface.
#include "model/CInstCustom.h"

#include "drawing/CaptionLabel.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "registry/ComponentTypeRecord.h"

#include <limits>

namespace korvane {

namespace {

// The caption label's colour argument: half-transparent white.

// The first connector of the array whose cell around its pin (the component's position plus the connector's
// offset, one grid unit each way) holds the pixel point, strictly inside.
template <typename Connector>
Connector* ConnectorAt(const CArray<std::unique_ptr<Connector>>& connectors, int x, int y, int px, int py,
                       float zoom)
{
    // The hit area is open on every side. With the component at x 10, a connector offset of 2 and
    // zoom 8 it runs from 88 to 104, so pixel 89 hits and pixel 88 does not. Where two cells
    // overlap, the lower index wins.
    const float fx = static_cast<float>(px), fy = static_cast<float>(py);
    for (int i = 0; i < connectors.GetSize(); ++i) {
        Connector* connector = connectors.GetAt(i).get();
        if (!connector)
            continue;
        const float cx = static_cast<float>(x + connector->m_x);
        const float cy = static_cast<float>(y + connector->m_y);
        if (zoom * (cx - 1) < fx && fx < zoom * (cx + 1) && zoom * (cy - 1) < fy && fy < zoom * (cy + 1))
            return connector;
    }
    return nullptr;
}

} // namespace

// ---- Block drawing and geometry ----

void CInstCustom::DrawShadow(graphics::Graphics* graphics, float zoom)
{
    // Only the block's own shadow needs the type record; the connector shadows are drawn without
    // one too.
    if (m_pType)
        m_pType->DrawShadow(*graphics, zoom, m_x, m_y);
    DrawConnectorShadows(graphics, zoom, m_x, m_y);
}

// The position is in grid units and is passed in, so the connectors can be drawn away from the
// stored position. Entries are dereferenced untested, so neither array may hold an empty slot
// here.
void CInstCustom::DrawConnectorShadows(graphics::Graphics* graphics, float zoom, float x, float y)
{
    for (int i = 0; i < m_outputs.GetSize(); ++i)
        m_outputs.GetAt(i)->DrawShadow(graphics, zoom, x, y);
    for (int i = 0; i < m_inputs.GetSize(); ++i)
        m_inputs.GetAt(i)->DrawShadow(graphics, zoom, x, y);
}

// DrawConnectors passes the stored position and DrawAlternate one worked out from a pixel point;
// both arrive in grid units, and zoom is applied further down.
void CInstCustom::DrawConnectorsAt(graphics::Graphics* graphics, float zoom, float x, float y)
{
    for (int i = 0; i < m_outputs.GetSize(); ++i)
        m_outputs.GetAt(i)->Draw(graphics, zoom, x, y);
    for (int i = 0; i < m_inputs.GetSize(); ++i)
        m_inputs.GetAt(i)->Draw(graphics, zoom, x, y);
}

// Later steps paint over earlier ones, so the order is shadows, block, connectors, caption.
// Drawing the shadows later would darken the block itself. Without a type record nothing is drawn,
// the caption included, since its width limit comes from the type.
void CInstCustom::Draw(graphics::Graphics* graphics, float zoom, CInstCustom*, const graphics::RectF*)
{
    if (!m_pType)
        return;
    DrawShadow(graphics, zoom);
    m_pType->Draw(*graphics, zoom, m_x, m_y);
    DrawConnectors(graphics, zoom);
    // The caption starts one and a half grid units above the component's position: at zoom 10 and
    // position (4, 6) it is placed at pixel (40, 45).
    DrawCaptionLabel(*graphics, kCaptionColour, m_caption, m_x * zoom, (m_y - 1.5f) * zoom, 1.1f * zoom,
                     static_cast<int>(zoom * m_pType->m_width));
}

void CInstCustom::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    // A zero zoom has to leave here, because the next step divides by it.
    if (!m_pType || zoom == 0.0f)
        return;
    const float inverse = 1.0f / zoom;
    const float gx = px * inverse, gy = py * inverse;
    DrawShadow(graphics, zoom);
    // The block gets a whole grid position, cut towards zero, while the connectors get the
    // fractional one. Pixel 57 at zoom 10 is 5.7 units: the block is drawn at 5, the connectors at
    // 5.7 and the caption at pixel 57.
    m_pType->Draw(*graphics, zoom, static_cast<float>(static_cast<int>(gx)), static_cast<float>(static_cast<int>(gy)));
    DrawConnectorsAt(graphics, zoom, gx, gy);
    DrawCaptionLabel(*graphics, kCaptionColour, m_caption, px, py - 1.5f * zoom, 1.1f * zoom,
                     static_cast<int>(zoom * m_pType->m_width));
}

void CInstCustom::DrawAtPixel(float, float, graphics::Graphics*, float) {}

void CInstCustom::DrawConnectors(graphics::Graphics* graphics, float zoom)
{
    DrawConnectorsAt(graphics, zoom, m_x, m_y);
}

// The position comes from the caller, and the stored one is not consulted.
void CInstCustom::DrawSelection(graphics::Graphics* graphics, float zoom, int x, int y)
{
    if (m_pType)
        m_pType->DrawSelection(*graphics, zoom, x, y);
}

// Without a type record the four outputs keep whatever they held, so callers set them beforehand.
// Each value is cut to whole pixels by itself: at zoom 1.5 a block at x 3 with type offset 0 and
// width 5 gives left 4 and width 7, which ends at 11 although the exact edge is 12.
void CInstCustom::GetScreenRect(int& left, int& top, int& width, int& height, float zoom)
{
    if (!m_pType)
        return;
    left = static_cast<int>(m_x * zoom + zoom * m_pType->m_x);
    top = static_cast<int>(m_y * zoom + zoom * m_pType->m_y);
    width = static_cast<int>(zoom * m_pType->m_width);
    height = static_cast<int>(zoom * m_pType->m_height);
}

bool CInstCustom::HitTest(int px, int py, float zoom)
{
    if (!m_pType)
        return false;
    int left = 0, top = 0, width = 0, height = 0;
    GetScreenRect(left, top, width, height, zoom);
    // Both edges count as inside, so a width of 20 from left 10 accepts 10 to 30, which is 21
    // pixel columns.
    return left <= px && px <= left + width && top <= py && py <= top + height;
}

// The point is in pixels while the component's position stays in grid units; ConnectorAt does the
// scaling. Null means that no output cell holds the point.
OutputConnector* CInstCustom::FindOutputConnectorAt(int px, int py, float zoom)
{
    return ConnectorAt(m_outputs, m_x, m_y, px, py, zoom);
}

InputConnector* CInstCustom::FindInputConnectorAt(int px, int py, float zoom)
{
    return ConnectorAt(m_inputs, m_x, m_y, px, py, zoom);
}

// ---- Editor hooks ----

int CInstCustom::GetRefreshLevel()
{
    return 2;
}

// Applied repeatedly this cycles 0, 1, 2 and back to 0. Every value other than 0 and 1, negative
// ones included, also maps to 0, so an unexpected level re-enters the cycle at its start.
int CInstCustom::MapRefreshLevel(int level)
{
    switch (level) {
    case 0:
        return 1;
    case 1:
        return 2;
    default:
        return 0;
    }
}

void CInstCustom::SetModuleOutputIndex(int) {}
void CInstCustom::SetModuleInputIndex(int) {}
void CInstCustom::OnViewLeave() {}
void CInstCustom::OnViewEnter() {}
bool CInstCustom::OwnsControlId(int) { return false; }
void CInstCustom::OnEditChange() {}
// The message is left as it came, so its handled mark does not change. CListSelectorBase shows a
// class that answers clicks and sets the mark.
void CInstCustom::OnMouse(MouseMessage&) {}
bool CInstCustom::HitTestControl(float, float) { return false; }
void CInstCustom::AttachToWindow(SchematicWindow*, float, float, float) {}
void CInstCustom::DetachFromWindow() {}
// A class that stores a size also has to move whatever depends on it here; CListSelectorBase
// places its output connectors again.
void CInstCustom::SetSize(float, float) {}
bool CInstCustom::IsResizable() { return false; }
void CInstCustom::SetControlValue(int, float, float) {}
void CInstCustom::DrawControlAt(graphics::Graphics*, float, float, float) {}
void CInstCustom::DrawControl(graphics::Graphics*, float, float, float) {}
bool CInstCustom::HitTestPanel(float, float) { return false; }
void CInstCustom::Initialise() {}
void CInstCustom::InputLinksChanged(int) {}
void CInstCustom::ApplyUndoValue(const CStringArray&) {}
void CInstCustom::SetEditText(const std::string&) {}
void CInstCustom::CopyValueFrom(CInstCustom*) {}
// The miss value is -1, not 0, so a caller that tests the result for zero would take a miss for an
// area.
int CInstCustom::GetEditAreaAt(float, float) { return -1; }
bool CInstCustom::HasValueEdit() { return false; }
void CInstCustom::BeginValueEdit() {}
// CInstModule is the class that answers true.
bool CInstCustom::IsModule() { return false; }
void CInstCustom::OnRefresh() {}
bool CInstCustom::IsModuleRef() { return false; }
int CInstCustom::GetVarCount() { return 0; }
void CInstCustom::CollectValues(CValueArray&) {}
void CInstCustom::SetVarBase(int) {}
bool CInstCustom::IsGenericModuleOutput(int) { return false; }
bool CInstCustom::IsGenericModuleInput(int) { return false; }
// This is the one yes-or-no hook in the group that answers true; a class that must not be
// triggered on linking has to override it.
bool CInstCustom::TriggerOnLink(int) { return true; }
bool CInstCustom::IsToParentMGui() { return false; }
bool CInstCustom::IsToParentManager() { return false; }
bool CInstCustom::IsTicker() { return false; }
void CInstCustom::OnRemove() {}
void CInstCustom::OnRestore() {}
bool CInstCustom::IsValueComponent() { return false; }
void CInstCustom::TakeAttachedValue(int, int) {}
bool CInstCustom::HasAttachedModule() { return false; }
// Null agrees with HasAttachedModule answering false. A class that overrides one should override
// the other, or the two answers contradict each other.
CAttachedModule* CInstCustom::GetAttachedModuleHolder() { return nullptr; }
void CInstCustom::OnValueLoaded() {}
bool CInstCustom::IsWirelessInput() { return false; }
bool CInstCustom::IsWirelessOutput() { return false; }
void CInstCustom::EnsureAttachedModule() {}
void CInstCustom::TriggerAttachedModule() {}
void CInstCustom::ReleaseAttachedModule() {}
bool CInstCustom::QueryShownPanel() { return false; }
// The default is 0 and not -1, so the result alone does not tell a first entry from a class
// without entries.
int CInstCustom::FindBusEntry(std::string, int, int) { return 0; }

// ---- Engine and voice hooks ----

void CInstCustom::OnSoundProcessGone(CSoundProcess*) {}
void CInstCustom::OnBlockEnd() {}
void CInstCustom::SetHostInput(const float*, int) {}
void CInstCustom::ProcessHostedBlock(int) {}
// The largest int stands for no boundary at all: a caller that takes the smallest answer of
// several components is not shortened by this one. Adding to the value would overflow.
int CInstCustom::HostedFramesToBoundary() { return std::numeric_limits<int>::max(); }
void CInstCustom::EditIdle() {}
// Nothing is written to the buffer, so a class without voice code adds no bytes.
void CInstCustom::vCompile(int, std::uint8_t*) {}
// The running offset behind the pointer stays as it is, so such a class reserves no space.
void CInstCustom::AllocateVoiceOffsets(int, int*) {}
void CInstCustom::InitVoiceLane(int, CSoundProcess*, int) {}
void CInstCustom::RunVoiceCodeOnCopy(int, CSoundProcess*, int) {}
void CInstCustom::RunVoiceCode(int, CSoundProcess*) {}
void CInstCustom::AddVoiceProcess(CSoundProcess*) {}
void CInstCustom::ResetVoices() {}
void CInstCustom::MidiToPolyOption(int) {}
void CInstCustom::OnVoiceStart(int, CSoundProcess*, int) {}
void CInstCustom::OnVoiceStop(int, CSoundProcess*, int) {}
int CInstCustom::GetVoiceLaneValue(int) { return 0; }
void CInstCustom::OnEngineClose() {}
void CInstCustom::SetVoiceValue(int, CSoundProcess*, int) {}
void CInstCustom::OnBlockStart() {}
void CInstCustom::ResetSamplePosition() {}
void CInstCustom::OnSampleRateChanged() {}
bool CInstCustom::IsVoiceSection(int) { return false; }

} // namespace korvane
