// The drawing operations a schematic repaint uses most: text labels, links drawn with two circles excluded from the
// clip, rounded blocks, and pictures copied into the frame.
#include "platform/graphics/Graphics.h"

#include <benchmark/benchmark.h>

using namespace korvane::graphics;

namespace {

void MeasureLabel(benchmark::State& state)
{
    // Only there to give the Graphics a target; measuring draws nothing, so it can be smaller than
    // the 400 by 100 layout box.
    Bitmap target(64, 64);
    Graphics g(target);
    Font font("Arial", 11, FontStyleRegular, UnitPixel);
    RectF box;
    for (auto _ : state) {
        g.MeasureString("Caption label", &font, RectF{0, 0, 400, 100}, nullptr, &box);
        benchmark::DoNotOptimize(box);
    }
}
BENCHMARK(MeasureLabel);

void DrawLabel(benchmark::State& state)
{
    Bitmap target(400, 100, PixelFormat::Format32bppPARGB);
    Graphics g(target);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    Font font("Arial", 11, FontStyleRegular, UnitPixel);
    SolidBrush brush(0xFF404040);
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    for (auto _ : state)
        g.DrawString("Caption label", &font, RectF{0, 0, 400, 100}, &centred, &brush);
}
BENCHMARK(DrawLabel);

void DrawLinkWithExcludedEnds(benchmark::State& state)
{
    Bitmap target(1000, 800, PixelFormat::Format32bppPARGB);
    Graphics g(target);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    // The colour is ARGB: alpha 0x80 over black, so the link is blended at about half strength.
    Pen pen(0x80000000, 2.4f);
    for (auto _ : state) {
        // Excluding combines with the current clip, so without the restore at the end of the pass
        // the next one would start with both circles already cut out.
        Region saved = g.GetClip();
        GraphicsPath start, end;
        // An ellipse is given by its corner and size: 90 + 20/2 puts this one's centre at 100,100,
        // and 680 + 40/2 with 480 + 40/2 puts the other at 700,500. These are the two ends of the
        // line, which therefore shows only beyond 10 and 20 units from them.
        start.AddEllipse(90, 90, 20, 20);
        end.AddEllipse(680, 480, 40, 40);
        g.SetClip(start, CombineModeExclude);
        g.SetClip(end, CombineModeExclude);
        g.DrawLine(&pen, 100, 100, 700, 500);
        g.SetClip(saved);
    }
}
BENCHMARK(DrawLinkWithExcludedEnds);

void FillRoundedBlock(benchmark::State& state)
{
    Bitmap target(200, 200, PixelFormat::Format32bppPARGB);
    Graphics g(target);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    SolidBrush brush(0x80808080);
    for (auto _ : state) {
        GraphicsPath path;
        // d is the diameter of the corner arcs, so the corner radius is 4.
        float x = 10, y = 10, w = 120, h = 80, d = 8;
        // The arcs go clockwise from the top left, and the path joins each arc's end to the next
        // one's start with a straight line. The top edge thus runs from x = 14 to 126; CloseFigure
        // adds the left edge.
        path.AddArc(x, y, d, d, 180, 90);
        path.AddArc(x + w - d, y, d, d, 270, 90);
        path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
        path.AddArc(x, y + h - d, d, d, 90, 90);
        path.CloseFigure();
        g.FillPath(&brush, &path);
    }
}
BENCHMARK(FillRoundedBlock);

void CopyFrame(benchmark::State& state)
{
    Bitmap frame(1000, 800, PixelFormat::Format32bppPARGB);
    Bitmap window(1000, 800, PixelFormat::Format32bppPARGB);
    Graphics g(window);
    // Both bitmaps have the same size and pixel format, so the copy involves no scaling.
    for (auto _ : state)
        g.DrawImage(&frame, 0, 0);
}
BENCHMARK(CopyFrame);

} // namespace
