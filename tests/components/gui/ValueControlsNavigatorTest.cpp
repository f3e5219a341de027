// The front-panel value controls keep the editor's navigation strip up to date: every change of an Edit Control's
// text and every choice in a Popup List has the editing controller redraw, which refreshes the strip, whatever the
// setting "Navigator Updates" says (the setting governs the engine's own repaint requests only); text typed into an
// Edit Control of an open custom dialog leaves the strip alone.
#include "components/gui/CInstEditControl.h"
#include "components/gui/CInstPopupListControl.h"
#include "editor/CSchematicWnd.h"
#include "editor/NavigatorStrip.h"
#include "engine/CSynth.h"
#include "platform/EditorSettings.h"
#include "platform/window/HeadlessSession.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

constexpr int kPopupList = 194, kEditControl = 193;

class ValueControlsNavigatorTest : public ::testing::TestWithParam<int> {
protected:
    ValueControlsNavigatorTest()
    {
        m_window.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
        Synth().m_pEditorWnd = &m_window;
        Synth().m_pCurrentModule = &m_schematic.Root();
        m_window.GetModifier().SetSynth(&Synth());
        m_strip.Create(nullptr, {0, 400, 100, 430}, WS_VISIBLE);
        m_window.GetModifier().AttachNavigator(&m_strip);
        System().PumpMessages();
        GetEditorSettings().m_navigatorUpdates = GetParam();
    }
    ~ValueControlsNavigatorTest() override
    {
        GetEditorSettings().m_navigatorUpdates = 2;
        Synth().m_pEditorWnd = nullptr;
    }
    CSynth& Synth() { return m_schematic.Synth(); }
    HeadlessWindowSystem& System() { return m_session.System(); }
    // Whether the change had the strip paint itself.
    bool StripPainted(const std::function<void()>& change)
    {
        System().PumpMessages();
        const int before = System().PresentCount(m_strip);
        change();
        return System().PresentCount(m_strip) > before;
    }

    test::HeadlessSession m_session;
    test::SchematicBuilder m_schematic;
    CSchematicWnd m_window;
    NavigatorStrip m_strip;
};

TEST_P(ValueControlsNavigatorTest, APopupListChoiceRefreshesTheStrip)
{
    auto& popup = static_cast<CInstPopupListControl&>(m_schematic.Create(kPopupList));
    EXPECT_TRUE(StripPainted([&] { popup.OnPopupClosed(true, "Bass"); }));
    EXPECT_EQ(popup.m_selectedText, "Bass");
    // A release outside the list chooses nothing and refreshes nothing.
    EXPECT_FALSE(StripPainted([&] { popup.OnPopupClosed(false, "Lead"); }));
}

TEST_P(ValueControlsNavigatorTest, EveryChangeOfAnEditControlsTextRefreshesTheStrip)
{
    auto& edit = static_cast<CInstEditControl&>(m_schematic.Create(kEditControl));
    EXPECT_TRUE(StripPainted([&] { edit.OnEditTextChanged("a"); }));
    EXPECT_TRUE(StripPainted([&] { edit.OnEditTextChanged("ab"); }));
    // Inside a custom dialog the schematic's controller is left alone.
    CWnd dialog;
    Synth().m_pOpenDialog = &dialog;
    EXPECT_FALSE(StripPainted([&] { edit.OnEditTextChanged("abc"); }));
    Synth().m_pOpenDialog = nullptr;
}

INSTANTIATE_TEST_SUITE_P(NavigatorUpdates, ValueControlsNavigatorTest, ::testing::Values(0, 1, 2));

} // namespace
} // namespace korvane
