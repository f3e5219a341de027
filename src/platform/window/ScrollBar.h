#pragma once
// CScrollBar: a scroll bar control, drawn by us: an arrow button at each end and a thumb on the track between them.
// It tells its parent what the user did with WM_VSCROLL (vertical bar) or WM_HSCROLL (horizontal bar): the scroll
// code in the low word of wParam, the thumb's position in the high word for SB_THUMBTRACK and SB_THUMBPOSITION, the
// bar in lParam. Arrow and track presses repeat while the button stays down (window timer 1).
#include "platform/window/CWnd.h"

namespace korvane {

constexpr std::uint32_t WM_HSCROLL = 0x0114;
constexpr std::uint32_t WM_VSCROLL = 0x0115;

// Scroll codes.
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;

// Bar style: vertical (the low bit of the style), else horizontal.
constexpr std::uint32_t SBS_HORZ = 0x0;
constexpr std::uint32_t SBS_VERT = 0x1;

// What SetScrollInfo sets and GetScrollInfo reads.
constexpr std::uint32_t SIF_RANGE = 0x1;
constexpr std::uint32_t SIF_PAGE = 0x2;
constexpr std::uint32_t SIF_POS = 0x4;
constexpr std::uint32_t SIF_TRACKPOS = 0x10;
constexpr std::uint32_t SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    std::uint32_t fMask = SIF_ALL;
    int nMin = 0;
    int nMax = 0;
    std::uint32_t nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

class CScrollBar : public CWnd {
public:
    // The width of a vertical bar and the height of a horizontal one, pixels.
    static constexpr int kThickness = 16;

    const char* GetRuntimeClassName() const override { return "CScrollBar"; }
    bool IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }

    // Takes the parts the mask names; the position is kept within [nMin, nMax - nPage + 1] (at least nMin).
    void SetScrollInfo(const SCROLLINFO& info, bool redraw = true);
    SCROLLINFO GetScrollInfo() const { return m_info; }
    int GetScrollPos() const { return m_info.nPos; }
    int SetScrollPos(int position, bool redraw = true);

    // Pixels along the bar: the track between the arrow buttons, and the thumb on it.
    int TrackStart() const { return ButtonLength(); }
    int TrackLength() const;
    int ThumbLength() const;
    int ThumbStart() const;

protected:
    void OnPaint() override;
    bool OnEraseBkgnd() override { return false; }
    void OnLButtonDown(std::uint32_t flags, POINT point) override;
    void OnLButtonDblClk(std::uint32_t flags, POINT point) override { OnLButtonDown(flags, point); }
    void OnMouseMove(std::uint32_t flags, POINT point) override;
    void OnLButtonUp(std::uint32_t flags, POINT point) override;
    void OnTimer(std::uintptr_t id) override;

private:
    // Along the bar and across it.
    int Along(POINT point) const { return IsVertical() ? point.y : point.x; }
    int Length() const;
    int ButtonLength() const;
    // The scroll range beyond the page: nMax - nPage + 1 - nMin, at least 0.
    int Travel() const;
    // The scroll code of a press at a point along the bar, or -1 on the thumb.
    int CodeAt(int along) const;
    void Notify(int code, int position = 0);

    SCROLLINFO m_info;
    // The code that repeats while the button is down (-1: none), and the thumb drag.
    int m_repeatCode = -1;
    bool m_thumbDrag = false;
    int m_grabOffset = 0;
};

} // namespace korvane
