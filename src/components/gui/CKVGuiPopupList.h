#pragma once
// CKVGuiPopupList: the popup list window of the Popup List Control. It opens over the control with the selected
// item's row over it, tracks the pointer (hot row) while it holds the mouse capture, scrolls on timer 1 every
// 100 ms while the pointer rests above or below it within its width, and closes on the button's release; a release
// inside it hands the hot item to its owner.
#include "platform/graphics/Font.h"
#include "platform/window/CWnd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CInstPopupListControl;

class CKVGuiPopupList : public CWnd {
public:
    explicit CKVGuiPopupList(CInstPopupListControl* owner) : m_owner(owner) {}
    ~CKVGuiPopupList() override;

    const char* GetRuntimeClassName() const override { return "CKVGuiPopupList"; }

    // The hot item becomes the first item equal to the text (none: -1, and nothing else changes); with a hot item
    // the first visible row centres it, kept inside the list.
    void SetSelectedText(const std::string& text);
    // Opens the window for the rectangle (client pixels of the parent) in the face and style (1 bold, 2 italic;
    // others regular).
    void Show(CWnd* parent, const RECT& rect, const std::string& faceName, int style);
    // The hot item's text; empty when none is hot or it lies beyond the list.
    std::string GetHotText() const;

    std::vector<std::string> m_items;
    int m_itemHeight = 0;
    int m_maxRows = 8;
    int m_visibleRows = 8;
    int m_firstVisible = 0;
    int m_hot = -1;
    std::uint8_t m_pointerInside = 1;
    int m_scrollStep = 0;
    std::unique_ptr<graphics::Font> m_font;
    // COLORREF words (0x00BBGGRR).
    std::uint32_t m_background = 0xFFFFFF;
    std::uint32_t m_highlightBackground = 0xC36932;
    std::uint32_t m_textColour = 0x000000;
    std::uint32_t m_highlightTextColour = 0xFFFFFF;

    static constexpr std::uintptr_t kScrollTimer = 1;
    static constexpr std::uint32_t kScrollPeriodMs = 100;

protected:
    void OnPaint() override;
    bool OnEraseBkgnd() override { return true; }
    void OnMouseMove(std::uint32_t flags, POINT point) override;
    void OnTimer(std::uintptr_t id) override;
    void OnLButtonUp(std::uint32_t flags, POINT point) override;

private:
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    // Repaints now.
    void Redraw();

    CInstPopupListControl* m_owner;
};

// A COLORREF word (0x00BBGGRR) from a component colour (0xAARRGGBB), alpha dropped.
std::uint32_t ColourToColorRef(std::uint32_t argb);

} // namespace korvane
