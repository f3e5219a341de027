// The Text component: every conversion of its text (tables of cases worked out by hand), MIDI text lines, the
// payload against bytes written out by hand, the edit window's rectangle, and editing in its window (headless):
// Return breaks the line, each end sends one code text notification.
#include "components/gui/CInstTextData.h"
#include "drawing/ColourText.h"
#include "drawing/MouseMessage.h"
#include "editor/CSchematicWnd.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/StringFormat.h"
#include "platform/window/HeadlessSession.h"
#include "platform/window/WindowSystem.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/Canvas.h"
#include "support/DataSchematic.h"
#include "support/EditNotifyRecorder.h"

#include <gtest/gtest.h>
// Last: Xlib's macros would clash with the names above.
#include <X11/keysym.h>

namespace korvane::test {
namespace {

constexpr int kTextType = 236;

// One component serves all cases of a test, so state left by one case is still there in the next.
// The pen and MIDI tables depend on that order.
class TextDataTest : public testing::Test {
protected:
    // Sets the text by way of ApplyUndoValue with a one-entry array, and returns the component so
    // that a conversion can be called on the result directly.
    CInstTextData& Text(const std::string& text)
    {
        m_text.ApplyUndoValue(Values(text));
        return m_text;
    }
    static CStringArray Values(const std::string& text)
    {
        CStringArray values;
        values.Add(text);
        return values;
    }

    DataSchematic m_schematic;
    CInstTextData& m_text = m_schematic.Make<CInstTextData>(kTextType);
};

// The text is matched as it stands: a leading space or a trailing line break makes it false, as
// does "1". Upper-case "Y" is accepted.
TEST_F(TextDataTest, BooleanText)
{
    for (const auto& [text, expected] : std::vector<std::pair<std::string, bool>>{
             {"true", true}, {"on", true}, {"Y", true}, {"yes", true}, {"t", true}, {"TRUE\r\n", false},
             {" true", false}, {"1", false}, {"", false}, {"off", false}})
        EXPECT_EQ(Text(text).R2L_GetBoolean(0, 0), expected) << text;
}

// Names or four decimal fields in the order alpha, red, green, blue. A leading t halves the alpha
// to 0x80. Fields are limited to 0..255, so 300 and -5 become 255 and 0, and a field that is no
// number counts as 0: "( 10:x:20:30)" gives 0A, 00, 14, 1E. Text that fits neither form, including
// a wrong number of fields, gives opaque white.
TEST_F(TextDataTest, ColourText)
{
    for (const auto& [text, expected] : std::vector<std::pair<std::string, graphics::ARGB>>{
             {"tred", 0x80FF0000},
             {"Grey", 0xFF808080},
             {"(255:255:0:0)", 0xFFFF0000},
             {"(128:0:0:255)", 0x800000FF},
             {"((300:-5:0:0))", 0xFF000000},
             {"(1:2:3)", 0xFFFFFFFF},
             {"(1:2:3:4:5)", 0xFFFFFFFF},
             {"(", 0xFFFFFFFF},
             {"()", 0xFFFFFFFF},
             {"( 10:x:20:30)", 0x0A00141E},
             {"red ", 0xFFFFFFFF},
             {"re(d", 0xFFFFFFFF},
             {"", 0xFFFFFFFF}}) {
        EXPECT_EQ(ParseColourString(text), expected) << text;
        // The component has to agree with the free parser for the same text.
        EXPECT_EQ(Text(text).R2L_GetColor(0, 0), expected) << text;
    }
}

// Fields are x, y, width and height, but with fewer than four the last one present goes to the
// height: "5" gives (0, 0, 0, 5) and "1,2" gives (1, 0, 0, 2). A fifth field is ignored and a
// field that is no number counts as 0.
TEST_F(TextDataTest, AreaText)
{
    struct Case {
        const char* text;
        graphics::RectF area;
    };
    for (const Case& c : {Case{"1,2,3,4", {1, 2, 3, 4}}, Case{"5", {0, 0, 0, 5}}, Case{" 1.5, 2 ,x,4 \r\n", {1.5f, 2, 0, 4}},
                          Case{"1,2", {1, 0, 0, 2}}, Case{"1,2,3,4,5", {1, 2, 3, 4}}, Case{"", {0, 0, 0, 0}}}) {
        // Empty text still gives a rectangle, all zero, rather than null.
        const graphics::RectF* area = Text(c.text).R2L_GetArea(0, 0);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(*area, c.area) << c.text;
    }
}

// The fields are colour, width and dash style. The width is multiplied by the scale, so
// "RED,2,DASH" at 8 is 2 * 8 = 16. Without a width field it is 0.2 units: 1.6 at scale 8, 0.4 at
// scale 2. A negative width passes through, and an unknown dash word such as "dashes" means solid,
// 0.
TEST_F(TextDataTest, PenText)
{
    struct Case {
        const char* text;
        float scale;
        graphics::ARGB colour;
        float width;
        int dash;
    };
    // The empty text takes the colour field: opaque black until a colour was parsed.
    for (const Case& c : {Case{"", 8, 0xFF000000, 1.6f, 0}, Case{"RED,2,DASH", 8, 0xFFFF0000, 16, 1},
                          Case{"blue", 2, 0xFF0000FF, 0.4f, 0}, Case{"green,-1,4", 1, 0xFF00FF00, -1, 4},
                          Case{"tblue,1,dashes", 1, 0x800000FF, 1, 0}, Case{"", 8, 0x800000FF, 1.6f, 0}}) {
        // The order of the cases matters: the last empty text expects 0x800000FF, the colour
        // parsed from "tblue" one case earlier.
        const graphics::Pen* pen = Text(c.text).R2L_GetPen(0, c.scale, 0);
        ASSERT_NE(pen, nullptr);
        EXPECT_EQ(pen->GetColor(), c.colour) << c.text;
        EXPECT_FLOAT_EQ(pen->GetWidth(), c.width) << c.text;
        EXPECT_EQ(pen->GetDashStyle(), c.dash) << c.text;
    }
}

// A face name alone is not enough: "Tahoma" without a size falls back to Arial at one unit. Sizes
// are multiplied by the scale of 4, so 2 gives 8 and -1 gives -4. Style words add up, bold 1 and
// italic 2 making 3, and a plain number such as 8 is taken as the style value.
TEST_F(TextDataTest, FontText)
{
    struct Case {
        const char* text;
        const char* face;
        float size;
        int style;
    };
    for (const Case& c : {Case{"Tahoma", "Arial", 4, 0}, Case{"Tahoma,2,bold italic", "Tahoma", 8, 3},
                          Case{"Tahoma,0.5,8", "Tahoma", 2, 8}, Case{"", "Arial", 4, 0},
                          Case{"Courier New,-1,underline", "Courier New", -4, 4}}) {
        const graphics::Font* font = Text(c.text).R2L_GetFont(0, 4.0f, 0);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetFamily().GetFamilyName(), c.face) << c.text;
        EXPECT_FLOAT_EQ(font->GetSize(), c.size) << c.text;
        EXPECT_EQ(font->GetStyle(), c.style) << c.text;
        EXPECT_EQ(font->GetUnit(), graphics::UnitPixel);
    }
}

// The fields are flags, alignment and line alignment, each given as a number or as words, where a
// shortened word such as "cent" or "bott" is enough. Flag words combine: vert 2 and nowrap 4096
// give 4098. An empty or absent field is 0.
TEST_F(TextDataTest, FormatText)
{
    struct Case {
        const char* text;
        int flags;
        int alignment;
        int lineAlignment;
    };
    for (const Case& c : {Case{"0,cent,bott", 0, 1, 2}, Case{"4096", 4096, 0, 0}, Case{"vert nowrap,far,down", 4098, 2, 2},
                          Case{"rightto,2,1", 1, 2, 1}, Case{"", 0, 0, 0}, Case{",right,center", 0, 2, 1}}) {
        const graphics::StringFormat* format = Text(c.text).R2L_GetStringFormat(0, 0);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->GetFormatFlags(), c.flags) << c.text;
        EXPECT_EQ(format->GetAlignment(), c.alignment) << c.text;
        EXPECT_EQ(format->GetLineAlignment(), c.lineAlignment) << c.text;
    }
}

TEST_F(TextDataTest, GraphAndFloatArrayText)
{
    CFloatBuffer* graph = Text("0.5,-0.5,1").R2L_GetGraph(0, 0);
    ASSERT_NE(graph, nullptr);
    // The count is asserted before three values are read through the raw pointer.
    ASSERT_EQ(graph->GetCount(), 3);
    EXPECT_EQ((std::vector<float>(graph->GetData(), graph->GetData() + 3)), (std::vector<float>{0.5f, -0.5f, 1}));
    FloatArrayValue* array = Text("2\r\nx, 3").R2L_GetFloatArray(0, 0);
    ASSERT_NE(array, nullptr);
    // A line break separates values just as a comma does, and the entry that is no number stays in
    // place as 0, so later values keep their index.
    EXPECT_EQ(*array, (std::vector<float>{2, 0, 3}));
    // Without values both conversions return null, not an empty buffer, so a caller has to check
    // the pointer.
    EXPECT_EQ(Text("").R2L_GetGraph(0, 0), nullptr);
    EXPECT_EQ(Text("").R2L_GetFloatArray(0, 0), nullptr);
}

TEST_F(TextDataTest, MidiEventsBecomeTextLines)
{
    TestComponent& sink = m_schematic.Sink(m_text);
    struct Case {
        int status;
        int channel;
        int data1;
        int data2;
        const char* text;
    };
    // The cases run in sequence on one component: the program change expects the pitch bend line
    // left by the case before it. Pitch bend carries its signed value in data2, with -8192 as the
    // lowest bend.
    for (const Case& c : {Case{0x90, 1, 60, 100, "NOTEON note=60 vel=100 ch=1"},
                          Case{0x80, 16, 60, 0, "NOTEOFF note=60 vel=0 ch=16"},
                          Case{0xB0, 2, 7, 127, "CC data1=7 data2=127 ch=2"},
                          Case{0xD0, 3, 64, 0, "ATOUCH data1=64 data2=0 ch=3"},
                          Case{0xE0, 4, 0, -8192, "PBEND bend=-8192 ch=4"},
                          // A program change keeps the text.
                          Case{0xC0, 1, 5, 0, "PBEND bend=-8192 ch=4"}}) {
        // The same id is used for all six events, and the sink is expected to see it six times,
        // including for the program change that leaves the text alone.
        m_text.L2R_MidiEvent(40, c.status, c.channel, c.data1, c.data2, 0);
        EXPECT_EQ(m_text.GetText(), c.text);
    }
    // Every event goes on through the output while the edit window is closed.
    EXPECT_EQ(DataSchematic::FireWaves(sink, 0), (std::vector<int>(6, 40)));
}

TEST_F(TextDataTest, TriggerTakesTheInputsTextAndRestoreValueItsFirstText)
{
    TestComponent& source = m_schematic.Source(m_text, 0, kKindString);
    TestComponent& sink = m_schematic.Sink(m_text);
    source.m_strings[0] = "from input";
    m_text.L2R_TriggerId(55, 0);
    EXPECT_EQ(m_text.GetText(), "from input");
    // The edit window's own text is updated as well, although the window is not open, so both
    // copies agree when it opens.
    EXPECT_EQ(m_text.EditWindow().GetText(), "from input");
    EXPECT_EQ(DataSchematic::FireWaves(sink, 0), (std::vector<int>{55}));
    // An empty array has no first entry to restore, so the text stays as it was.
    m_text.ApplyUndoValue({});
    EXPECT_EQ(m_text.GetText(), "from input");
    EXPECT_EQ(m_text.GetData()->GetAt(0), "from input");
}

TEST_F(TextDataTest, PayloadBytesByHand)
{
    Text("ab");
    // 10.0 = 0x41200000, 14.0 = 0x41600000, then the archive string.
    const Bytes bytes = StoredBytes([&](CArchive& ar) { m_text.SaveData(ar); });
    // The floats are stored in little-endian order, width before height: 10.0 = 0x41200000 becomes
    // 00 00 20 41.
    EXPECT_EQ(bytes, (Bytes{0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x60, 0x41, 0x02, 'a', 'b'}));

    // 0.5 = 0x3F000000 loads as 1; 20.0 = 0x41A00000.
    auto& loaded = m_schematic.Make<CInstTextData>(kTextType);
    const Bytes half = Concat({Le32(0x3F000000), Le32(0x41A00000), ArchiveString("x\r\ny")});
    EXPECT_EQ(ReadBytes(half, [&](CArchive& ar) { loaded.LoadData(ar, 60); }), 0u);
    EXPECT_FLOAT_EQ(loaded.GetTextWidth(), 1.0f);
    EXPECT_FLOAT_EQ(loaded.GetTextHeight(), 20.0f);
    EXPECT_EQ(loaded.GetText(), "x\r\ny");
    EXPECT_EQ(loaded.EditWindow().GetText(), "x\r\ny");
    // The output's position follows the width after it was raised to the minimum: 1 + 2 = 3.
    EXPECT_EQ(loaded.m_outputs[0]->m_x, 3);

    auto& again = m_schematic.Make<CInstTextData>(kTextType);
    // Saving writes the corrected width, so the second load starts from 1 and not from 0.5.
    ReadBytes(StoredBytes([&](CArchive& ar) { loaded.SaveData(ar); }), [&](CArchive& ar) { again.LoadData(ar, 60); });
    EXPECT_EQ(again.GetText(), "x\r\ny");
    EXPECT_FLOAT_EQ(again.GetTextWidth(), 1.0f);
}

TEST_F(TextDataTest, BadPayloadsFailCleanlyOrStayInRange)
{
    Text("kept");
    const Bytes whole = Concat({Le32(0x41200000), Le32(0x41600000), ArchiveString("long text")});
    // The cuts fall before the first float, inside the second one, and one byte short of the
    // string's end.
    for (std::size_t size : {std::size_t{0}, std::size_t{6}, whole.size() - 1}) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(ReadBytes(cut, [&](CArchive& ar) { m_text.LoadData(ar, 60); }), CArchiveException) << size;
        // The old text survives even when just the last byte is missing, so the new text may be
        // stored only after its read has succeeded.
        EXPECT_EQ(m_text.GetText(), "kept");
        EXPECT_FLOAT_EQ(m_text.GetTextWidth(), 10.0f);
    }
    // A width that is not a number, or beyond what the output's byte offset reaches, is kept in range.
    for (const auto& [bits, width] : std::vector<std::pair<std::uint32_t, float>>{{0x7FC00000, 1}, {0x4F000000, 250}}) {
        // 0x7FC00000 is a NaN, which fails every ordered comparison, so a limit check has to catch
        // it on purpose; it ends at the minimum 1. 0x4F000000 is 2147483648.0 and ends at the
        // maximum 250.
        ReadBytes(Concat({Le32(bits), Le32(0x41600000), ArchiveString("")}), [&](CArchive& ar) { m_text.LoadData(ar, 60); });
        EXPECT_FLOAT_EQ(m_text.GetTextWidth(), width);
    }
}

TEST_F(TextDataTest, GeometryWorkedOutByHand)
{
    m_text.m_x = 10;
    m_text.m_y = 5;
    // Zoom 8, origin (16, 8): left 11 * 8 - 16 + 1.5 = 73.5, top 40 - 8 + 1.5 = 33.5, right 72 + 80 - 0.5 = 151.5,
    // bottom 32 + 112 - 0.5 = 143.5, all truncated.
    const RECT rect = m_text.GetEditRect(8.0f, 16.0f, 8.0f);
    EXPECT_EQ((std::array<int, 4>{rect.left, rect.top, rect.right, rect.bottom}), (std::array<int, 4>{73, 33, 151, 143}));
    // Zoom 2.5, origin (0, 0): 27.5 + 1.5 = 29, 12.5 + 1.5 = 14, 27.5 + 25 - 0.5 = 52, 12.5 + 35 - 0.5 = 47.
    const RECT small = m_text.GetEditRect(2.5f, 0.0f, 0.0f);
    EXPECT_EQ((std::array<int, 4>{small.left, small.top, small.right, small.bottom}), (std::array<int, 4>{29, 14, 52, 47}));
    int left = 0, top = 0, width = 0, height = 0;
    m_text.GetScreenRect(left, top, width, height, 2.5f);
    // The rectangle starts one unit left of and above the component and is 4 units wider and 2
    // higher than the text area: left 9 * 2.5 = 22.5, cut to 22, top 4 * 2.5 = 10, width 14 * 2.5
    // = 35, height 16 * 2.5 = 40.
    EXPECT_EQ((std::array<int, 4>{left, top, width, height}), (std::array<int, 4>{22, 10, 35, 40}));
    // Hit coordinates are relative to the component, which sits at (10, 5). The text area spans x
    // from 1 up to but excluding 11, and y from 0 up to but excluding 14.
    EXPECT_TRUE(m_text.HitTestControl(1.0f, 0.0f));
    EXPECT_FALSE(m_text.HitTestControl(11.0f, 5.0f));
    EXPECT_FALSE(m_text.HitTestControl(0.9f, 5.0f));
    EXPECT_FALSE(m_text.HitTestControl(5.0f, 14.0f));
    // SetSize takes the outer size, and the text area is 2 units smaller each way: 40 - 2 = 38
    // high, while 3 - 2 = 1 is just the smallest width.
    m_text.SetSize(3.0f, 40.0f);
    EXPECT_FLOAT_EQ(m_text.GetTextWidth(), 1.0f);
    EXPECT_FLOAT_EQ(m_text.GetTextHeight(), 38.0f);
}

TEST_F(TextDataTest, TheBoxShowsItsTextInTheWhiteArea)
{
    Text("MMMM");
    // The blue background differs from both the white area and the green edge, so an unpainted
    // pixel cannot pass for either.
    Canvas canvas(200, 200, 0xFF0000FF);
    m_text.m_x = 2;
    m_text.m_y = 2;
    m_text.Draw(&canvas.G(), 8.0f, nullptr, nullptr);
    // The text area (3 * 8, 2 * 8, 80, 112) is white below the first lines; the body's edge is green.
    EXPECT_TRUE(canvas.Uniform(30, 80, 60, 40, 0xFFFFFFFF));
    EXPECT_EQ(canvas.At(17, 60), 0xFF006000);
    // Counts dark pixels in the band of the first text line by their blue channel, which is 0xFF
    // on white. A lower bound is used because the exact glyph shapes depend on the font rendering.
    int dark = 0;
    for (int x = 26; x < 100; ++x)
        for (int y = 18; y < 34; ++y)
            dark += (canvas.At(x, y) & 0xFF) < 0x80 ? 1 : 0;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(CTextEditFrame::EditorFont(8.0f).lfHeight, 16);
    // The height is twice the zoom, truncated: 2 * 2.7 = 5.4 gives 5.
    EXPECT_EQ(CTextEditFrame::EditorFont(2.7f).lfHeight, 5);
    EXPECT_EQ(CTextEditFrame::EditorFont(8.0f).lfFaceName, "Courier New");
}

// ---- Editing in the window ----

class TextEditWindowTest : public testing::Test {
protected:
    TextEditWindowTest()
    {
        m_window.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
        m_schematic.Synth().m_pEditorWnd = &m_window;
        m_schematic.Root().SetZoom(8.0f);
        m_text.m_x = 4;
        m_text.m_y = 3;
        m_text.ApplyUndoValue(Single("start"));
    }
    // Runs before the members are destroyed, so the components are torn down without a pointer to
    // the window.
    ~TextEditWindowTest() override { m_schematic.Synth().m_pEditorWnd = nullptr; }
    static CStringArray Single(const std::string& text)
    {
        CStringArray values;
        values.Add(text);
        return values;
    }
    HeadlessWindowSystem& System() { return m_session.System(); }
    void Key(std::uint32_t keysym, const std::string& typed = {})
    {
        System().KeyDown(keysym, typed);
        System().KeyUp(keysym);
        System().PumpMessages();
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            Key(static_cast<unsigned char>(c), std::string(1, c));
    }
    // Clicks the component and lets the pending focus messages settle. The ASSERT leaves just this
    // helper when it fails; the calling test goes on.
    void Open()
    {
        MouseMessage message;
        message.m_type = MouseMessage::kLeftDown;
        m_text.OnMouse(message);
        ASSERT_TRUE(m_text.EditWindow().IsCreated());
        System().PumpMessages();
    }
    // The pointer has to be moved first, since the press carries no position of its own.
    void ClickAt(POINT screen)
    {
        System().MoveMouse(screen);
        System().Press(1);
        System().Release(1);
        System().PumpMessages();
    }
    const std::vector<EditNotifyRecorder::Notification>& Sent() const { return m_recorder.m_notifications; }

    // First in, last out: the recorder, the window and the components all live within the session.
    HeadlessSession m_session;
    EditNotifyRecorder m_recorder;
    CSchematicWnd m_window;
    DataSchematic m_schematic;
    CInstTextData& m_text = m_schematic.Make<CInstTextData>(kTextType);
    TestComponent& m_sink = m_schematic.Sink(m_text);
};

TEST_F(TextEditWindowTest, OpensOverTheTextAreaAndEveryEditPushes)
{
    Open();
    CMultiLineEditWnd& edit = m_text.EditWindow();
    EXPECT_EQ(edit.GetParent(), &m_window);
    EXPECT_EQ(edit.GetDlgCtrlID(), 2);
    // Zoom 8: left 40 + 1.5, top 24 + 1.5, right 40 + 80 - 0.5, bottom 24 + 112 - 0.5.
    const RECT rect = edit.GetWindowRectInParent();
    EXPECT_EQ((std::array<int, 4>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::array<int, 4>{41, 25, 119, 135}));
    // The focus went on into the view, and that does not end the edit.
    EXPECT_EQ(System().GetFocus(), &edit.View());
    // Capture stays with the frame while focus sits in its inner view, so the two checks name
    // different windows.
    EXPECT_EQ(System().GetCapture(), &edit);
    // The pushes are counted from here, so anything fired during set-up or opening does not
    // matter.
    const int before = DataSchematic::Fires(m_sink, 0);
    Key(XK_End);
    Type("ab");
    Key(XK_Return, "\r");
    Type("c");
    EXPECT_TRUE(edit.IsCreated());
    EXPECT_EQ(m_text.GetText(), "startab\r\nc");
    // Four edits, a, b, the line break and c, make four pushes. Moving the caret with End adds
    // none.
    EXPECT_EQ(DataSchematic::Fires(m_sink, 0) - before, 4);
    EXPECT_TRUE(Sent().empty());
}

// One way of ending the edit. tab and click are also the expected values of the notification's
// next and click fields; with click set, the keysym and typed text are not used.
struct MultiLineEnd {
    const char* name;
    std::uint32_t keysym;
    const char* typed;
    bool tab;
    bool click;
};

class TextEditWindowEnds : public TextEditWindowTest, public testing::WithParamInterface<MultiLineEnd> {};

TEST_P(TextEditWindowEnds, SendOneCodeTextNotification)
{
    const MultiLineEnd& c = GetParam();
    Open();
    CMultiLineEditWnd& edit = m_text.EditWindow();
    Key(XK_End);
    Type("!");
    if (c.click)
        ClickAt({300, 250});
    else
        Key(c.keysym, c.typed);
    // Nothing after the end reports again.
    edit.EndEdit(1, 1);
    // With the edit already ended, both this key and the EndEdit call above must leave the count
    // of notifications at one.
    Key(XK_Tab, "\t");
    EXPECT_FALSE(edit.IsCreated());
    ASSERT_EQ(Sent().size(), 1u);
    const CValueEditNotify& record = Sent()[0].record;
    EXPECT_EQ(Sent()[0].wParam, 101u);
    EXPECT_EQ(record.hdr.idFrom, 101u);
    EXPECT_EQ(record.hdr.hwndFrom, &edit);
    EXPECT_EQ(record.component, &m_text);
    // The old text is the one from before the edit opened, although the component's text has been
    // changing with each keystroke.
    EXPECT_EQ(record.oldText, "start");
    // Escape keeps the typed text.
    EXPECT_EQ(record.newText, "start!");
    EXPECT_EQ(record.next, c.tab ? 1 : 0);
    EXPECT_EQ(record.click, c.click ? 1 : 0);
    EXPECT_EQ(m_text.GetText(), "start!");
}

INSTANTIATE_TEST_SUITE_P(AllEnds, TextEditWindowEnds,
                         testing::Values(MultiLineEnd{"Tab", XK_Tab, "\t", true, false},
                                         MultiLineEnd{"Escape", XK_Escape, "\x1b", false, false},
                                         MultiLineEnd{"ClickOutside", 0, "", false, true}),
                         [](const testing::TestParamInfo<MultiLineEnd>& info) { return info.param.name; });

TEST_F(TextEditWindowTest, FocusLeavingEndsOnceAndMidiTextGoesIntoTheOpenWindow)
{
    Open();
    const int before = DataSchematic::Fires(m_sink, 0);
    m_text.L2R_MidiEvent(77, 0x90, 1, 60, 100, 0);
    EXPECT_EQ(m_text.EditWindow().GetText(), "NOTEON note=60 vel=100 ch=1");
    // While the window is open, the event changes the text but is not passed on through the
    // output, unlike the closed case in MidiEventsBecomeTextLines.
    EXPECT_EQ(DataSchematic::Fires(m_sink, 0), before);
    CWnd other;
    other.Create(nullptr, {500, 0, 600, 100}, WS_VISIBLE);
    // Moving the focus ends the edit within the call itself: the checks below run without pumping
    // messages.
    other.SetFocus();
    EXPECT_FALSE(m_text.EditWindow().IsCreated());
    ASSERT_EQ(Sent().size(), 1u);
    // Losing the focus is neither a Tab nor a click outside, so both fields stay 0.
    EXPECT_EQ(Sent()[0].record.next, 0);
    EXPECT_EQ(Sent()[0].record.click, 0);
    // The window opens again at the next click.
    Open();
    // The line written by the event during the edit was kept when the edit ended, and the reopened
    // window starts from it.
    EXPECT_EQ(m_text.EditWindow().GetText(), "NOTEON note=60 vel=100 ch=1");
}

} // namespace
} // namespace korvane::test
