// The controller's attachments, view state and conversions, redraw requests, engine forwarding and export.
#include "editor/CSchematicModifier.h"

#include "editor/CSchematicWnd.h"
#include "editor/NavigatorStrip.h"
#include "editor/ZoomSlider.h"
#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "model/SchematicContainer.h"
#include "model/connectors/InputConnector.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/MessageBox.h"
#include "platform/ViewZoom.h"
#include "platform/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "runtime/PluginMode.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace korvane {

namespace {

constexpr float kSliderMinimum = 1.0f;
constexpr float kSliderMaximum = 200.0f;
constexpr float kSliderStep = 0.01f;
constexpr std::uint32_t kFlashMs = 150;

} // namespace

// Each pointer is cleared before its control is told, so a control that calls back with a null
// attachment finds nothing left to detach.
CSchematicModifier::~CSchematicModifier()
{
    if (NavigatorStrip* strip = std::exchange(m_pNavigator, nullptr))
        strip->SetController(nullptr);
    if (ZoomSlider* slider = std::exchange(m_pZoomSlider, nullptr))
        slider->SetController(nullptr);
}

// ---- Attachment ----

void CSchematicModifier::SetSynth(CSynth* synth)
{
    m_pSynth = synth;
    // Emptied first, so that no module of the former engine stays in the path.
    m_path.clear();
    RebuildPath();
    if (m_pNavigator)
        m_pNavigator->SetPath(m_path, 0);
}

void CSchematicModifier::AttachNavigator(NavigatorStrip* strip)
{
    if (m_pNavigator == strip)
        return;
    // The new strip is stored before either SetController call, so a strip that answers by
    // attaching itself again returns at the test above. The former strip is detached only if it
    // still names this controller; one already given to another keeps its new link.
    NavigatorStrip* previous = std::exchange(m_pNavigator, strip);
    if (previous && previous->GetController() == this)
        previous->SetController(nullptr);
    if (!strip)
        return;
    if (strip->GetController() != this)
        strip->SetController(this);
    const CInstModule* shown = CurrentModule();
    const auto found = std::find(m_path.begin(), m_path.end(), shown);
    strip->SetPath(m_path, found == m_path.end() ? 0 : static_cast<int>(found - m_path.begin()));
}

void CSchematicModifier::AttachZoomSlider(ZoomSlider* slider)
{
    if (m_pZoomSlider == slider)
        return;
    // The same order as in AttachNavigator, for the same reason: the member is switched first,
    // then the two controls are told.
    ZoomSlider* previous = std::exchange(m_pZoomSlider, slider);
    if (previous && previous->GetController() == this)
        previous->SetController(nullptr);
    if (!slider)
        return;
    if (slider->GetController() != this)
        slider->SetController(this);
    slider->SetRange(GetZoom(), kSliderMinimum, kSliderMaximum, kSliderStep);
}

// ---- View state ----

CInstModule* CSchematicModifier::CurrentModule() const
{
    return m_pSynth ? m_pSynth->m_pCurrentModule : nullptr;
}

ComponentHandle CSchematicModifier::GetCurrentModule() const
{
    // The handle may wrap null. StoreZoom and the view origin methods call through it without a
    // test of their own, so they depend on the handle accepting that.
    return ComponentHandle(CurrentModule());
}

float CSchematicModifier::GetZoom() const
{
    const CInstModule* module = CurrentModule();
    return module ? module->GetZoom() : 0.0f;
}

float CSchematicModifier::GetDivisorZoom() const
{
    // Without a module GetZoom gives 0, which becomes 1 here, so callers can divide without a
    // check.
    return std::max(1.0f, GetZoom());
}

void CSchematicModifier::StoreZoom(float zoom)
{
    // Writes the value as given, with no limit and no redraw; SetZoom and SetZoomAndOrigin apply
    // KeptViewZoom before they call this.
    GetCurrentModule().SetZoom(zoom);
}

void CSchematicModifier::SetZoom(float zoom, bool updateSlider)
{
    // Read before StoreZoom overwrites it, since ZoomAbout needs both values.
    const float old = GetZoom();
    zoom = KeptViewZoom(zoom);
    StoreZoom(zoom);
    if (m_owner) {
        // The zoom being left decides, not the new one. With a default of 8, going from 4 to 12
        // only repaints, while going from 8 to 12 runs through ZoomAbout.
        if (old < GetEditorSettings().m_defaultZoom)
            m_owner->Repaint();
        else
            m_owner->ZoomAbout(old, zoom);
    }
    RefreshNavigator(true);
    if (updateSlider)
        ShowZoomOnSlider();
}

// Asks the navigator and the slider to update but not the owner window; a caller that needs the
// window redrawn has to request it. SetZoomAndOrigin behaves the same way.
void CSchematicModifier::ResetView()
{
    StoreZoom(GetEditorSettings().m_defaultZoom);
    SetViewOrigin(0.0f, 0.0f);
    ShowZoomOnSlider();
    RefreshNavigator(true);
}

void CSchematicModifier::SetZoomAndOrigin(float x, float y, float zoom)
{
    StoreZoom(KeptViewZoom(zoom));
    SetViewOrigin(x, y);
    // The slider gets its value from GetZoom, so the new zoom must already be stored.
    ShowZoomOnSlider();
    RefreshNavigator(true);
}

graphics::PointF CSchematicModifier::GetViewOrigin() const
{
    return GetCurrentModule().GetViewOrigin();
}

void CSchematicModifier::SetViewOrigin(float x, float y)
{
    GetCurrentModule().SetViewOrigin(x, y);
}

void CSchematicModifier::ScrollBy(float dx, float dy)
{
    const graphics::PointF origin = GetViewOrigin();
    // Each axis is clamped on its own: from origin (10, 40), a scroll by (-25, 5) ends at (0, 45).
    // No upper limit is applied here.
    SetViewOrigin(std::max(0.0f, origin.X + dx), std::max(0.0f, origin.Y + dy));
}

graphics::PointF CSchematicModifier::ToScreenPoint(float x, float y) const
{
    // Schematic pixels already include the zoom, so only the origin is taken off: with origin
    // (100, 40), point (130, 50) lands at (30, 10).
    const graphics::PointF origin = GetViewOrigin();
    return {x - origin.X, y - origin.Y};
}

graphics::RectF CSchematicModifier::ToScreenRect(const graphics::RectF& rect) const
{
    const graphics::PointF corner = ToScreenPoint(rect.X, rect.Y);
    return {corner.X, corner.Y, rect.Width, rect.Height};
}

graphics::PointF CSchematicModifier::ToSchematicPoint(float x, float y) const
{
    const graphics::PointF origin = GetViewOrigin();
    return {x + origin.X, y + origin.Y};
}

graphics::RectF CSchematicModifier::ToSchematicRect(int left, int top, int right, int bottom) const
{
    const graphics::PointF origin = GetViewOrigin();
    // The size comes from the integer edges, so a fractional origin shifts the rectangle without
    // changing its width or height.
    return {static_cast<float>(left) + origin.X, static_cast<float>(top) + origin.Y,
            static_cast<float>(right - left), static_cast<float>(bottom - top)};
}

graphics::RectF CSchematicModifier::GetVisibleGridRect() const
{
    if (!m_owner)
        return {};
    const RECT client = m_owner->GetClientRect();
    const graphics::RectF rect = ToSchematicRect(client.left, client.top, client.right, client.bottom);
    const float z = GetDivisorZoom();
    // A client area of 800 x 600 at origin (160, 80) and zoom 8 gives x 20, y 10, width 100 and
    // height 75 in grid units.
    return {rect.X / z, rect.Y / z, rect.Width / z, rect.Height / z};
}

bool CSchematicModifier::IsPluginMode() const
{
    return m_pSynth && PluginMode;
}

bool CSchematicModifier::IsPanGesture(std::uint32_t keyFlags) const
{
    // Mouse key flags carry no bit for the space bar, so its state is asked for separately; a
    // negative GetKeyState result means the key is down.
    const bool panning = (keyFlags & MK_RBUTTON) != 0 || GetKeyState(VK_SPACE) < 0;
    return panning && m_owner && m_owner->IsEditingEnabled();
}

bool CSchematicModifier::HasPluginEditor() const
{
    return m_pSynth && PluginHasEditor;
}

// ---- Redrawing ----

void CSchematicModifier::RepaintOwner() const
{
    if (m_owner)
        m_owner->Repaint();
}

void CSchematicModifier::RefreshNavigator(bool currentOnly) const
{
    if (m_pNavigator)
        m_pNavigator->Refresh(currentOnly);
}

void CSchematicModifier::ShowZoomOnSlider() const
{
    if (m_pZoomSlider)
        m_pZoomSlider->SetValue(GetZoom());
}

void CSchematicModifier::Redraw(bool keepPosition)
{
    // The meaning flips on the way: keepPosition true becomes currentOnly false. The owner window
    // is not repainted.
    RefreshNavigator(!keepPosition);
}

// Views are told apart by address alone, so the caller passes the view's own pointer; null
// repaints both.
void CSchematicModifier::RedrawViewsExcept(const void* window)
{
    if (m_owner && m_owner != window)
        m_owner->Repaint();
    if (m_pNavigator && m_pNavigator != window)
        m_pNavigator->Paint(false);
}

void CSchematicModifier::FlashSelection()
{
    if (!m_owner || m_selection.empty())
        return;
    m_owner->InvalidateBuffers();
    // The flag is set only for the span of the flash: it must be up before RedrawSelection and
    // down again before the final Repaint, or the mark would stay on screen. Without a window
    // system the pause is skipped, but the flag is still cleared.
    m_selection.front().flag = 1;
    m_owner->RedrawSelection();
    if (WindowSystem* system = WindowSystem::Current())
        system->Sleep(kFlashMs);
    m_selection.front().flag = 0;
    m_owner->Repaint();
}

// ---- Engine forwarding ----

void CSchematicModifier::OnKeyDown(int key, int repeat, int flags)
{
    if (m_pSynth)
        m_pSynth->OnKeyDown(key, repeat, flags);
}

void CSchematicModifier::OnKeyUp(int key, int repeat, int flags)
{
    if (m_pSynth)
        m_pSynth->OnKeyUp(key, repeat, flags);
}

bool CSchematicModifier::HasMidiIn() const
{
    return m_pSynth && m_pSynth->HasMidiIn();
}

void CSchematicModifier::AllNotesOff()
{
    if (m_pSynth)
        m_pSynth->AllNotesOffMidiIn();
}

void CSchematicModifier::SetModified(bool modified)
{
    if (m_pSynth)
        m_pSynth->SetModified(modified);
}

void CSchematicModifier::ReleaseMouseCapture()
{
    CInstCustom* owner = m_pSynth ? m_pSynth->m_pCaptureOwner : nullptr;
    InputConnector* input = owner ? owner->GetInputConnector(0) : nullptr;
    // An input found here implies an engine and a capture owner, so m_pSynth needs no further test
    // below. When the owner has no first input, the engine keeps its capture owner.
    if (!input)
        return;
    input->R2L_ReleaseCapture(m_pSynth->NewUniqueId());
    m_pSynth->m_pCaptureOwner = nullptr;
}

void CSchematicModifier::SetNavigatorFlag()
{
    if (m_pNavigator)
        m_pNavigator->m_flag = 1;
}

void CSchematicModifier::ClearNavigatorFlag()
{
    if (m_pNavigator)
        m_pNavigator->m_flag = 0;
}

// ---- Edit notifications and export ----

void CSchematicModifier::OnChangeEdit(int controlId)
{
    CInstModule* module = CurrentModule();
    // No module on screen and an unknown id end the same way, in the message below.
    CInstCustom* owner = module ? module->GetContainer()->FindComponentByControlId(controlId) : nullptr;
    if (!owner) {
        // The fixed text takes 66 characters and an int at most 11, so with the terminator 78 of
        // the 96 bytes are used.
        char text[96];
        std::snprintf(text, sizeof text, "CSchematicModifier::OnChangeEdit> could not find wintctrl with id=%d",
                      controlId);
        ShowMessage(text);
        return;
    }
    owner->OnEditChange();
}

void CSchematicModifier::CreateVst()
{
    // The size test comes first because front() on an empty selection is undefined.
    if (m_selection.size() == 1 && m_selection.front().IsModule())
        m_selection.front().ExportAsPlugin();
}

// ---- Geometry helpers ----

bool RectsOverlap(const graphics::RectF& a, const graphics::RectF& b)
{
    // The comparisons are strict, so rectangles that only share an edge do not overlap: x 0 to 10
    // and x 10 to 15 fail at 10 < 10. A rectangle of zero size strictly inside another does count.
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

graphics::RectF ToRectF(int left, int top, int right, int bottom)
{
    return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
            static_cast<float>(bottom - top)};
}

RECT ToRect(const graphics::RectF& rect)
{
    // The edges are rounded, not the size, so rectangles that meet still meet afterwards. X 10.4
    // with width 5.4 gives edges 10 and 16, a width of 6, although 5.4 alone would round to 5.
    return {static_cast<int>(rect.X + 0.5f), static_cast<int>(rect.Y + 0.5f),
            static_cast<int>(rect.X + rect.Width + 0.5f), static_cast<int>(rect.Y + rect.Height + 0.5f)};
}

graphics::PointF RectCentre(const graphics::RectF& rect)
{
    return {rect.X + rect.Width / 2, rect.Y + rect.Height / 2};
}

POINT RectCentreInt(const RECT& rect)
{
    // Integer division drops the half: edges 3 and 8 give 5.
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

POINT ToPoint(const graphics::PointF& point)
{
    return {RoundHalfUp(point.X), RoundHalfUp(point.Y)};
}

int RoundHalfUp(float value)
{
    // The cast cuts toward zero, which shows below zero: 2.5 gives 3, while -1.2 becomes -0.7 and
    // then 0.
    return static_cast<int>(value + 0.5f);
}

} // namespace korvane
