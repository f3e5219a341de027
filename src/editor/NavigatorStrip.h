#pragma once
// NavigatorStrip: the narrow window beside a schematic window that shows the path of modules the user walked
// through, one cell per module with a live miniature of its schematic, the root module on the left. Forward entries
// stay after a step back, so the user can return the same way. It mirrors the editing controller, to which it is
// linked both ways; the design environment makes its window, resizes it and turns clicks into navigation.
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

    // ---- History (NavigatorStripHistory.cpp) ----
    // The user entered the module from the current one: it becomes the next entry (the forward history stays when
    // it is that entry already, else it is dropped) and the current one. With redraw a current cell that reached
    // the partly visible last cell scrolls one cell to the left.
    void Visit(CInstModule* module, bool redraw);
    // One position back, not below 0; with redraw a current cell left of the strip scrolls into view.
    void StepBack(bool redraw);
    // False, changing nothing, for a position outside the path; otherwise whether the position changed. With
    // scroll the current cell is brought on screen (animated for a step to a neighbour) and the strip redrawn.
    bool SetCurrent(int position, bool scroll);
    // Drops the path from the position on (never the root entry).
    void Truncate(int position);
    // Slides the cells one cell to the left or right, drawing the prepared picture at successive offsets on the
    // window, and moves the first cell shown; the caller redraws afterwards.
    void ScrollOneCell(bool left);

    // The flag byte the schematic window clears while items are dragged.
    std::uint8_t m_flag = 1;
    // Draws the cells into the cell layer, the layer and the view overlay onto the frame, and the frame onto the
    // client area.
    void Paint(bool currentOnly);
    // Cell size and the number of cells on screen, from the client rectangle.
    void UpdateLayout();
    // The window class's own step after every change of position or path (0, false), before a scroll animation
    // (0, true) and at each of its steps (offset, false).
    virtual void UpdateFrame(int offset, bool animationStart);

    // ---- Cells (NavigatorStripCells.cpp) ----
    // The cells shown (all, or only the current one), the separator after the last entry, the scroll buttons and,
    // for a path of one empty module, its "<empty>" text; finally the cell layer onto the target.
    void DrawCells(graphics::Graphics& target, bool currentOnly);
    // One cell at x: fill, name tab, bookmark label, miniature, marker towards the next cell and border.
    void DrawCell(graphics::Graphics& graphics, CInstModule* module, int x, const graphics::RectF& child,
                  bool isCurrent);
    // The module's whole schematic at its cell scale, translated to x.
    void DrawThumbnail(graphics::Graphics& graphics, CInstModule* module, int x);
    // Pixels per grid unit that fit the module's schematic (at least 55 x 39 grid units) into a cell.
    float GetCellScale(CInstModule* module) const;
    // The block of the next entry inside the miniature of the entry at the position; empty for the last entry.
    graphics::RectF GetChildRect(int position) const;

    const std::vector<CInstModule*>& GetPath() const { return m_path; }
    int GetCurrent() const { return m_current; }
    int GetFirst() const { return m_first; }
    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }
    int GetVisibleCells() const { return m_visibleCells; }
    // The finished picture and the layer the cells are drawn into; null until first made.
    const graphics::Bitmap* GetFrameBitmap() const { return m_frame.get(); }
    const graphics::Bitmap* GetCellLayer() const { return m_cellLayer.get(); }

protected:
    void OnPaint() override;
    bool OnEraseBkgnd() override { return false; }
    void OnSize(std::uint32_t type, int cx, int cy) override;
    // Makes the frame bitmap and the cell layer again when the client size changed.
    void SizeBitmaps();

private:
    // UpdateFrame (0, false), then the window paints at once.
    void RedrawStrip();
    // The vertical line right of the cell at x that closes the last entry.
    void DrawSeparator(graphics::Graphics& graphics, int x) const;
    void DrawScrollButton(graphics::Graphics& graphics, bool left) const;
    // The visible area of the schematic window in the current cell's miniature; the rest of the cell dimmed.
    void DrawViewOverlay(graphics::Graphics& graphics) const;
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
