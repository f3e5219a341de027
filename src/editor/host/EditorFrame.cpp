/*
 * Builds the editor's main window and routes input between its child windows and the command
 * handlers registered with it. OnCreate makes the children at a placeholder size, and OnSize has
 * Layout share out the client area among them. A key message meets the accelerator table in
 * PreTranslateMessage; the resulting command arrives in OnCommand, and RunCommand looks up its
 * handler. The status bar's tooltip text is worked out anew on each mouse move over the bar, from
 * the pair of texts last given to SetStatusTip.
 */
#include "editor/host/EditorFrame.h"

#include "editor/ComponentHandle.h"
#include "editor/host/ToolboxPlacement.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"

#include <algorithm>

namespace korvane {

namespace {
constexpr int kSchematicId = 1;
} // namespace

bool EditorFrame::CreateFrame(const RECT& rect, const std::string& title)
{
    return Create(nullptr, rect, WS_VISIBLE, 0, title);
}

int EditorFrame::OnCreate()
{
    if (CWnd::OnCreate() < 0)
        return -1;
    // One pixel is a placeholder until Layout runs. The chain stops at the first child that fails,
    // and -1 reports the failure.
    const RECT cell{0, 0, 1, 1};
    if (!m_statusBar.Create(this, cell, WS_CHILD | WS_VISIBLE) ||
        !m_toolbox.Create(this, cell, WS_CHILD | WS_VISIBLE) ||
        !m_navigator.Create(this, cell, WS_CHILD | WS_VISIBLE) ||
        !m_zoomSlider.Create(this, cell, WS_CHILD | WS_VISIBLE) || !ShowSchematic())
        return -1;
    m_toolbox.SetOwner(this);
    m_toolbox.SetSchematicWindow(&m_schematic);
    m_toolbox.SetItemPressHandler(
        [this](std::int16_t typeId, POINT screen) { PlaceFromToolbox(m_schematic, typeId, screen); });
    m_schematic.SetStatusBar(&m_statusBar);
    return 0;
}

bool EditorFrame::ShowSchematic()
{
    if (!m_schematic.CreateEditor(m_synth, *this, {0, 0, 1, 1}, kSchematicId))
        return false;
    CSchematicModifier& modifier = m_schematic.GetModifier();
    modifier.EnterModule(ComponentHandle(&m_top));
    modifier.AttachNavigator(&m_navigator);
    modifier.AttachZoomSlider(&m_zoomSlider.GetSlider());
    return true;
}

void EditorFrame::OnSize(std::uint32_t type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    Layout(cx, cy);
}

void EditorFrame::Layout(int width, int height)
{
    // A size message can come before the children exist. The schematic window is the last one
    // OnCreate makes, so once it is there the others are too.
    if (!m_schematic.IsCreated())
        return;
    const int statusTop = std::max(0, height - CStatusBar::kHeight);
    // The toolbox gets its set width, but at most half the frame. With a setting of 200 and a
    // width of 1000, the strip spans 200 to 840 and the slider 840 to 1000. At width 300 the
    // toolbox shrinks to 150, the slider starts there, and the strip keeps a single pixel. The max
    // calls keep each rectangle at least one pixel wide and high.
    const int toolboxWidth = std::clamp(GetEditorSettings().m_toolboxWidth, 1, std::max(1, width / 2));
    const int right = std::max(toolboxWidth + 1, width);
    const int stripBottom = std::min(kStripHeight, std::max(1, statusTop - 1));
    const int sliderLeft = std::max(toolboxWidth, right - kSliderWidth);
    m_statusBar.MoveWindow({0, statusTop, std::max(1, width), std::max(statusTop + 1, height)});
    m_toolbox.MoveWindow({0, 0, toolboxWidth, std::max(1, statusTop)});
    m_navigator.MoveWindow({toolboxWidth, 0, std::max(toolboxWidth + 1, sliderLeft), stripBottom});
    m_zoomSlider.MoveWindow({sliderLeft, 0, right, stripBottom});
    m_schematic.MoveWindow({toolboxWidth, stripBottom, right, std::max(stripBottom + 1, statusTop)});
}

void EditorFrame::OnSetFocus(CWnd* oldWindow)
{
    CWnd::OnSetFocus(oldWindow);
    if (m_schematic.IsCreated())
        m_schematic.SetFocus();
}

void EditorFrame::SetCommand(std::uint16_t id, std::function<void()> handler)
{
    m_commands[id] = std::move(handler);
}

void EditorFrame::AddAccelerators(const std::vector<ACCEL>& entries)
{
    m_accelEntries.insert(m_accelEntries.end(), entries.begin(), entries.end());
    // The table is rebuilt from the entries gathered so far, so keys added by earlier calls stay.
    m_accelerators = std::make_shared<const AcceleratorTable>(m_accelEntries);
}

bool EditorFrame::RunCommand(std::uint16_t id)
{
    const auto found = m_commands.find(id);
    if (found == m_commands.end() || !found->second)
        return false;
    // The handler may replace itself or close the frame: it runs from a copy.
    const std::function<void()> handler = found->second;
    handler();
    return true;
}

void EditorFrame::SetStatusTip(const std::string& shown, const std::string& whole)
{
    m_tipShown = shown;
    m_tipWhole = whole == shown ? std::string() : whole;
    if (m_tipWhole.empty())
        m_statusTip.Hide(false);
}

std::string EditorFrame::StatusTip() const
{
    // Other code writes to this pane too. Comparing its present text with the short one retires
    // the tooltip without anyone having to clear it.
    return m_statusBar.GetPaneText(CSchematicWnd::kTextPane) == m_tipShown ? m_tipWhole : std::string();
}

void EditorFrame::RelayStatusTip(const MSG& message)
{
    if (message.message == WM_MOUSEMOVE) {
        const std::string tip = StatusTip();
        if (tip.empty())
            m_statusTip.Hide(false);
        else
            m_statusTip.ShowTip(tip, m_statusBar.GetPaneRect(CSchematicWnd::kTextPane));
    }
    m_statusTip.Relay(&message);
}

bool EditorFrame::PreTranslateMessage(MSG& message)
{
    // Relaying does not consume the message, which goes on through the checks below.
    if (message.hwnd == &m_statusBar)
        RelayStatusTip(message);
    // The wheel goes to the window that has the focus (the schematic window, mostly); over the toolbox it scrolls
    // the toolbox, as a person turning it there expects.
    if (message.message == WM_MOUSEWHEEL && m_toolbox.IsCreated() &&
        m_toolbox.GetWindowRect().Contains(message.pt)) {
        m_toolbox.SendMessage(WM_MOUSEWHEEL, message.wParam, message.lParam);
        return true;
    }
    return m_accelerators && TranslateAccelerator(this, m_accelerators, message);
}

bool EditorFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return RunCommand(LOWORD(wParam)) || CWnd::OnCommand(wParam, lParam);
}

LRESULT EditorFrame::WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    // With a handler set, the close request ends here and the frame stays open unless the handler
    // destroys it.
    if (message == WM_CLOSE && m_onClose) {
        m_onClose();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace korvane
