// The toolbox of the editor host: the catalogue it lists (every type the factory creates, by toolbox group), its
// item windows and its scrolling.
#include "editor/host/CatalogueToolbox.h"
#include "editor/host/ToolboxCatalogue.h"
#include "platform/graphics/Bitmap.h"
#include "platform/window/HeadlessSession.h"
#include "registry/ComponentFactoryTable.h"
#include "registry/ComponentTypeRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace korvane {
namespace {

TEST(ToolboxCatalogueTest, ListsEveryCreatableTypeOnceInItsGroup)
{
    const std::vector<ToolboxGroup> catalogue = BuildToolboxCatalogue();
    std::set<int> listed;
    std::vector<std::string> names;
    for (const ToolboxGroup& group : catalogue) {
        names.push_back(group.name);
        EXPECT_FALSE(group.entries.empty()) << group.name;
        for (const ToolboxEntry& entry : group.entries) {
            EXPECT_TRUE(listed.insert(entry.typeId).second) << entry.typeId;
            const ComponentTypeRecord* record = GetComponentTypeRecord(entry.typeId);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(GetToolboxGroup(*record), group.name);
            EXPECT_FALSE(entry.label.empty()) << entry.typeId;
        }
        EXPECT_TRUE(std::is_sorted(group.entries.begin(), group.entries.end(),
                                   [](const ToolboxEntry& a, const ToolboxEntry& b) { return a.label < b.label; }))
            << group.name;
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Every type with a creator and a record is there, unless its status is "sup".
    for (const ComponentClassEntry& entry : GetComponentClassTable()) {
        const ComponentTypeRecord* record = GetComponentTypeRecord(entry.typeId);
        const bool offered = entry.create && record && !record->HasTag("sup");
        EXPECT_EQ(listed.count(entry.typeId) == 1, offered) << entry.typeId;
    }
}

TEST(ToolboxCatalogueTest, NoTwoEntriesShareALabel)
{
    std::map<std::string, int> seen;
    for (const ToolboxGroup& group : BuildToolboxCatalogue())
        for (const ToolboxEntry& entry : group.entries) {
            const auto [at, fresh] = seen.emplace(entry.label, entry.typeId);
            EXPECT_TRUE(fresh) << "\"" << entry.label << "\": types " << at->second << " and " << entry.typeId;
        }
}

TEST(ToolboxCatalogueTest, GroupsComeFromTheLastTagAndKnownTypesLandInTheirs)
{
    struct Case {
        std::int16_t typeId;
        const char* group;
    };
    // Module ("rel", "Module"); String converter ("Convert" alone); MonoTest (no tags); Clock ("dx", "Other").
    for (const Case& c : {Case{1, "Module"}, Case{7, "Convert"}, Case{12, "Other"}, Case{284, "Other"}}) {
        const ComponentTypeRecord* record = GetComponentTypeRecord(c.typeId);
        ASSERT_NE(record, nullptr) << c.typeId;
        EXPECT_EQ(GetToolboxGroup(*record), c.group) << c.typeId;
    }
    const auto catalogue = BuildToolboxCatalogue();
    const auto module = std::find_if(catalogue.begin(), catalogue.end(), [](auto& g) { return g.name == "Module"; });
    ASSERT_NE(module, catalogue.end());
    // Module inputs and outputs ("sup") are made by modules, never taken from the toolbox.
    for (const ToolboxEntry& entry : module->entries)
        EXPECT_NE(entry.typeId, 3);
    EXPECT_NE(std::find_if(module->entries.begin(), module->entries.end(),
                           [](const ToolboxEntry& e) { return e.typeId == 1 && e.label == "Module"; }),
              module->entries.end());
}

TEST(CatalogueToolboxTest, EachTypeIsAnItemWindowAndTheColumnScrolls)
{
    test::HeadlessSession session;
    CWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE));
    CatalogueToolbox toolbox;
    ASSERT_TRUE(toolbox.Create(&frame, {0, 0, 200, 300}, WS_CHILD | WS_VISIBLE));
    std::size_t types = 0;
    std::size_t groups = 0;
    for (const ToolboxGroup& group : BuildToolboxCatalogue()) {
        types += group.entries.size();
        ++groups;
    }
    ASSERT_EQ(toolbox.GetItems().size(), types);
    for (const auto& item : toolbox.GetItems())
        EXPECT_STREQ(item->GetRuntimeClassName(), "CToolboxItemWnd");

    // The column ends with the last group's last item; rows are at least their least heights (a long label makes
    // its row taller).
    const int content = toolbox.GetItems().back()->GetWindowRectInParent().bottom;
    EXPECT_GE(content, static_cast<int>(groups) * CatalogueToolbox::kHeaderHeight +
                           static_cast<int>(types) * CatalogueToolbox::kItemHeight);
    EXPECT_EQ(toolbox.GetMaxScrollOffset(), content - 300);
    CToolboxItemWnd* first = toolbox.GetItems().front().get();
    const int top = first->GetWindowRectInParent().top;
    EXPECT_EQ(top, CatalogueToolbox::kHeaderHeight);
    EXPECT_EQ(first->GetWindowRectInParent().Width(), 200 - CScrollBar::kThickness);

    // One wheel notch down: three items' height.
    session.System().MoveMouse(first->ClientToScreen({5, 5}));
    session.System().Wheel(-1);
    session.System().PumpMessages();
    EXPECT_EQ(toolbox.GetScrollOffset(), 3 * CatalogueToolbox::kItemHeight);
    EXPECT_EQ(first->GetWindowRectInParent().top, top - 3 * CatalogueToolbox::kItemHeight);
    // The scroll bar's page down and the ends.
    toolbox.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(toolbox.GetScrollOffset(), 3 * CatalogueToolbox::kItemHeight + 300);
    toolbox.SendMessage(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(toolbox.GetScrollOffset(), content - 300);
    toolbox.ScrollTo(-50);
    EXPECT_EQ(toolbox.GetScrollOffset(), 0);
    EXPECT_EQ(toolbox.FindItem(1)->GetTypeId(), 1);
    EXPECT_EQ(toolbox.FindItem(3), nullptr);
}

// Every label shows whole in its row at the toolbox's usual width and a narrower one: a label too long for one line
// wraps onto as many lines as it needs in a row that tall, so no line is cut at the row's top or bottom edge, where
// the row before or after it begins. The rows follow each other without overlapping.
TEST(CatalogueToolboxTest, EveryLabelShowsWholeInItsRow)
{
    test::HeadlessSession session;
    for (const int width : {285, 200}) {
        SCOPED_TRACE(width);
        CWnd frame;
        ASSERT_TRUE(frame.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE));
        CatalogueToolbox toolbox;
        ASSERT_TRUE(toolbox.Create(&frame, {0, 0, width, 300}, WS_CHILD | WS_VISIBLE));
        session.System().PumpMessages();
        int previousBottom = 0;
        int tallRows = 0;
        for (const auto& item : toolbox.GetItems()) {
            const std::string& label = item->GetLabel();
            const RECT rect = item->GetWindowRectInParent();
            EXPECT_GE(rect.top, previousBottom) << "\"" << label << "\" overlaps the row above";
            previousBottom = rect.bottom;
            tallRows += rect.Height() > CatalogueToolbox::kItemHeight;
            item->UpdateWindow();
            const auto picture = item->Snapshot();
            ASSERT_NE(picture, nullptr);
            // Ink: every pixel that is not the row's white face.
            const auto inkInRow = [&](int y) {
                for (int x = 0; x < rect.Width(); ++x) {
                    graphics::ARGB pixel = 0;
                    picture->GetPixel(x, y, &pixel);
                    if (pixel != 0xFFFFFFFF)
                        return true;
                }
                return false;
            };
            bool inked = false;
            for (int y = 1; y + 1 < rect.Height() && !inked; ++y)
                inked = inkInRow(y);
            EXPECT_TRUE(inked) << "\"" << label << "\" shows nothing";
            EXPECT_FALSE(inkInRow(0)) << "\"" << label << "\" is cut at its row's top";
            EXPECT_FALSE(inkInRow(rect.Height() - 1)) << "\"" << label << "\" is cut at its row's bottom";
        }
        // The long labels of Stream Greater Or Equal on Mono and of the GUI group's Arrays, Bitmap and GetAt need two
        // lines at both widths.
        EXPECT_GT(tallRows, 0);
        for (const std::int16_t typeId : {325, 269, 280, 282, 270}) {
            const CToolboxItemWnd* item = toolbox.FindItem(typeId);
            ASSERT_NE(item, nullptr) << typeId;
            EXPECT_GT(item->GetWindowRectInParent().Height(), CatalogueToolbox::kItemHeight) << item->GetLabel();
        }
    }
}

} // namespace
} // namespace korvane
