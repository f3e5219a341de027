#pragma once
// NavigatorStrip: the narrow window beside a schematic window that shows the path of modules the user walked
// through, one cell per module, the root module on the left. It mirrors the editing controller, to which it is
// linked both ways. So far the path, the layout and the painting of the cells' backgrounds and borders; the names,
// bookmarks, miniatures, scroll buttons and the view overlay come with the rest of the editor.
#include "platform/graphics/Bitmap.h"
#include "platform/window/CWnd.h"

#include <memory>
#include <vector>

namespace korvane {

class CInstModule;
class CSchematicModifier;

namespace graphics {
class Graphics;
}

class NavigatorStrip : public CWnd {
public:
    NavigatorStrip() = default;
    ~NavigatorStrip() override;

    const char* GetRuntimeClassName() const override { return "NavigatorStrip"; }

    // Links the controller both ways, detaching the one attached before; null empties the path. The strip is
    // redrawn in every case except when the controller is the one attached.
    void SetController(CSchematicModifier* controller);
    CSchematicModifier* GetController() const { return m_controller; }
    // Takes a copy of the path and the current position; the current cell becomes the last fully visible one when
    // it would lie further right.
    void SetPath(const std::vector<CInstModule*>& path, int position);
    // Paints every cell, or only the current cell when it is on screen.
    void Refresh(bool currentOnly);

    // ---- History (NavigatorStripHistory.cpp); the scrolls move the first cell without animation so far ----
    // The user entered the module from the current one: it becomes the next entry (the forward history stays when
    // it is that entry already, else it is dropped) and the current one.
    void Visit(CInstModule* module, bool redraw);
    // One position back, not below 0.
    void StepBack(bool redraw);
    // False, changing nothing, for a position outside the path; otherwise whether the position changed. With
    // scroll the current cell is brought on screen and the strip redrawn.
    bool SetCurrent(int position, bool scroll);
    // Drops the path from the position on (never the root entry).
    void Truncate(int position);
    // The flag byte the schematic window clears while items are dragged.
    std::uint8_t m_flag = 1;
    // Draws the cells into the cell layer, the layer onto the frame, and the frame onto the client area.
    void Paint(bool currentOnly);
    // Cell size and the number of cells on screen, from the client rectangle.
    void UpdateLayout();
    // The window class's own step after every change of position or path (0, false), before a scroll animation
    // (0, true) and at each of its steps (offset, false).
    virtual void UpdateFrame(int offset, bool animationStart);

    const std::vector<CInstModule*>& GetPath() const { return m_path; }
    int GetCurrent() const { return m_current; }
    int GetFirst() const { return m_first; }
    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }
    int GetVisibleCells() const { return m_visibleCells; }

protected:
    void OnPaint() override;
    bool OnEraseBkgnd() override { return false; }
    void OnSize(std::uint32_t type, int cx, int cy) override;

private:
    // UpdateFrame (0, false), then the window paints at once.
    void RedrawStrip();
    void DrawCells(graphics::Graphics& graphics, bool currentOnly);
    void DrawCell(graphics::Graphics& graphics, int x, bool isCurrent);
    // Bitmaps of the client size, made again when the size changed.
    graphics::Bitmap* ClientSized(std::unique_ptr<graphics::Bitmap>& bitmap);

    std::unique_ptr<graphics::Bitmap> m_frame;
    std::unique_ptr<graphics::Bitmap> m_cellLayer;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_visibleCells = 0;
    int m_current = 0;
    int m_first = 0;
    std::vector<CInstModule*> m_path;
    CSchematicModifier* m_controller = nullptr;
};

} // namespace korvane
