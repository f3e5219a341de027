// Cursors: the resource cursors' pictures and the script they are drawn from, system cursors, the cursor a window
// sets (headless), and on X the picture and hot spot the server shows over our window.
#include "HeadlessSession.h"
#include "LogWindow.h"
#include "support/XvfbSession.h"

#include "platform/Resources.h"
#include "platform/window/Cursors.h"
#include "platform/window/WindowSystem.h"

#include <gtest/gtest.h>
#include <set>
// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace korvane::test {
namespace {

constexpr int kResourceCursors[] = {104, 105, 142, 143, 155, 156, 157, 158, 159, 160, 163,
                                    164, 165, 167, 169, 171, 172, 173, 174, 175, 177, 178, 22900};

// Pixels lie row by row from the top left. The index is not checked, so callers must keep x and y
// from 0 to kSize - 1.
std::uint32_t PixelAt(const CursorImage& image, int x, int y)
{
    return image.pixels[static_cast<std::size_t>(y * CursorImage::kSize + x)];
}

// Checks every id of the table: its handle, the size of its picture, enough drawn and enough empty
// pixels, a hot spot close to the drawing, and that no two pictures are the same.
TEST(CursorsTest, EveryResourceCursorIsADistinctPictureAroundItsHotSpot)
{
    std::set<std::vector<std::uint32_t>> pictures;
    for (int id : kResourceCursors) {
        const HCURSOR cursor = Cursors::LoadCursor(id);
        // A resource cursor's handle is a plain number, the base plus the id, so it can be
        // computed and compared without loading anything.
        ASSERT_EQ(cursor, kResourceCursorBase + static_cast<HCURSOR>(id)) << id;
        const CursorImage* image = Cursors::Image(cursor);
        ASSERT_NE(image, nullptr) << id;
        ASSERT_EQ(image->pixels.size(), 32u * 32u);
        // The top byte of a pixel is its alpha. Opaque asks for 0xFF there, while clear asks for
        // the whole pixel to be zero, so half-transparent pixels count as neither.
        const auto opaque = std::count_if(image->pixels.begin(), image->pixels.end(),
                                          [](std::uint32_t p) { return (p >> 24) == 0xFF; });
        const auto clear = std::count(image->pixels.begin(), image->pixels.end(), 0u);
        EXPECT_GT(opaque, 30) << id;
        EXPECT_GT(clear, 100) << id;
        // Something is drawn within two pixels of the hot spot.
        bool nearHotSpot = false;
        // The square of five by five pixels is cut off at the picture's edges: a hot spot at 0
        // looks at 0 to 2 only. Without this PixelAt would read outside the picture.
        for (int y = std::max(0, image->hotY - 2); y <= std::min(31, image->hotY + 2); ++y)
            for (int x = std::max(0, image->hotX - 2); x <= std::min(31, image->hotX + 2); ++x)
                nearHotSpot = nearHotSpot || (PixelAt(*image, x, y) >> 24) != 0;
        EXPECT_TRUE(nearHotSpot) << id;
        // The set refuses a picture it already holds, and second is then false.
        EXPECT_TRUE(pictures.insert(image->pixels).second) << id << " looks like another cursor";
    }
    // Ids next to existing ones, and 0: an unknown id gives the null handle rather than a
    // neighbour's cursor.
    for (int missing : {0, 103, 106, 141, 176, 179})
        EXPECT_EQ(Cursors::LoadCursor(missing), 0u) << missing;
}

TEST(CursorsTest, ScriptsDrawWhiteShapesOutlinedInBlack)
{
    // The box's corners belong to it: 6,3 lies on its right edge and is black, 3,3 is inside and
    // white. A DARKLINE gets no white body or border, so the pixel below it at 5,11 stays clear.
    const auto image = Cursors::Draw("HOTSPOT 3,4\nBOX 0,0 6,6\nDARKLINE 2,10 8,10\n\n");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->hotX, 3);
    EXPECT_EQ(image->hotY, 4);
    EXPECT_EQ(PixelAt(*image, 0, 0), 0xFF000000u);  // the outline
    EXPECT_EQ(PixelAt(*image, 6, 3), 0xFF000000u);
    EXPECT_EQ(PixelAt(*image, 3, 3), 0xFFFFFFFFu);  // the inside
    EXPECT_EQ(PixelAt(*image, 5, 10), 0xFF000000u); // the bare line
    EXPECT_EQ(PixelAt(*image, 5, 11), 0u);
    EXPECT_EQ(PixelAt(*image, 20, 20), 0u);
    // In turn: a box with one corner, a polygon with two points, a coordinate that is no number,
    // an unknown word and a hot spot without its y. Each makes the whole script fail instead of
    // being skipped.
    for (const char* bad : {"BOX 1,1", "POLY 1,1 2,2", "LINE 1,1 2,x", "SPIRAL 1,1 2,2", "HOTSPOT 1"})
        EXPECT_FALSE(Cursors::Draw(bad)) << bad;
}

TEST(CursorsTest, RegisteredScriptsAndSystemCursors)
{
    // Static, so the bytes outlive their registration. The size leaves out the terminating zero,
    // which is not part of the script.
    static constexpr char kScript[] = "HOTSPOT 1,2\nPOLY 1,1 10,1 1,10\n";
    RegisterResource("CURSOR", 300, {reinterpret_cast<const std::uint8_t*>(kScript), sizeof kScript - 1});
    static constexpr char kBroken[] = "POLY 1,1\n";
    RegisterResource("CURSOR", 301, {reinterpret_cast<const std::uint8_t*>(kBroken), sizeof kBroken - 1});
    // Loaded while registered but looked at after UnregisterResource: the picture must outlast the
    // resource it came from.
    const HCURSOR cursor = Cursors::LoadCursor(300);
    EXPECT_EQ(Cursors::LoadCursor(301), 0u);
    // Both ids are taken back before the first assertion that could leave the test, so later tests
    // do not find them.
    UnregisterResource("CURSOR", 300);
    UnregisterResource("CURSOR", 301);
    ASSERT_NE(cursor, 0u);
    EXPECT_EQ(Cursors::Image(cursor)->pixels, Cursors::Draw(kScript)->pixels);

    // A system cursor's handle is its own id, and an unknown id gives 0. Such cursors have no
    // picture of ours, so Image gives null for the arrow.
    EXPECT_EQ(Cursors::LoadSystemCursor(IDC_HAND), IDC_HAND);
    EXPECT_EQ(Cursors::LoadSystemCursor(IDC_SIZENWSE), IDC_SIZENWSE);
    EXPECT_EQ(Cursors::LoadSystemCursor(32000), 0u);
    EXPECT_FALSE(Cursors::IsResourceCursor(IDC_ARROW));
    EXPECT_EQ(Cursors::Image(IDC_ARROW), nullptr);
}

// A window that shows a cursor of its choice over its client area.
class CursorWindow : public LogWindow {
public:
    using LogWindow::LogWindow;
    HCURSOR m_cursor = 0;

protected:
    // Chooses the cursor only when the message is about this window itself; anything else goes to
    // the base class. Returning true says the cursor is set, so no default replaces it.
    bool OnSetCursor(CWnd* window, std::uint32_t hitTest, std::uint32_t message) override
    {
        if (window != this)
            return LogWindow::OnSetCursor(window, hitTest, message);
        SetCursor(m_cursor);
        return true;
    }
};

TEST(CursorsTest, AWindowSetsItsCursorBeforeEveryMove)
{
    HeadlessSession session;
    std::vector<std::string> log;
    CursorWindow window("A", log);
    window.m_cursor = Cursors::LoadCursor(169);
    window.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE);
    session.System().MoveMouse({10, 10});
    session.System().PumpMessages();
    EXPECT_EQ(session.System().GetCurrentCursor(), Cursors::LoadCursor(169));
    window.m_cursor = Cursors::LoadSystemCursor(IDC_SIZENWSE);
    // Changing m_cursor alone shows nothing. The window is asked again when the mouse moves, so
    // the pointer goes to a new place.
    session.System().MoveMouse({12, 10});
    session.System().PumpMessages();
    EXPECT_EQ(session.System().GetCurrentCursor(), IDC_SIZENWSE);
    window.DestroyWindow();
}

TEST(CursorsTest, TheServerShowsAResourceCursorOverOurWindow)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    // A second connection to the same server, so the cursor is read back from the server and not
    // from our own state.
    Display* observer = XOpenDisplay(session.Server().Display().c_str());
    ASSERT_NE(observer, nullptr);
    int eventBase = 0;
    int errorBase = 0;
    // The version the test asks for; XFixesQueryVersion overwrites it with what the server offers.
    // A client has to make this call before its other XFixes requests.
    int major = 4;
    int minor = 0;
    ASSERT_TRUE(XFixesQueryExtension(observer, &eventBase, &errorBase));
    XFixesQueryVersion(observer, &major, &minor);

    std::vector<std::string> log;
    CursorWindow window("A", log);
    window.Create(nullptr, {100, 100, 300, 250}, WS_VISIBLE);
    session.Settle();
    // The shown picture for each cursor the window asks for, with its hot spot.
    for (int id : {157, 104}) {
        window.m_cursor = Cursors::LoadCursor(id);
        // The ids give different heights, 127 for 157 and 124 for 104, so the pointer really moves
        // each time and the window is asked for its cursor again. Both points are inside the
        // window.
        session.Xdotool({"mousemove", "150", std::to_string(120 + id % 10)});
        session.Settle();
        XFixesCursorImage* shown = XFixesGetCursorImage(observer);
        ASSERT_NE(shown, nullptr);
        const CursorImage& ours = *Cursors::Image(window.m_cursor);
        EXPECT_EQ(shown->width, 32);
        EXPECT_EQ(shown->height, 32);
        EXPECT_EQ(shown->xhot, ours.hotX) << id;
        EXPECT_EQ(shown->yhot, ours.hotY) << id;
        int differing = 0;
        // XFixes hands out pixels as unsigned long, which can be wider than 32 bits, hence the
        // cast. The size test keeps the loop inside the array when the server shows a picture of
        // another size, since the EXPECTs above do not stop the test.
        for (int i = 0; i < 32 * 32 && shown->width == 32 && shown->height == 32; ++i)
            differing += static_cast<std::uint32_t>(shown->pixels[i]) != ours.pixels[static_cast<std::size_t>(i)];
        EXPECT_EQ(differing, 0) << id;
        // The picture belongs to the caller and is one Xlib allocation, pixels included.
        XFree(shown);
    }
    window.DestroyWindow();
    XCloseDisplay(observer);
}

} // namespace
} // namespace korvane::test
