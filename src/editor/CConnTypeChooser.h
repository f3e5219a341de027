#pragma once
// CConnTypeChooser: the small popup in which the user picks the connection kind of a generic module pin. A grid of
// connector glyphs, three to a row, the present kind marked and the cell under the pointer outlined. A click on a
// cell hands the kind to the schematic window that opened it; a click outside, Tab, Enter or Escape close it
// without a change, and so does losing the pointer grab or the focus to another window. The chooser lives until
// it closes: it destroys its window and then deletes itself, exactly once.
#include "editor/ComponentHandle.h"
#include "platform/graphics/Bitmap.h"
#include "platform/window/CWnd.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

class CSchematicWnd;

namespace graphics {
class Graphics;
}

struct TypeChooserItem {
    // A connector glyph name.
    std::string name;
    std::uint8_t selected = 0;
    // The cell covers the client pixels (x + 1, y + 1) to (x + 22, y + 21), right and bottom edges excluded.
    int x = 0;
    int y = 0;
};

class CConnTypeChooser : public CWnd {
public:
    // The faces and the cells of the grid: all 21 names with "Advanced Mode", else the first 10.
    CConnTypeChooser();
    ~CConnTypeChooser() override;

    const char* GetRuntimeClassName() const override { return "CConnTypeChooser"; }

    // Opens the chooser for the connector at the screen point (kept wholly on the screen), focused and with the
    // pointer grabbed; null when no window could be made.
    static CConnTypeChooser* Open(CSchematicWnd* owner, int screenX, int screenY, const ComponentHandle& component,
                                  int connector);

    // Appends an item at (x, y) and moves the position to the next cell: three columns 21 pixels apart, rows 20
    // pixels apart.
    void AddItem(const std::string& name, bool selected, int& x, int& y);
    // Marks the items of exactly this name (the chosen name becomes it).
    void SelectByName(const std::string& name);
    // The window size the grid needs: the largest x + 24 and y + 23 (66 x 143 for 21 names, 66 x 83 for 10).
    std::pair<int, int> GetGridExtent() const;
    // Draws one cell: the face, and the glyph, greyed on a white disc under a faint copy of its colours when the
    // item is not selected.
    void DrawItem(graphics::Graphics& graphics, const TypeChooserItem& item) const;

    const std::vector<TypeChooserItem>& GetItems() const { return m_items; }
    const std::string& GetChosenName() const { return m_chosenName; }
    const RECT& GetHotRect() const { return m_hotRect; }
    const ComponentHandle& GetComponent() const { return m_component; }
    int GetConnector() const { return m_connector; }

protected:
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    bool OnEraseBkgnd() override { return false; }
    void OnLButtonDown(std::uint32_t flags, POINT point) override;
    void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) override;
    void OnMouseMove(std::uint32_t flags, POINT point) override;
    void OnCaptureChanged(CWnd* newCapture) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnDestroy() override;

private:
    // The item whose cell holds the client point, or null.
    const TypeChooserItem* ItemAt(POINT point) const;
    // Destroys the window; the object goes as soon as the message being handled returns. Only the first close
    // acts: the loss of grab and focus that the closing itself causes finds the chooser closed.
    void Close();
    void RedrawNow();

    ComponentHandle m_component;
    int m_connector = 0;
    std::vector<TypeChooserItem> m_items;
    CSchematicWnd* m_owner = nullptr;
    std::string m_chosenName;
    RECT m_hotRect{};
    std::unique_ptr<graphics::Bitmap> m_normalFace;
    std::unique_ptr<graphics::Bitmap> m_selectedFace;
    // Set by the first close; the messages being handled when it came (the object is deleted at 0).
    bool m_closed = false;
    int m_handling = 0;
};

} // namespace korvane
