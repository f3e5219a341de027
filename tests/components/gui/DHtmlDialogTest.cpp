// DHtml Dialog with the headless dialog service: one window, made at the first trigger, shown and given the text of
// input 0 on every trigger at input 1; a window that cannot be made gives the system's message.
#include "components/gui/CInstDHtmlDialog.h"
#include "platform/window/HeadlessDialogService.h"
#include "platform/window/HtmlViewProcess.h"
#include "registry/ConnectionKind.h"
#include "support/QuietMessages.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class DHtmlDialogTest : public ::testing::Test {
protected:
    DHtmlDialogTest()
    {
        auto service = std::make_unique<HeadlessDialogService>();
        m_service = service.get();
        SetDialogService(std::move(service));
        m_html = &static_cast<CInstDHtmlDialog&>(m_schematic.Create(371));
        m_page = &m_schematic.Add({}, {kKindString});
        m_schematic.Link(*m_page, 0, *m_html, 0);
    }
    ~DHtmlDialogTest() override { SetDialogService(nullptr); }
    void Trigger(const std::string& text, int input = 1)
    {
        m_page->m_strings[0] = text;
        m_html->L2R_TriggerId(m_schematic.Synth().NewUniqueId(), input);
    }

    test::SchematicBuilder m_schematic;
    HeadlessDialogService* m_service = nullptr;
    CInstDHtmlDialog* m_html = nullptr;
    test::TestComponent* m_page = nullptr;
};

TEST_F(DHtmlDialogTest, EachTriggerShowsTheTextInTheSameWindow)
{
    EXPECT_TRUE(m_service->HtmlWindows().empty()); // nothing is started for a dialog never shown
    Trigger("<p>one</p>", 0);
    EXPECT_TRUE(m_service->HtmlWindows().empty());
    Trigger("<p>one</p>");
    Trigger("<p>two</p>");
    ASSERT_EQ(m_service->HtmlWindows().size(), 1u);
    const auto& record = *m_service->HtmlWindows()[0];
    EXPECT_EQ(record.pages, (std::vector<std::string>{"<p>one</p>", "<p>two</p>"}));
    EXPECT_EQ(record.shows, 2);
}

TEST_F(DHtmlDialogTest, AWindowThatCannotBeMadeGivesTheMessage)
{
    test::QuietMessages quiet;
    m_service->m_refuseHtmlWindows = true;
    Trigger("<p>one</p>");
    EXPECT_EQ(test::TakeMessageTexts(), (std::vector<std::string>{"CKVDHtmlDialog::SetText> pDoc==NULL"}));
    // A later trigger tries again.
    m_service->m_refuseHtmlWindows = false;
    Trigger("<p>two</p>");
    EXPECT_TRUE(test::TakeMessageTexts().empty());
    EXPECT_EQ(m_service->HtmlWindows().size(), 1u);
}

TEST(HtmlViewProcessTest, AHelperThatDoesNotStartGivesNoWindow)
{
    EXPECT_EQ(HtmlViewProcess::Start("/nonexistent/htmlview", ":0"), nullptr);
}

} // namespace
} // namespace korvane
