#pragma once
// Numbers, points, rectangles and colours of the graphics layer. The enumerations carry the values that stored
// schematics and component inputs pass through (smoothing 2/3/4, text hints 0/4, string-format flags 1/2/4096,
// alignments 0-2, font style bits 1/2/4/8, dash styles 0-4, colours 0xAARRGGBB), so callers keep them as ints.
#include <cstdint>

namespace korvane::graphics {

// 0xAARRGGBB, alpha in the top byte.
using ARGB = std::uint32_t;

constexpr ARGB MakeARGB(int a, int r, int g, int b)
{
    return (static_cast<ARGB>(a & 0xFF) << 24) | (static_cast<ARGB>(r & 0xFF) << 16) |
           (static_cast<ARGB>(g & 0xFF) << 8) | static_cast<ARGB>(b & 0xFF);
}
constexpr int AlphaOf(ARGB c) { return static_cast<int>(c >> 24); }
constexpr int RedOf(ARGB c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int GreenOf(ARGB c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(ARGB c) { return static_cast<int>(c & 0xFF); }

// The result of an operation. An object keeps the status of its last failed operation (see StatusHolder).
enum class Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    NotImplemented = 6,
    WrongState = 8,
    FileNotFound = 10,
    ValueOverflow = 11,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
};

enum SmoothingMode : int {
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
};

enum TextRenderingHint : int {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

enum DashStyle : int {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};

enum LineCap : int {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
};

// Where a pen's stroke lies on a rectangle's outline: centred on it, or inside it.
enum PenAlignment : int {
    PenAlignmentCenter = 0,
    PenAlignmentInset = 1,
};

enum LineJoin : int {
    LineJoinMiter = 0,
    LineJoinBevel = 1,
    LineJoinRound = 2,
    LineJoinMiterClipped = 3,
};

// Font style bits, combined.
enum FontStyle : int {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

// Units of a font size. The graphics works at 96 dots per inch: a point is 96/72 pixels.
enum Unit : int {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

enum StringFormatFlags : int {
    StringFormatFlagsDirectionRightToLeft = 0x1,
    StringFormatFlagsDirectionVertical = 0x2,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsNoClip = 0x4000,
};

enum StringAlignment : int {
    StringAlignmentNear = 0,
    StringAlignmentCenter = 1,
    StringAlignmentFar = 2,
};

enum CombineMode : int {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

// Prepend: the new operation applies before the existing transform; Append: after it.
enum MatrixOrder : int {
    MatrixOrderPrepend = 0,
    MatrixOrderAppend = 1,
};

enum WrapMode : int {
    WrapModeTile = 0,
    WrapModeClamp = 4,
};

enum FillMode : int {
    FillModeAlternate = 0,
    FillModeWinding = 1,
};

enum class PixelFormat {
    Format32bppARGB,  // straight alpha: pixel values are kept exactly as set
    Format32bppPARGB, // premultiplied alpha
};

enum class CoordinateSpace { World, Device };

struct PointF {
    float X = 0;
    float Y = 0;
    friend bool operator==(const PointF&, const PointF&) = default;
};

struct RectF {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;

    float GetRight() const { return X + Width; }
    float GetBottom() const { return Y + Height; }
    bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    friend bool operator==(const RectF&, const RectF&) = default;
};

// Every graphics object keeps the status of its last failed operation; reading it resets it to Ok.
class StatusHolder {
public:
    Status GetLastStatus() const
    {
        Status s = m_lastStatus;
        m_lastStatus = Status::Ok;
        return s;
    }

protected:
    // Records a failure and answers the status, so that operations can `return SetStatus(...)`.
    Status SetStatus(Status s) const
    {
        if (s != Status::Ok)
            m_lastStatus = s;
        return s;
    }

private:
    mutable Status m_lastStatus = Status::Ok;
};

} // namespace korvane::graphics
