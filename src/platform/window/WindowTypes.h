/*
 * Plain value types that carry geometry and messages between the window layer's parts, built on
 * half-open rectangles whose width is simply right minus left.
 */
#pragma once
// Points, rectangles and queued messages of the window layer.
#include <algorithm>
#include <cstdint>

namespace korvane {

class CWnd;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct POINT {
    int x = 0;
    int y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
};

// Left and top inside, right and bottom outside.
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Crossed edges count as empty too, which Intersected relies on.
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    RECT Intersected(const RECT& o) const
    {
        // Rectangles that do not meet give crossed edges: 0 to 10 and 20 to 30 across give left 20
        // and right 10. That becomes the all-zero RECT, so no negative width gets out.
        RECT r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        return r.IsEmpty() ? RECT{} : r;
    }
    RECT United(const RECT& o) const
    {
        // An empty side adds nothing; without this test an all-zero RECT would stretch the result
        // to the origin.
        if (IsEmpty())
            return o;
        if (o.IsEmpty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    friend bool operator==(const RECT&, const RECT&) = default;
};

// A top-level window's placement as it is stored: 44 bytes, the normal rectangle in screen pixels.
struct WINDOWPLACEMENT {
    std::uint32_t length = 0;
    std::uint32_t flags = 0;
    std::uint32_t showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
// Three 4-byte numbers, two 8-byte points and a 16-byte rectangle: 12 + 16 + 16.
static_assert(sizeof(WINDOWPLACEMENT) == 44);

struct MSG {
    CWnd* hwnd = nullptr;
    std::uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::uint32_t time = 0;
    POINT pt;
};

constexpr LPARAM MakePointParam(int x, int y)
{
    // The low 16 bits of x lie below those of y: (3, 2) gives 0x00020003. A negative coordinate
    // keeps its low bits, so x = -1 gives 0xFFFF and has to be sign-extended when it is read back.
    return static_cast<LPARAM>((static_cast<std::uint32_t>(x) & 0xFFFF) | ((static_cast<std::uint32_t>(y) & 0xFFFF) << 16));
}

} // namespace korvane
