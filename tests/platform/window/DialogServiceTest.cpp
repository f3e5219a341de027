// The dialog service: filters, default extensions, zenity's argument vectors and colour answers, the headless
// answers, and real zenity dialogs under Xvfb driven by xdotool.
#include "HeadlessSession.h"
#include "support/XvfbSession.h"
#include "support/KeyAnswer.h"
#include "support/QuietMessages.h"
#include "support/TempFolder.h"

#include "platform/window/HeadlessDialogService.h"
#include "platform/window/ZenityDialogService.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace korvane::test {
namespace {

TEST(DialogServiceTest, FilterPairsEndAtTheDoubleBar)
{
    using Pairs = std::vector<std::pair<std::string, std::vector<std::string>>>;
    // Names and patterns alternate between single bars, and a semicolon splits one entry into
    // several patterns: "*.*;*" gives two. What follows the double bar is dropped.
    EXPECT_EQ(ParseFileFilter("Schematics (*.kvs)|*.kvs|All|*.*;*||ignored|*.x"),
              (Pairs{{"Schematics (*.kvs)", {"*.kvs"}}, {"All", {"*.*", "*"}}}));
    EXPECT_EQ(ParseFileFilter("Text|*.txt"), (Pairs{{"Text", {"*.txt"}}}));
    // A name without a pattern makes no pair, and neither does an empty filter.
    EXPECT_EQ(ParseFileFilter("odd|"), Pairs{});
    EXPECT_EQ(ParseFileFilter(""), Pairs{});
}

TEST(DialogServiceTest, DefaultExtensionOnlyForANameWithout)
{
    // Only a dot in the file name counts as an extension, so the one in the folder "/a.b" does not
    // stop ".kvs" from being added. A leading dot in the extension is not doubled, and an empty
    // extension changes nothing.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/a/patch", "kvs", "/a/patch.kvs"}, {"/a/patch.txt", "kvs", "/a/patch.txt"},
        {"/a.b/patch", ".kvs", "/a.b/patch.kvs"}, {"/a/patch", "", "/a/patch"}};
    for (auto [path, extension, expected] : cases)
        EXPECT_EQ(WithDefaultExtension(path, extension), expected);
}

TEST(DialogServiceTest, ZenityArgumentsAreAVectorWithoutMarkupOrShell)
{
    ZenityDialogService zenity(":7");
    FileDialogRequest request;
    request.save = true;
    // Quotes, semicolon and spaces must arrive unchanged within one argument, which shows that no
    // shell splits or reads them.
    request.title = "Save \"x\"; rm -rf /";
    request.folder = "/tmp/a b";
    request.name = "patch.kvs";
    request.filter = "Schematics|*.kvs||";
    request.overwritePrompt = true;
    EXPECT_EQ(zenity.FileDialogArguments(request),
              (std::vector<std::string>{"zenity", "--display=:7", "--file-selection", "--title=Save \"x\"; rm -rf /",
                                        "--save", "--confirm-overwrite", "--filename=/tmp/a b/patch.kvs",
                                        "--file-filter=Schematics | *.kvs"}));
    // The colour has red in its lowest byte: 0x12 is 18, 0x34 is 52 and 0x56 is 86.
    EXPECT_EQ(zenity.ColourDialogArguments(0x563412),
              (std::vector<std::string>{"zenity", "--display=:7", "--color-selection", "--title=Colour",
                                        "--color=rgb(18,52,86)"}));
    EXPECT_EQ(zenity.MessageBoxArguments("<b>not bold</b>", "T", MessageBoxKind::Question),
              (std::vector<std::string>{"zenity", "--display=:7", "--question", "--no-markup",
                                        "--text=<b>not bold</b>", "--title=T"}));
}

TEST(DialogServiceTest, ZenityColourAnswersAreColorRefs)
{
    EXPECT_EQ(ZenityDialogService::ParseColour("rgb(18,52,86)"), 0x563412u);
    // The alpha part is dropped. Red comes first in zenity's text but goes into the lowest byte,
    // hence 0x0000FF; in the same way #00ff80 turns into 0x80FF00.
    EXPECT_EQ(ZenityDialogService::ParseColour("rgba(255,0,0,0.5)"), 0x0000FFu);
    EXPECT_EQ(ZenityDialogService::ParseColour("#00ff80"), 0x80FF00u);
    // A part above 255 makes the whole answer invalid instead of being clamped.
    EXPECT_EQ(ZenityDialogService::ParseColour("rgb(300,0,0)"), std::nullopt);
    EXPECT_EQ(ZenityDialogService::ParseColour("blue"), std::nullopt);
}

TEST(DialogServiceTest, HeadlessAnswersComeFromTheQueueAndRequestsAreRecorded)
{
    HeadlessSession session;
    // The cast to a reference throws if the session has installed another kind of service, so the
    // test cannot go on with the wrong one.
    auto& service = dynamic_cast<HeadlessDialogService&>(GetDialogService());
    service.QueueAnswer("/x/name");
    service.QueueAnswer(std::nullopt);
    // All answers are queued as text, a colour as its decimal number. Each dialog takes the next
    // one, so the order here must match the calls below.
    service.QueueAnswer(std::to_string(0x123456));
    FileDialogRequest request;
    request.save = true;
    request.title = "Save";
    request.filter = "A|*.a||";
    request.defaultExtension = "kvs";
    // The scripted path goes through the default extension as well: "/x/name" comes back with
    // ".kvs".
    EXPECT_EQ(service.FileDialog(request), "/x/name.kvs");
    request.save = false;
    EXPECT_EQ(service.FileDialog(request), std::nullopt);
    EXPECT_EQ(service.ColourDialog(0xFF), 0x123456u);
    EXPECT_FALSE(service.MessageBox("Sure?", "Q", MessageBoxKind::Question)) << "an empty queue is Cancel";
    ASSERT_EQ(service.Requests().size(), 4u);
    EXPECT_EQ(service.Requests()[0].kind, "save");
    EXPECT_EQ(service.Requests()[0].file.filter, "A|*.a||");
    EXPECT_EQ(service.Requests()[1].kind, "open");
    // The initial colour that was passed in, not the one answered.
    EXPECT_EQ(service.Requests()[2].colour, 0xFFu);
    EXPECT_EQ(service.Requests()[3].text, "Sure?");
}

TEST(DialogServiceTest, WithoutZenityEveryDialogIsCancelWithAMessage)
{
    QuietMessages quiet;
    // Copied into a string because setenv may invalidate the pointer from getenv.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    ZenityDialogService zenity(":7");
    // PATH is wrong only around this call and is restored before the checks, so the rest of the
    // test program can still find its tools.
    const auto answer = zenity.ColourDialog(0);
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_EQ(TakeMessageTexts(), std::vector<std::string>{"This dialog needs the program zenity, which is not installed."});
}

TEST(ZenityDialogTest, FileChooserOpensInTheFolderWithTheNameReturnTakesItEscapeCancels)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    TempFolder folder;
    DialogService& service = GetDialogService();
    // Makes sure the Xvfb session uses the real service. With a headless one the test would pass
    // no key to any window.
    ASSERT_TRUE(dynamic_cast<ZenityDialogService*>(&service));

    FileDialogRequest request;
    request.save = true;
    request.title = "Save Patch";
    request.folder = folder.Path().string();
    request.name = "patch";
    request.filter = "Schematics (*.kvs)|*.kvs|All|*.*||";
    request.defaultExtension = "kvs";
    {
        // Must exist before FileDialog, which does not return until somebody ends the dialog. The
        // block finishes this helper before the next one starts, and the different titles keep
        // their patterns apart.
        KeyAnswer answer(session.Server(), "^Save Patch$", "Return");
        EXPECT_EQ(service.FileDialog(request), folder.Path().string() + "/patch.kvs");
    }
    request.title = "Cancel Me";
    KeyAnswer answer(session.Server(), "^Cancel Me$", "Escape");
    EXPECT_EQ(service.FileDialog(request), std::nullopt);

}

TEST(ZenityDialogTest, ColourChooserGivesBackTheInitialColour)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    // Alt+S: the chooser's Select button.
    KeyAnswer answer(session.Server(), "^Colour$", "alt+s");
    // Nothing is changed in the chooser, so the value makes a round trip: written as
    // rgb(18,52,86), read back from the answer and packed again.
    EXPECT_EQ(GetDialogService().ColourDialog(0x563412), 0x563412u);
}

TEST(ZenityDialogTest, ShowMessageIsAModalBoxWithADisplay)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    // Discards messages left by earlier tests, as the check below expects exactly one.
    TakeShownMessages();
    {
        KeyAnswer answer(session.Server(), "^Box Title$", "Return");
        ShowMessage("Something happened", "Box Title", MessageIcon::Exclamation);
    }
    EXPECT_EQ(TakeMessageTexts(), std::vector<std::string>{"Something happened"});
}

} // namespace
} // namespace korvane::test
