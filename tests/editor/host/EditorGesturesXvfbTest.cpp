// The editor host's gestures on a throwaway X server (Xvfb), with xdotool as the user's pointer and keyboard, checked
// on the bytes the host saves: a drag from one component's output to another's input links them and Ctrl+Z takes the
// link back; a click on a caption, a typed name and Return rename the component. And on the window's pixels: after
// Ctrl+Z and Ctrl+Y the window shows the design as it then is, for a link drag, a bend, an arrow-key move, a
// connector kind, a typed value and a Code component's text.
#include "editor/CSchematicWnd.h"
#include "editor/ComponentHandle.h"
#include "editor/host/EditorFrame.h"
#include "editor/host/EditorHost.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/DiskFile.h"
#include "support/ArchiveBytes.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::Concat;

// Module "Top" at (10, 10), zoom 8, view origin (0, 0), holding a Float In captioned as given at (2, 4) and a Float
// Out "Out" at (10, 4); linked or not, from the In's output to the Out's input (no bend points, list positions 0).
Bytes TopSchematic(const std::string& inCaption, bool linked)
{
    const Bytes links = linked ? Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}
                               : Bytes{0x00, 0x00};
    return Concat({{0x00, 0x00, 0x00, 0x00}, // empty bitmap store
                   {0x01, 0x00},             // module type
                   {0x00, 0x00, 0x00, 0x41}, // zoom 8.0
                   {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                   test::ArchiveString("Top"),
                   {0x0a, 0x0a, 0x02},
                   {0x03, 0x00, 0x02, 0x04},
                   test::ArchiveString(inCaption),
                   {0x05, 0x00, 0x0a, 0x04},
                   test::ArchiveString("Out"),
                   links,
                   {0x06, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00}, // width, height
                   {0x00, 0x00, 0x00, 0x00, 0x00}});                  // no sync id, panel, records; flags
}

class EditorGesturesXvfbTest : public ::testing::Test {
protected:
    // The host on the file holding the bytes, its frame up on the server.
    bool Open(const Bytes& bytes)
    {
        if (!m_session.IsReady())
            return false;
        m_path = m_folder / "top.kvs";
        CDiskFile::WriteAll(m_path, bytes);
        m_host.Open(m_path);
        if (!m_host.CreateFrame({20, 20, 920, 620}))
            return false;
        m_session.Settle();
        return true;
    }
    CSchematicWnd& Schematic() { return m_host.GetFrame()->GetSchematicWindow(); }
    CInstCustom* Component(int index) { return m_host.GetTopModule().GetContainer()->GetComponent(index); }
    // The schematic window's client point over the pixel point of the design.
    POINT ClientPoint(float px, float py)
    {
        return ToPoint(Schematic().GetModifier().ToScreenPoint(px, py));
    }
    // A pixel point of the design that the component's connector takes.
    POINT ConnectorPoint(CInstCustom* component, int index)
    {
        const ComponentHandle handle(component);
        const float z = Schematic().GetModifier().GetZoom();
        const graphics::RectF cell = handle.GetConnectorRect(index, z);
        for (float y = cell.Y; y < cell.GetBottom(); y += 1.0f)
            for (float x = cell.X; x < cell.GetRight(); x += 1.0f)
                if (handle.GetConnectorAt(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), z) == index)
                    return ClientPoint(std::round(x), std::round(y));
        ADD_FAILURE() << "no point of connector " << index;
        return {};
    }
    void Settle() { m_session.Settle(); }
    // The left button pressed at one client point, moved on the way to another and released there.
    void Drag(POINT from, POINT to)
    {
        const auto at = [&](POINT client) {
            const POINT screen = Schematic().ClientToScreen(client);
            return std::vector<std::string>{"mousemove", "--sync", std::to_string(screen.x), std::to_string(screen.y)};
        };
        m_session.Xdotool(at(from));
        Settle();
        m_session.Xdotool({"mousedown", "1"});
        Settle();
        m_session.Xdotool(at({(from.x + to.x) / 2, (from.y + to.y) / 2}));
        Settle();
        m_session.Xdotool(at(to));
        Settle();
        m_session.Xdotool({"mouseup", "1"});
        Settle();
    }
    // The keys, typed into the frame after it took the focus.
    void Keys(const std::string& keys)
    {
        m_session.Xdotool(
            {"windowfocus", "--sync", std::to_string(m_host.GetFrame()->GetNativeWindow())});
        m_session.Xdotool({"key", keys});
        Settle();
    }
    // The file's bytes after the host saved.
    Bytes Saved()
    {
        EXPECT_TRUE(m_host.Save());
        return CDiskFile::ReadAll(m_path);
    }

    // The pixels of the schematic window as the X server shows them, the pointer away from the frame (so that no
    // hover mark is in the picture). No --sync: where the pointer is there already, xdotool would wait for a motion
    // that never comes; it syncs with the server as it closes anyway.
    std::unique_ptr<graphics::Bitmap> Picture()
    {
        m_session.Xdotool({"mousemove", "2", "2"});
        Settle();
        return Schematic().Snapshot();
    }
    // The same window drawn again whole from the design.
    std::unique_ptr<graphics::Bitmap> FreshPicture()
    {
        Schematic().Repaint();
        Settle();
        return Schematic().Snapshot();
    }
    // The screen point over the design's pixel point.
    POINT ScreenPoint(POINT client) { return Schematic().ClientToScreen(client); }
    void Click(POINT client, int button = 1)
    {
        const POINT screen = ScreenPoint(client);
        m_session.Xdotool(
            {"mousemove", "--sync", std::to_string(screen.x), std::to_string(screen.y), "click", std::to_string(button)});
        Settle();
    }
    // The gesture changes the picture; Ctrl+Z then shows the design as it was drawn afresh, and Ctrl+Y the picture
    // the gesture left.
    void ExpectUndoAndRedoRedraw(const std::function<void()>& gesture)
    {
        const auto before = Picture();
        gesture();
        const auto after = Picture();
        ASSERT_TRUE(before && after);
        ASSERT_FALSE(test::SamePixels(after.get(), *before)) << "the gesture changed nothing on the screen";
        Keys("ctrl+z");
        const auto undone = Picture();
        EXPECT_FALSE(test::SamePixels(undone.get(), *after)) << "Ctrl+Z left the picture as it was";
        EXPECT_TRUE(test::SamePixels(undone.get(), *FreshPicture())) << "after Ctrl+Z";
        Keys("ctrl+y");
        EXPECT_TRUE(test::SamePixels(Picture().get(), *after)) << "after Ctrl+Y";
    }

    test::ScopedSettingsFolder m_settings;
    test::XvfbSession m_session;
    test::TempFolder m_folder;
    EditorHost m_host;
    std::string m_path;
};

TEST_F(EditorGesturesXvfbTest, ADragFromAnOutputToAnInputLinksThemAndCtrlZTakesTheLinkBack)
{
    ASSERT_TRUE(Open(TopSchematic("In", false)));
    CInstCustom* in = Component(0);
    CInstCustom* out = Component(1);
    int output = -1;
    for (int i = 0; output < 0 && i < 8; ++i)
        if (ComponentHandle(in).IsOutputIndex(i))
            output = i;
    ASSERT_GE(output, 0);
    ASSERT_TRUE(ComponentHandle(out).IsInputIndex(0));

    Drag(ConnectorPoint(in, output), ConnectorPoint(out, 0));
    EXPECT_EQ(Saved(), TopSchematic("In", true));
    Keys("ctrl+z");
    EXPECT_EQ(Saved(), TopSchematic("In", false));
}

TEST_F(EditorGesturesXvfbTest, AClickOnACaptionATypedNameAndReturnRenameTheComponent)
{
    ASSERT_TRUE(Open(TopSchematic("In", true)));
    const float z = Schematic().GetModifier().GetZoom();
    const graphics::RectF box = ComponentHandle(Component(0)).GetCaptionBox(&Schematic(), z);
    const POINT caption = Schematic().ClientToScreen(ClientPoint(box.X + box.Width / 2, box.Y + box.Height / 2));
    m_session.Xdotool({"mousemove", "--sync", std::to_string(caption.x), std::to_string(caption.y), "click", "1"});
    Settle();
    m_session.Xdotool({"type", "--delay", "30", "Gain"});
    m_session.Xdotool({"key", "Return"});
    Settle();
    EXPECT_EQ(Saved(), TopSchematic("Gain", true));
    Keys("ctrl+z");
    EXPECT_EQ(Saved(), TopSchematic("In", true));
}

// Two Floats side by side, a module input and a Code component, made by the factory in a new design.
TEST_F(EditorGesturesXvfbTest, CtrlZAndCtrlYRedrawWhatTheyChange)
{
    ASSERT_TRUE(m_session.IsReady());
    m_path = m_folder / "pictures.kvs";
    m_host.Open(m_path);
    CInstModule& top = m_host.GetTopModule();
    const float z = top.GetZoom();
    const auto make = [&](int type, float gx, float gy) { return top.CreateComponentAt(gx * z, gy * z, type, z); };
    CInstCustom* from = make(11, 4, 6);
    CInstCustom* to = make(11, 30, 6);
    CInstCustom* pin = make(138, 50, 6);
    CInstCustom* code = make(154, 4, 18);
    ASSERT_TRUE(from && to && pin && code);
    ASSERT_TRUE(m_host.CreateFrame({20, 20, 920, 620}));
    m_session.PumpFor(500ms);
    const int output = ComponentHandle(from).GetInputCount();
    ASSERT_TRUE(ComponentHandle(from).IsOutputIndex(output));
    int generic = -1;
    for (int i = 0; generic < 0 && i < 4; ++i)
        if (ComponentHandle(pin).IsTemplateConnector(i))
            generic = i;
    ASSERT_GE(generic, 0);
    const auto middle = [&](CInstCustom* component) {
        const graphics::RectF r = ComponentHandle(component).GetPixelRect(z);
        return ClientPoint(r.X + r.Width / 2, r.Y + r.Height / 2);
    };

    {
        SCOPED_TRACE("a link drag");
        ExpectUndoAndRedoRedraw([&] { Drag(ConnectorPoint(from, output), ConnectorPoint(to, 0)); });
    }
    {
        SCOPED_TRACE("a bend");
        // Halfway between the connectors' cells, at their middle height, where the straight link runs.
        const graphics::RectF a = ComponentHandle(from).GetConnectorRect(output, z);
        const graphics::RectF b = ComponentHandle(to).GetConnectorRect(0, z);
        const POINT on = ClientPoint(std::round((a.GetRight() + b.X) / 2), std::round(a.Y + a.Height / 2));
        ExpectUndoAndRedoRedraw([&] { Drag(on, {on.x, on.y + static_cast<int>(4 * z)}); });
    }
    {
        SCOPED_TRACE("an arrow-key move");
        Click(middle(pin));
        ExpectUndoAndRedoRedraw([&] { Keys("Down"); });
    }
    {
        SCOPED_TRACE("a connector kind");
        ExpectUndoAndRedoRedraw([&] {
            // A right press on the generic pin opens the chooser at the pointer; its second cell is Float.
            const POINT at = ConnectorPoint(pin, generic);
            Click(at, 3);
            const POINT screen = ScreenPoint(at);
            m_session.Xdotool({"mousemove", "--sync", std::to_string(screen.x + 31), std::to_string(screen.y + 10),
                               "click", "1"});
            Settle();
        });
    }
    {
        SCOPED_TRACE("a typed value");
        ExpectUndoAndRedoRedraw([&] {
            const graphics::RectF r = ComponentHandle(to).GetPixelRect(z);
            Click(ClientPoint(r.X + 1.5f * z, r.Y + r.Height / 2));
            m_session.Xdotool({"type", "--delay", "30", "7"});
            m_session.Xdotool({"key", "Return"});
            Settle();
        });
    }
    {
        SCOPED_TRACE("a Code component's text");
        ExpectUndoAndRedoRedraw([&] {
            Click(middle(code));
            m_session.Xdotool({"type", "--delay", "30", "out = in;"});
            Settle();
            // A click outside ends the edit.
            Click(ClientPoint(60 * z, 40 * z));
        });
    }
}

} // namespace
} // namespace korvane
