#pragma once
// Cursors: the system's cursors and the program's resource cursors (32 x 32 ARGB pictures). A cursor handle names
// one: 0 the arrow, a system cursor by its IDC_ number, a resource cursor by kResourceCursorBase plus its number.
// The window systems make their native cursors from the handle.
//
// A resource cursor is a drawing script, one command a line, coordinates in pixels of the 32 x 32 picture:
//   HOTSPOT x,y                 the point that clicks
//   POLY x,y x,y ...            a white polygon with a black outline (DARK: black with a white outline)
//   BOX x,y w,h                 a white rectangle with a black outline
//   ROUND x,y w,h r             the same with corners of radius r
//   LINE x,y x,y ...            a black line with a white halo (DARKLINE: black only)
//   RING x,y r width            a black circle of the width with a white halo
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

using HCURSOR = std::uintptr_t;

constexpr HCURSOR IDC_ARROW = 32512;
constexpr HCURSOR IDC_IBEAM = 32513;
constexpr HCURSOR IDC_WAIT = 32514;
constexpr HCURSOR IDC_CROSS = 32515;
constexpr HCURSOR IDC_SIZENWSE = 32642;
constexpr HCURSOR IDC_SIZENESW = 32643;
constexpr HCURSOR IDC_SIZEWE = 32644;
constexpr HCURSOR IDC_SIZENS = 32645;
constexpr HCURSOR IDC_SIZEALL = 32646;
constexpr HCURSOR IDC_NO = 32648;
constexpr HCURSOR IDC_HAND = 32649;

constexpr HCURSOR kResourceCursorBase = 0x100000;

struct CursorImage {
    static constexpr int kSize = 32;
    int hotX = 0;
    int hotY = 0;
    // kSize x kSize pixels, rows from the top, premultiplied 0xAARRGGBB.
    std::vector<std::uint32_t> pixels;
};

class Cursors {
public:
    // The handle of the program's cursor resource (a registered "CURSOR" script, else a built-in one), or 0 when
    // there is none or its script does not draw.
    static HCURSOR LoadCursor(int resourceId);
    // The handle of a system cursor, or 0 for an unknown number.
    static HCURSOR LoadSystemCursor(HCURSOR idc);
    static bool IsResourceCursor(HCURSOR cursor) { return cursor > kResourceCursorBase; }
    // The picture of a resource cursor, or null. Each number is drawn once, at its first use: a "CURSOR" resource
    // registered later for a number already used is not seen.
    static const CursorImage* Image(HCURSOR cursor);
    // Draws a script; nothing when a line does not parse.
    static std::optional<CursorImage> Draw(const std::string& script);
};

} // namespace korvane
