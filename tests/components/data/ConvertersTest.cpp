/*
 * Covers components that turn one kind of value into another or pass it on: number formatting,
 * string joining, a message box, a multi-line edit and the conversion of a float into a stream
 * lane. Most tests change a source and then pull or push, to see whether the component reads its
 * input at once, keeps an earlier result or passes the wave on. FormatRig and Dialogs hold the
 * setup for their tests. The last test compiles a whole engine graph, since the effect on several
 * voices shows only in its output.
 */
#include "assembler/CCode.h"
#include "components/data/CInstEditML.h"
#include "components/data/CInstMessageBox.h"
#include "components/data/Converters.h"
#include "engine/CInstPolyToMono.h"
#include "engine/CSoundProcess.h"
#include "platform/window/DialogService.h"
#include "platform/window/HeadlessDialogService.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/DataSchematic.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace korvane;
using namespace korvane::test;

namespace {

// Format String with a number source of the kind (none: unlinked) and a String source of the format.
struct FormatRig {
    FormatRig(int numberKind, float number, const std::string& format) : component(s.Make<CInstFormatString>(407))
    {
        if (numberKind != 0) {
            numberSource = &s.Source(component, 0, numberKind);
            // The number is set in all three forms, so the kind of the link alone decides how the
            // component reads it. For 7.9 the integer is 7 and the string is "7.900000".
            numberSource->m_floats[0] = number;
            numberSource->m_ints[0] = static_cast<int>(number);
            numberSource->m_strings[0] = std::to_string(number);
        }
        formatSource = &s.Source(component, 1, kKindString);
        formatSource->m_strings[0] = format;
        sink = &s.Sink(component);
    }

    // Declared first because component is made from it in the initialiser list.
    DataSchematic s;
    CInstFormatString& component;
    TestComponent* numberSource = nullptr;
    TestComponent* formatSource = nullptr;
    TestComponent* sink = nullptr;
};

// Installs a headless dialog service for the test's lifetime.
struct Dialogs {
    Dialogs()
    {
        auto service = std::make_unique<HeadlessDialogService>();
        // The raw pointer is taken before ownership moves to the dialog service slot. It is valid
        // only while this service stays installed.
        headless = service.get();
        SetDialogService(std::move(service));
    }
    // Clears the slot so that later tests do not find this service.
    ~Dialogs() { SetDialogService(nullptr); }
    HeadlessDialogService* headless;
};

} // namespace

TEST(ConvertersTest, FormatStringFormatsByTheKindOfItsSource)
{
    struct Case {
        int kind;
        float number;
        const char* format;
        const char* expected;
    };
    // A format may hold at most one conversion, and it must fit the kind of the source. A second
    // conversion, a star width, a length modifier or %n gives an empty string instead of reaching
    // the formatter. Text with no conversion passes unchanged, but only if a number is linked.
    // "%5.1f" pads 3.1 to five characters, hence the two leading spaces.
    const Case cases[] = {
        {kKindFloat, 3.14159f, "%5.1f", "  3.1"},
        {kKindInt, 7.0f, "%03d", "007"},
        {kKindFloat, 3.14159f, "%s", ""},
        {kKindFloat, 3.14159f, "%%s %f", ""}, // "%s" anywhere refuses the format
        {kKindFloat, 2.0f, "%d", ""},         // a type that does not match the source
        {kKindInt, 7.0f, "%f", ""},
        {kKindInt, 7.0f, "%d %d", ""},
        {kKindInt, 7.0f, "%n", ""},
        {kKindInt, 7.0f, "%*d", ""},
        {kKindInt, 7.0f, "%ld", ""},
        {kKindInt, 7.0f, "plain", "plain"},
        {0, 7.0f, "plain", ""}, // no number
        {kKindString, 7.9f, "%d", "7"}, // a String source reads as a number truncated to an integer
    };
    for (const Case& c : cases) {
        FormatRig rig(c.kind, c.number, c.format);
        EXPECT_EQ(rig.component.R2L_GetString(1, 0, nullptr), c.expected) << c.format;
    }
}

TEST(ConvertersTest, FormatStringKeepsItsTextUntilThePushUnlessItWasEmpty)
{
    FormatRig rig(kKindInt, 7.0f, "%d");
    TestComponent& number = *rig.numberSource;
    EXPECT_EQ(rig.component.R2L_GetString(1, 0, nullptr), "7");
    number.m_ints[0] = 8;
    // The source already says 8, but the stored text answers until a push arrives.
    EXPECT_EQ(rig.component.R2L_GetString(2, 0, nullptr), "7");
    rig.component.L2R_TriggerId(3, 0);
    rig.component.L2R_TriggerId(3, 0); // no duplicate test
    EXPECT_EQ(DataSchematic::Fires(*rig.sink, 0), 2);
    EXPECT_EQ(rig.component.R2L_GetString(4, 0, nullptr), "8");

    rig.formatSource->m_strings[0] = "%s";
    rig.component.L2R_TriggerId(5, 0);
    // The push replaced the stored "8" with the result of the refused format, so the old text does
    // not live on.
    EXPECT_EQ(rig.component.R2L_GetString(6, 0, nullptr), "");
    rig.formatSource->m_strings[0] = "<%d>";
    // No push came after the format was changed. The pull formats again only because the stored
    // text is empty, and it picks up the 8 as well.
    EXPECT_EQ(rig.component.R2L_GetString(7, 0, nullptr), "<8>") << "an empty text is formatted again";
}

TEST(ConvertersTest, StringAddNewLineAndTheTriggerPassers)
{
    DataSchematic s;
    CInstCustom& add = s.Create(128);
    EXPECT_EQ(add.R2L_GetString(1, 0, nullptr), "");
    TestComponent& first = s.Source(add, 0, kKindString);
    TestComponent& second = s.Source(add, 1, kKindString);
    first.m_strings[0] = "ab";
    second.m_strings[0] = "cd";
    EXPECT_EQ(add.R2L_GetString(2, 0, nullptr), "abcd");
    // One pull of the sum reads the input once, so a costly source is not asked twice.
    EXPECT_EQ(second.m_stringPulls, 1);
    TestComponent& sink = s.Sink(add);
    add.L2R_TriggerId(3, 0);
    // The same wave on the other input is dropped, so a source feeding both inputs causes one
    // push.
    add.L2R_TriggerId(3, 1);
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 1);

    CInstCustom& newLine = s.Create(249);
    EXPECT_EQ(newLine.R2L_GetString(1, 0, nullptr), "\r\n");
    EXPECT_FALSE(newLine.TriggerOnLink(0));

    // Unlike the string sum above, these types pass a repeated wave on again.
    for (int typeId : {37, 31}) {
        CInstCustom& passer = s.Create(typeId);
        TestComponent& out = s.Sink(passer);
        passer.L2R_TriggerId(4, 0);
        passer.L2R_TriggerId(4, 0);
        EXPECT_EQ(DataSchematic::Fires(out, 0), 2) << typeId;
    }

    CInstCustom& toString = s.Create(7);
    s.Source(toString, 0, kKindFloat).m_floats[0] = 2.5f;
    TestComponent& stringSink = s.Sink(toString);
    // This type gives no text even though a source of 2.5 is linked, and the push below goes no
    // further either.
    EXPECT_EQ(toString.R2L_GetString(1, 0, nullptr), "");
    toString.L2R_TriggerId(5, 0);
    EXPECT_EQ(DataSchematic::Fires(stringSink, 0), 0);
}

TEST(ConvertersTest, CodeToStringShowsTheListingOfItsCode)
{
    DataSchematic s;
    CInstCustom& toString = s.Create(31);
    // Nothing is linked to the input here, so this is the text of an unconnected component.
    EXPECT_EQ(toString.R2L_GetString(1, 0, nullptr), "CInstEditML::R2L_GetString");
}

TEST(ConvertersTest, MessageBoxAsksAndAnswers)
{
    struct Case {
        int icon;
        int type;
        bool linkTitle;
        std::string title;
        bool accept;
        MessageButtons buttons;
        MessageIcon shownIcon;
        std::string shownTitle;
        int answer;
        bool result;
    };
    // An unlinked title falls back to "Korvane", whereas a linked but empty one is shown empty.
    // The last row has an icon and a type outside the known values: it shows no icon and a plain
    // OK box, which still answers OK though nothing accepts it.
    const Case cases[] = {
        {1, 0, false, "", true, MessageButtons::Ok, MessageIcon::Information, "Korvane", kAnswerOk, true},
        {2, 1, true, "", false, MessageButtons::OkCancel, MessageIcon::Question, "", kAnswerCancel, false},
        {3, 1, true, "Title", true, MessageButtons::OkCancel, MessageIcon::Exclamation, "Title", kAnswerOk, true},
        {4, 2, false, "T", true, MessageButtons::YesNo, MessageIcon::Stop, "T", kAnswerYes, true},
        {0, 2, false, "", false, MessageButtons::YesNo, MessageIcon::None, "Korvane", kAnswerNo, false},
        {9, 5, false, "", false, MessageButtons::Ok, MessageIcon::None, "Korvane", kAnswerOk, true},
    };
    for (const Case& c : cases) {
        Dialogs dialogs;
        DataSchematic s;
        auto& box = s.Make<CInstMessageBox>(18);
        EXPECT_TRUE(box.R2L_GetBoolean(1, 0)) << "reads OK before the first box";
        s.Source(box, 1, kKindString).m_strings[0] = "Hello";
        if (c.linkTitle)
            s.Source(box, 2, kKindString).m_strings[0] = c.title;
        // One component with two integer outputs supplies the icon at input 3 and the button type
        // at input 4.
        TestComponent& pins = s.Add({}, {kKindInt, kKindInt});
        pins.m_ints = {{0, c.icon}, {1, c.type}};
        s.Link(pins, 0, box, 3);
        s.Link(pins, 1, box, 4);
        TestComponent& sink = s.Sink(box);
        if (!c.linkTitle && !c.title.empty())
            continue;
        // A queued answer makes the headless service accept the box. Without one the box ends with
        // its refusing answer, such as Cancel for OkCancel.
        if (c.accept)
            dialogs.headless->QueueAnswer("");
        box.L2R_TriggerId(7, 1); // only "open" acts
        EXPECT_TRUE(dialogs.headless->Requests().empty());
        box.L2R_TriggerId(7, 0);
        ASSERT_EQ(dialogs.headless->Requests().size(), 1u);
        const ButtonBoxRequest& shown = dialogs.headless->Requests()[0].buttonBox;
        EXPECT_EQ(shown.text, "Hello");
        EXPECT_EQ(shown.title, c.shownTitle);
        EXPECT_EQ(shown.buttons, c.buttons);
        EXPECT_EQ(shown.icon, c.shownIcon);
        EXPECT_EQ(box.GetAnswer(), c.answer);
        EXPECT_EQ(box.R2L_GetBoolean(8, 0), c.result);
        // The earlier push at input 1 used wave 7 too, so a single entry shows that it was neither
        // passed on nor remembered as a duplicate.
        EXPECT_EQ(DataSchematic::FireWaves(sink, 0), std::vector<int>{7});
        EXPECT_FALSE(box.TriggerOnLink(0));
    }
}

TEST(ConvertersTest, MultiLineEditKeepsItsTextAndPlacesItsWindow)
{
    DataSchematic s;
    auto& edit = s.Make<CInstEditML>(25);
    TestComponent& source = s.Source(edit, 0, kKindString);
    TestComponent& sink = s.Sink(edit);
    source.m_strings[0] = "one\r\ntwo";
    edit.L2R_TriggerId(1, 0);
    EXPECT_EQ(edit.R2L_GetString(2, 0, nullptr), "one\r\ntwo");
    // A push at the input is stored without being passed on, while typed text is. This keeps a
    // loop from the output back to the input from running on.
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 0);
    edit.OnTextChanged("typed");
    EXPECT_EQ(edit.GetText(), "typed");
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 1);

    // The archive form is a length byte followed by the characters.
    const Bytes stored = Concat({Bytes{5}, Bytes{'t', 'y', 'p', 'e', 'd'}});
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { edit.SaveData(ar); }), stored);
    auto& loaded = s.Make<CInstEditML>(25);
    EXPECT_EQ(ReadBytes(stored, [&](CArchive& ar) { loaded.LoadData(ar, 10); }), 0u);
    EXPECT_EQ(loaded.R2L_GetString(1, 0, nullptr), "typed");

    edit.SetPosition(10, 4, 8);
    EXPECT_FALSE(edit.IsShown());
    // Placement is worked out even without a parent window, so the numbers can be checked with no
    // window system.
    edit.AttachToWindow(nullptr, 8.0f, 16.0f, 8.0f);
    EXPECT_TRUE(edit.IsShown());
    // The block stands at (10, 4) and the window starts two units further in. At zoom 8 with a
    // view origin of (16, 8) that gives 96 - 16 = 80 and 48 - 8 = 40.
    EXPECT_EQ(edit.GetPlacement().left, 12 * 8 - 16);
    EXPECT_EQ(edit.GetPlacement().top, 6 * 8 - 8);
    EXPECT_EQ(edit.GetPlacement().width, 32 * 8);
    EXPECT_EQ(edit.GetPlacement().height, 38 * 8);
    // The move is in schematic units and is scaled by the zoom: 8 pixels right and 16 down, to
    // (88, 56).
    edit.MoveBy(1, 2, 8);
    EXPECT_EQ(edit.GetPlacement().left, 12 * 8 - 16 + 8);
    EXPECT_EQ(edit.GetPlacement().top, 6 * 8 - 8 + 16);
    edit.SetPosition(20, 30, 8);
    // SetPosition places the window without the view origin given on attaching, so 22 * 8 = 176
    // stands with no 16 taken off. The height also becomes 28 units instead of 38.
    EXPECT_EQ(edit.GetPlacement().left, 22 * 8);
    EXPECT_EQ(edit.GetPlacement().top, 32 * 8);
    EXPECT_EQ(edit.GetPlacement().height, 28 * 8);
    edit.DetachFromWindow();
    EXPECT_FALSE(edit.IsShown());
}

TEST(ConvertersTest, FloatToPolyWritesItsLaneOncePerInitialisationWave)
{
    DataSchematic s;
    auto& toPoly = s.Make<CInstFloatToPoly>(19);
    TestComponent& value = s.Source(toPoly, 0, kKindFloat);
    value.m_floats[0] = 1.5f;
    int offset = 32;
    toPoly.R2L_AllocateOffsets(1, &offset, 0);
    // The repeated wave must not reserve again: the offset moves once from 32 to 48, which is 16
    // bytes or four float lanes.
    toPoly.R2L_AllocateOffsets(1, &offset, 0);
    EXPECT_EQ(offset, 48);
    EXPECT_EQ(toPoly.R2L_GetOffset(0), 32);
    CSoundProcess process(&s.Synth(), 64);
    toPoly.R2L_InitDataAt(2, &process, 0, 0);
    // Changed between the two calls, so that a second write in the same wave would show up as 2.5
    // in a lane.
    value.m_floats[0] = 2.5f;
    toPoly.R2L_InitDataAt(2, &process, 1, 0);
    float lanes[4];
    std::memcpy(lanes, process.GetDataBlock() + 32, sizeof lanes);
    EXPECT_EQ(lanes[0], 1.5f);
    EXPECT_EQ(lanes[1], 0.0f) << "the same wave writes only the first lane";
    toPoly.L2R_TriggerId(3, 0);
    // A push makes the component take the source's new value, without another initialisation.
    EXPECT_EQ(toPoly.GetValue(), 2.5f);
}

TEST(ConvertersTest, FloatToPolyReachesEveryVoiceOfAPolySection)
{
    StartWaveTablesForTests();
    StreamSchematic engine;
    CInstCustom* midi = engine.Create(13);
    auto& toPoly = engine.Add<CInstFloatToPoly>(19);
    TestComponent& value = engine.Schematic().Add({}, {kKindFloat});
    value.m_floats[0] = 0.25f;
    engine.Link(value, 0, toPoly, 0);
    // The code copies in1, the converted float, to the output and does not read in0. Each voice
    // therefore adds just its value, whatever the note.
    CInstCustom& pass = engine.Stream(2, 1, "movaps xmm0,in1; movaps out0,xmm0;");
    engine.Link(*midi, 0, pass, 0);
    engine.Link(toPoly, 0, pass, 1);
    CInstCustom* poly = engine.Create(8);
    engine.Link(pass, 0, *poly, 0);
    engine.Output(*poly, 0);
    // Comes after the last link, since the compiled code has to reflect the finished graph.
    engine.Compile();

    // Every event needs a wave id of its own, so the second note is not taken for a repeat of the
    // first.
    midi->L2R_MidiEvent(engine.Synth().NewUniqueId(), 144, 1, 60, 100, 0);
    EXPECT_FLOAT_EQ(engine.Run(4)[0].back(), 0.25f);
    value.m_floats[0] = 0.5f; // reaches the voices that start afterwards
    midi->L2R_MidiEvent(engine.Synth().NewUniqueId(), 144, 1, 64, 100, 0);
    // The first voice keeps the 0.25 it started with and the new one takes 0.5, and the voices add
    // up to 0.75. Had the change reached the running voice as well, the sum would be 1.0.
    EXPECT_FLOAT_EQ(engine.Run(4)[0].back(), 0.75f);
}
