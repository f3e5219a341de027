/*
 * Runs the popup that changes a connector's type, from placing it on the screen to handing over
 * the choice. Open builds the grid, marks the present type, creates the window and takes focus and
 * capture. Mouse, key, focus and capture handlers then either move the hot cell or end in Close.
 * Deletion has two routes: after Close, WindowProc deletes the object when the outermost message
 * returns; when the window is destroyed from elsewhere, OnDestroy leaves it to a timer.
 */
#include "editor/CConnTypeChooser.h"

#include "drawing/BitmapResource.h"
#include "editor/CSchematicWnd.h"
#include "platform/EditorSettings.h"
#include "platform/window/WindowSystem.h"
#include "registry/ConnectionTypeRecord.h"
#include "registry/ConnectorGlyph.h"
#include "resources/BitmapResources.h"

#include <algorithm>
#include <array>

namespace korvane {

namespace {

// The grid, in order; without "Advanced Mode" only the first ten.
constexpr std::array<const char*, 21> kGridNames = {
    "Template", "Float", "Int",  "String", "Trigger", "Boolean", "Stream", "Poly", "Mono",         "Midi",   "Bus",
    "Preset",   "View",  "Area", "Graph",  "Mouse",   "Colour",  "Pen",    "Font", "StringFormat", "Bitmap",
};
// Ends the basic grid after "Midi".
constexpr std::size_t kBasicNames = 10;
constexpr int kColumnStep = 21;
constexpr int kRowStep = 20;
constexpr int kLastColumn = 42;

} // namespace

CConnTypeChooser::CConnTypeChooser()
    : m_normalFace(LoadBitmapResource(kChooserFaceBitmap)),
      m_selectedFace(LoadBitmapResource(kChooserSelectedFaceBitmap))
{
    // The setting is read once, so a chooser keeps its grid for as long as it is open.
    const std::size_t count = GetEditorSettings().m_advancedMode ? kGridNames.size() : kBasicNames;
    int x = 0;
    int y = 0;
    for (std::size_t i = 0; i < count; ++i)
        AddItem(kGridNames[i], false, x, y);
}

CConnTypeChooser::~CConnTypeChooser() = default;

CConnTypeChooser* CConnTypeChooser::Open(CSchematicWnd* owner, int screenX, int screenY,
                                         const ComponentHandle& component, int connector)
{
    auto* chooser = new CConnTypeChooser;
    chooser->m_component = component;
    chooser->m_connector = connector;
    std::string name = GetGlyphName(ConnectionKindToGlyphIndex(component.GetConnectorKind(connector)));
    // Template and stream connectors are marked by these names in place of the one their kind
    // gives; template wins when both apply.
    if (component.IsTemplateConnector(connector))
        name = "Template";
    else if (component.IsStreamConnector(connector))
        name = "Stream";
    // A name outside the grid, such as "Bus" in the basic one, marks no cell but still becomes the
    // chosen name.
    chooser->SelectByName(name);

    const auto [width, height] = chooser->GetGridExtent();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1920 wide, a chooser 66 wide asked for at 1900 opens at 1854.
    const int x = screenX >= screenWidth - width ? screenWidth - width : screenX;
    const int y = screenY >= screenHeight - height ? screenHeight - height : screenY;
    // Until the window exists no message can lead to the self-deletion, so a failed creation has
    // to delete the object here.
    if (!chooser->Create(owner, {x, y, x + width, y + height}, WS_POPUP | WS_VISIBLE, 0)) {
        delete chooser;
        return nullptr;
    }
    WindowSystem* system = chooser->GetWindowSystem();
    system->SetFocus(chooser);
    chooser->m_owner = owner;
    // A popup sees every press on the screen, not only those while a button is down.
    system->SetCapture(chooser, true);
    return chooser;
}

void CConnTypeChooser::AddItem(const std::string& name, bool selected, int& x, int& y)
{
    m_items.push_back({name, static_cast<std::uint8_t>(selected ? 1 : 0), x, y});
    // x runs 0, 21, 42 and then returns to 0 one row lower.
    if (x < kLastColumn) {
        x += kColumnStep;
    } else {
        x = 0;
        y += kRowStep;
    }
}

void CConnTypeChooser::SelectByName(const std::string& name)
{
    for (TypeChooserItem& item : m_items)
        item.selected = item.name == name ? 1 : 0;
    m_chosenName = name;
}

std::pair<int, int> CConnTypeChooser::GetGridExtent() const
{
    int width = 0;
    int height = 0;
    // The maximum is taken over all items because the last row may be short: the tenth item stands
    // alone at (0, 60), so the width comes from the rows above. No items give 0 x 0.
    for (const TypeChooserItem& item : m_items) {
        width = std::max(width, item.x + 24);
        height = std::max(height, item.y + 23);
    }
    return {width, height};
}

const TypeChooserItem* CConnTypeChooser::ItemAt(POINT point) const
{
    // Neighbouring cells meet without overlap: the one at x = 0 ends before pixel 22, where the
    // next begins. The window's border pixels and the unused places of a short last row belong to
    // no cell.
    for (const TypeChooserItem& item : m_items) {
        const RECT cell{item.x + 1, item.y + 1, item.x + 22, item.y + 21};
        if (cell.Contains(point))
            return &item;
    }
    return nullptr;
}

LRESULT CConnTypeChooser::WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    // Messages can nest, as when Close destroys the window inside a click. The count keeps the
    // object alive until the outermost call is done, and the result is held in a local because no
    // member may be read after the deletion.
    ++m_handling;
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    --m_handling;
    // Closed by its own hand: the window is gone, and nothing of this object is used once the outermost message
    // returns.
    if (m_closed && m_handling == 0 && !IsCreated())
        delete this;
    return result;
}

void CConnTypeChooser::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    WindowSystem* system = GetWindowSystem();
    // Asked before DestroyWindow, which takes the focus away. The system pointer is also fetched
    // now, since it is needed after the window is gone.
    const bool focused = system && system->GetFocus() == this;
    DestroyWindow();
    // The owner takes the keyboard back, unless the chooser had lost it to another window.
    if (focused && system->IsAlive(m_owner))
        system->SetFocus(m_owner);
}

void CConnTypeChooser::OnDestroy()
{
    CWnd::OnDestroy();
    // After Close the deletion belongs to WindowProc; a timer as well would delete the object
    // twice.
    if (m_closed)
        return;
    // Destroyed with its owner: the object goes from the window thread's pump, after the destruction is through.
    m_closed = true;
    WindowSystem* system = GetWindowSystem();
    system->SetTimer(nullptr, 0, 0, [this, system](std::uintptr_t id) {
        // A timer repeats until it is stopped, so it is stopped before the object goes. The
        // callback uses its captured system pointer and touches no member after the deletion.
        system->KillTimer(nullptr, id);
        delete this;
    });
}

void CConnTypeChooser::RedrawNow()
{
    Invalidate(true);
    UpdateWindow();
}

void CConnTypeChooser::OnMouseMove(std::uint32_t flags, POINT point)
{
    // With the capture held, moves outside the window arrive too; they leave the hot cell as it
    // was.
    if (GetClientRect().Contains(point)) {
        const RECT previous = m_hotRect;
        m_hotRect = {};
        if (const TypeChooserItem* item = ItemAt(point))
            m_hotRect = {item->x + 1, item->y + 1, item->x + 22, item->y + 21};
        // Redraws on a change of cell, not on every move within one.
        if (!(m_hotRect == previous))
            RedrawNow();
    }
    CWnd::OnMouseMove(flags, point);
}

void CConnTypeChooser::OnLButtonDown(std::uint32_t flags, POINT point)
{
    // The capture delivers presses from outside the window, and these dismiss the chooser.
    if (!GetClientRect().Contains(point)) {
        Close();
        return;
    }
    const TypeChooserItem* item = ItemAt(point);
    if (!item) {
        CWnd::OnLButtonDown(flags, point);
        return;
    }
    const std::string name = item->name;
    SelectByName(name);
    RedrawNow();
    // The chooser closes before the owner acts on the choice. The members read below are still
    // valid, because WindowProc deletes the object after this handler has returned.
    Close();
    const int kind = GlyphIndexToConnectionKind(FindGlyphIndex(name));
    if (m_owner)
        m_owner->RecordConnectorType(m_component, m_connector, kind);
}

void CConnTypeChooser::OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags)
{
    if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) {
        Close();
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CConnTypeChooser::OnCaptureChanged(CWnd* newCapture)
{
    CWnd::OnCaptureChanged(newCapture);
    // Null also differs from this, so a capture released to no window closes the chooser too.
    if (newCapture != this)
        Close();
}

void CConnTypeChooser::OnKillFocus(CWnd* newWindow)
{
    CWnd::OnKillFocus(newWindow);
    // As with the capture, focus lost to no window at all counts as lost.
    if (newWindow != this)
        Close();
}

} // namespace korvane
