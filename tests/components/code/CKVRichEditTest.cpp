/*
 * Checks how the code view colours, scrolls and paints its text. Colour spans over the whole text
 * are turned into runs for each line, and the painting test then looks for each run's colour in
 * the pixels of a canvas. Most tests use a component without a schematic and reach the view
 * through its display or edit window. The painting test takes its measurements from the view, so
 * it does not depend on particular font sizes.
 */
#include "components/code/CCodeEditWnd.h"
#include "components/code/CInstCode.h"

#include "DetachedCode.h"
#include "support/Canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvane {
namespace {

std::unique_ptr<CColourSpan> Span(int start, int end, int red, int green, int blue)
{
    return std::make_unique<CColourSpan>(start, end, red, green, blue);
}

constexpr COLORREF kRed = graphics::RGB(255, 0, 0);
constexpr COLORREF kBlue = graphics::RGB(0, 0, 255);

TEST(CKVRichEditTest, LineRunsFromSpans)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::tuple<int, int, COLORREF>> spans;
        // One entry for each line, holding runs of first column, last column and colour. Columns
        // count from the start of the line and both ends are included; colour 0 marks text outside
        // the spans.
        LineRuns expected;
    };
    // In the clipping case the text offsets are a 0, b 1, c 4 and d 5, with the line break at 2
    // and 3. Span 1 to 5 therefore colours column 1 of the first line and columns 0 to 1 of the
    // second. The blank line keeps an entry without runs, so indexes still match line numbers.
    const Case cases[] = {
        {"no spans: no runs", "abc", {}, {}},
        {"a span's end colours the next character", "abcdef", {{1, 3, kRed}},
         {{{0, 0, 0}, {1, 3, kRed}, {4, 5, 0}}}},
        {"later spans win", "abcdef", {{0, 5, kRed}, {2, 3, kBlue}}, {{{0, 1, kRed}, {2, 3, kBlue}, {4, 5, kRed}}}},
        {"spans are clipped to each line", "ab\r\ncd\r\n\r\nef", {{1, 5, kRed}},
         {{{0, 0, 0}, {1, 1, kRed}}, {{0, 1, kRed}}, {}, {{0, 1, 0}}}},
        {"a final line break has no entry", "ab\r\n", {{0, 0, kBlue}}, {{{0, 0, kBlue}, {1, 1, 0}}}},
        {"a lone carriage return breaks; a lone line feed stays", "a\rb\nc", {{2, 2, kRed}},
         {{{0, 0, 0}}, {{0, 0, kRed}, {1, 2, 0}}}},
    };
    for (const Case& c : cases) {
        CColourSpanList spans;
        // A COLORREF holds red in its low byte, then green, then blue. The shifts bind tighter
        // than the masks, so no brackets are needed.
        for (const auto& [start, end, colour] : c.spans)
            spans.push_back(Span(start, end, colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF));
        EXPECT_EQ(CKVRichEdit::BuildLineRuns(c.text, spans), c.expected) << c.name;
    }
}

using CodeView = test::DetachedCode;

TEST_F(CodeView, UpperCaseAssemblerIsColouredLikeLowerCase)
{
    auto upper = Make(CInstCode::kAssembler);
    auto lower = Make(CInstCode::kAssembler);
    upper->DisplayWindow().SetText("STREAMIN IN; STREAMOUT OUT;\r\nMOVAPS XMM0,IN;\r\nMOVAPS OUT,XMM0;");
    lower->DisplayWindow().SetText("streamin in; streamout out;\r\nmovaps xmm0,in;\r\nmovaps out,xmm0;");
    const LineRuns& runs = upper->DisplayWindow().View().GetLineRuns();
    EXPECT_EQ(runs, lower->DisplayWindow().View().GetLineRuns());
    ASSERT_EQ(runs.size(), 3u);
    // More than one run shows that the line really is coloured; two texts left plain would pass
    // the comparison above as well.
    EXPECT_GT(runs[1].size(), 1u);
}

TEST_F(CodeView, KindsWithoutColouringHaveNoRuns)
{
    for (int kind : {static_cast<int>(CInstCode::kCodeGEdit), 7}) {
        auto code = Make(kind);
        code->DisplayWindow().SetText("streamin in; movaps xmm0,in;");
        // The list itself is empty here, with no entry even for the one line of text.
        EXPECT_TRUE(code->DisplayWindow().View().GetLineRuns().empty()) << kind;
    }
}

TEST_F(CodeView, WheelScrollsThreeLinesWithinTheText)
{
    auto code = Make(CInstCode::kCode);
    code->EditWindow().SetText("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");
    CKVRichEdit& view = code->EditWindow().View();
    // The view is attached for the scrolling and detached again before the component goes out of
    // scope.
    view.AttachToBuffer();
    view.ScrollByWheel(120);
    EXPECT_EQ(view.GetTopLine(), 0);
    view.ScrollByWheel(-120);
    EXPECT_EQ(view.GetTopLine(), 3);
    view.ScrollByWheel(-120);
    view.ScrollByWheel(-120);
    EXPECT_EQ(view.GetTopLine(), 6);
    view.DetachFromBuffer();
}

// The channel distance of two colours, at most.
int Distance(graphics::ARGB a, graphics::ARGB b)
{
    int distance = 0;
    // Covers the three colour channels and leaves alpha out. The casts to int come before the
    // subtraction, which could otherwise wrap around as unsigned.
    for (int shift : {0, 8, 16})
        distance = std::max(distance, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    return distance;
}

TEST_F(CodeView, PaintingWithoutAWindowPutsEachRunsColourInItsGlyphs)
{
    auto code = Make(CInstCode::kCode);
    CCodeEditWnd& window = code->DisplayWindow();
    window.SetText("streamin a;\r\n\r\nstreamout b;\r\nb = a*2+sin1(a);");
    test::Canvas canvas(600, 200);
    const float zoom = 10.0f;
    // A translated schematic: the text lands where the translation puts the rectangle.
    canvas.G().TranslateTransform(20.0f, 10.0f);
    window.PaintText(canvas.G(), {0, 0, 560, 180}, zoom);

    CKVRichEdit& view = window.View();
    // Sets the font for the same zoom as the painting, so that the widths and heights read next
    // match the glyphs on the canvas.
    view.SetFont(CTextEditFrame::EditorFont(zoom));
    const int w = view.GetCharWidth(), h = view.GetLineHeight(), margin = view.GetMarginWidth();
    const LineRuns& runs = view.GetLineRuns();
    ASSERT_EQ(runs.size(), 4u);
    const std::string lines[] = {"streamin a;", "", "streamout b;", "b = a*2+sin1(a);"};
    int checked = 0;
    for (int line = 0; line < 4; ++line) {
        for (const ColourRun& run : runs[static_cast<std::size_t>(line)]) {
            const std::string part = lines[line].substr(static_cast<std::size_t>(run.first),
                                                        static_cast<std::size_t>(run.last - run.first + 1));
            // Runs made up only of spaces, semicolons and equals signs have too little ink to
            // judge a colour by.
            if (part.find_first_not_of(" ;=") == std::string::npos)
                continue;
            // The inked pixel farthest from white inside the run's cells has the run's colour.
            graphics::ARGB darkest = test::kWhite;
            // The 10 and 20 are the translation set above. One pixel is left out at each side of
            // the run, which keeps smoothed edges of neighbouring glyphs out of the search.
            for (int y = 10 + line * h; y < 10 + (line + 1) * h; ++y) {
                for (int x = 20 + margin + run.first * w + 1; x < 20 + margin + (run.last + 1) * w - 1; ++x) {
                    if (Distance(canvas.At(x, y), test::kWhite) > Distance(darkest, test::kWhite))
                        darkest = canvas.At(x, y);
                }
            }
            // Allows 48 per channel, since smoothed thin strokes may not reach the full colour.
            EXPECT_LE(Distance(darkest, graphics::ArgbOf(run.colour)), 48)
                << "line " << line << " run '" << part << "' colour " << std::hex << run.colour << " pixel "
                << darkest;
            ++checked;
        }
    }
    // Guards against a pass in which every run was skipped.
    EXPECT_GE(checked, 4);
    // The empty line and everything past the text stay white.
    EXPECT_TRUE(canvas.Uniform(20 + margin, 10 + h + 1, 500, h - 2, test::kWhite));
    EXPECT_TRUE(canvas.Uniform(20 + margin, 10 + 4 * h + 1, 500, 180 - 4 * h - 2, test::kWhite));
    // Nothing outside the rectangle.
    EXPECT_TRUE(canvas.Uniform(0, 0, 600, 10, test::kWhite));
    canvas.Keep("code_view");
}

} // namespace
} // namespace korvane
