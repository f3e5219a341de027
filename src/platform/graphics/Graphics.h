#pragma once
// The graphics layer: everything Korvane draws (component blocks, glyphs, links, front panels, the schematic
// editor) goes through these classes, backed by Cairo, Pango and gdk-pixbuf. Include this header for all of it.
//
//   Graphics            a drawing target over a Bitmap, a Cairo surface (a window) or a GraphicsRecorder:
//                       smoothing, text hint, world transform, clip with combine modes, save/restore, drawing
//   GraphicsRecorder    logs every call of a Graphics as text, for tests           (GraphicsRecorder.h)
//   Pen                 colour or brush, width, dash style, caps, joins             (Pen.h)
//   SolidBrush, LinearGradientBrush, PathGradientBrush, TextureBrush               (Brush.h)
//   GraphicsPath        lines, arcs, Beziers, cardinal curves, rectangles, ellipses (GraphicsPath.h)
//   Region              areas combined by intersect, union, xor, exclude, complement (Region.h)
//   Matrix              3x2 affine transform                                         (Matrix.h)
//   Bitmap              straight or premultiplied 32-bit ARGB picture; files, pixels (Bitmap.h)
//   CachedBitmap        a picture copied once into the kind of surface a target draws on (CachedBitmap.h)
//   ImageFormat, GetImageEncoders, DecodeImage, EncodeImage: picture files          (ImageCodec.h)
//   ColorMatrix, ImageAttributes: colour transformation of drawn pictures           (ColorMatrix.h)
//   FontFamily, Font, GetInstalledFontFamilies                                      (Font.h)
//   StringFormat        text flags and alignments                                   (StringFormat.h)
//   PointF, RectF, ARGB, Status and the numbered modes                              (GraphicsTypes.h)
//
// Coordinates are world units: the world transform maps them to device pixels. Angles are degrees clockwise
// from the x axis (y points down). Pens, brushes, fonts, formats and images are passed by pointer; a null one makes
// the call fail with InvalidParameter. Failures are silent: each object keeps the status of its last failed
// operation (GetLastStatus) and drawing goes on.
// Pixel centres lie at half-integer coordinates: a rectangle from (8, 16) to (32, 48) covers exactly the pixels
// 8..31 and 16..47.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CachedBitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/ColorMatrix.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsPath.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/Matrix.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/Region.h"
#include "platform/graphics/StringFormat.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace korvane::graphics {

using GraphicsState = unsigned;

class Graphics : public StatusHolder {
public:
    // Draws into the bitmap; the bitmap must outlive the graphics.
    explicit Graphics(Bitmap& target);
    // Draws onto a Cairo surface of the given device size (a window's surface); the surface is referenced.
    Graphics(cairo_surface_t* surface, int width, int height);
    // Records only: every call is logged and no pixels are drawn.
    explicit Graphics(GraphicsRecorder& recorder);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Logs every following call into the recorder as well (null stops logging).
    void SetRecorder(GraphicsRecorder* recorder) { m_recorder = recorder; }
    int GetDeviceWidth() const { return m_width; }
    int GetDeviceHeight() const { return m_height; }

    // 0 default, 1 high speed, 3 none: no anti-aliasing; 2 high quality, 4 anti-alias: anti-aliased edges.
    Status SetSmoothingMode(int mode);
    int GetSmoothingMode() const { return m_smoothingMode; }
    // 1 and 2 draw text without anti-aliasing; 0, 3, 4 and 5 with it.
    Status SetTextRenderingHint(int hint);
    int GetTextRenderingHint() const { return m_textHint; }

    Matrix GetTransform() const { return m_transform; }
    Status SetTransform(const Matrix& matrix);
    Status ResetTransform();
    Status MultiplyTransform(const Matrix& matrix, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(float dx, float dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(float sx, float sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(float degrees, MatrixOrder order = MatrixOrderPrepend);
    Status TransformPoints(CoordinateSpace destination, CoordinateSpace source, std::span<PointF> points) const;

    // The clip, given in world units, is kept in device space: later transforms do not move it.
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const GraphicsPath& path, CombineMode mode = CombineModeReplace);
    Status SetClip(const Region& region, CombineMode mode = CombineModeReplace);
    Status ResetClip();
    // The clip in world units of the current transform.
    Region GetClip() const;
    RectF GetClipBounds() const;
    bool IsClipEmpty() const;

    // Saves transform, clip, smoothing mode and text hint; Restore brings back that state and forgets the states
    // saved after it.
    GraphicsState Save();
    Status Restore(GraphicsState state);

    // Sets every pixel inside the clip to the colour (alpha included).
    Status Clear(ARGB colour);
    Status DrawLine(const Pen* pen, float x1, float y1, float x2, float y2);
    Status DrawLines(const Pen* pen, std::span<const PointF> points);
    Status DrawRectangle(const Pen* pen, float x, float y, float width, float height);
    Status FillRectangle(const Brush* brush, float x, float y, float width, float height);
    Status DrawEllipse(const Pen* pen, float x, float y, float width, float height);
    Status FillEllipse(const Brush* brush, float x, float y, float width, float height);
    Status DrawArc(const Pen* pen, float x, float y, float width, float height, float startAngle, float sweepAngle);
    Status DrawPolygon(const Pen* pen, std::span<const PointF> points);
    Status FillPolygon(const Brush* brush, std::span<const PointF> points);
    // An open cardinal spline through the points.
    Status DrawCurve(const Pen* pen, std::span<const PointF> points, float tension = 0.5f);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    Status FillRegion(const Brush* brush, const Region* region);

    // The whole picture with its top-left corner at (x, y), one world unit per pixel.
    Status DrawImage(const Bitmap* image, float x, float y);
    // The whole picture scaled into the destination rectangle.
    Status DrawImage(const Bitmap* image, const RectF& destination);
    // The source rectangle (pixels of the picture) scaled into the destination rectangle, through the attributes'
    // colour matrix when given. Only UnitPixel is supported for the source.
    Status DrawImage(const Bitmap* image, const RectF& destination, const RectF& source, Unit sourceUnit = UnitPixel,
                     const ImageAttributes* attributes = nullptr);

    // The cached picture with its top-left corner at (x, y): a plain copy, under the clip and the world transform.
    // WrongState when it was made from a bitmap that could not be drawn.
    Status DrawCachedBitmap(const CachedBitmap* cached, int x, int y);

    // Text in a layout rectangle (wrapped to its width, aligned and clipped by the format), or at a point.
    // A font whose family is not available draws nothing.
    Status DrawString(const std::string& text, const Font* font, const RectF& layout, const StringFormat* format,
                      const Brush* brush);
    Status DrawString(const std::string& text, const Font* font, PointF origin, const StringFormat* format,
                      const Brush* brush);
    // The box the text takes when drawn in the layout rectangle; the number of characters and lines laid out.
    Status MeasureString(const std::string& text, const Font* font, const RectF& layout, const StringFormat* format,
                         RectF* box, int* codepointsFitted = nullptr, int* linesFilled = nullptr) const;

    // The surface the graphics draws on; null for a graphics that only records.
    cairo_surface_t* GetTargetSurface() const { return m_surface; }

private:
    struct SavedState;
    class Painter;

    void Init(cairo_surface_t* surface, int width, int height);
    // Logs a call when a recorder is attached.
    void Record(const char* name, const std::string& args) const;
    Status Stroke(const Pen* pen, const GraphicsPath& path);
    Status Fill(const Brush* brush, const GraphicsPath& path);
    Status CombineClip(const Region& worldRegion, CombineMode mode);
    void ClipChanged();

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::shared_ptr<BitmapDrawnFlag> m_targetDrawn;
    GraphicsRecorder* m_recorder = nullptr;

    int m_smoothingMode = SmoothingModeDefault;
    int m_textHint = TextRenderingHintSystemDefault;
    Matrix m_transform;
    Region m_clip; // device space
    mutable cairo_surface_t* m_clipMask = nullptr;
    std::vector<SavedState> m_saved;
};

} // namespace korvane::graphics
