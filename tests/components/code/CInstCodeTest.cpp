/*
 * Follows the code component from source text to sound: a text set on a component becomes
 * connectors, a drawn block, edit notifications, a running program and archive bytes. The plain
 * tests build components in a schematic through CreateCode and compare the connector lists before
 * and after a change of text. The CodeGraph tests wire one component between a host input and a
 * host output, compile the graph and compare the samples. The payload tests write with SaveData
 * and read with LoadData. Some of them switch the process-wide HasSse2 flag, which Sse2Override
 * puts back at the end of its scope.
 */
#include "components/code/CInstCode.h"

#include "assembler/CCode.h"
#include "assembler/LanguageEntryPoints.h"
#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/values/CValueEditNotify.h"
#include "platform/EditorSettings.h"
#include "registry/ConnectionKind.h"
#include "DetachedCode.h"
#include "support/ArchiveBytes.h"
#include "support/PluginEngine.h"
#include "support/QuietMessages.h"
#include "support/Canvas.h"
#include "support/RecordingWindowMessages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

using test::Bytes;

// An empty text skips SetSourceText, so the component stays as Initialise leaves it; the factory
// test relies on that to see no inputs and a single output. The cast is to a reference, so a type
// id that yields another class throws std::bad_cast instead of handing on a null pointer.
CInstCode& CreateCode(test::SchematicBuilder& schematic, int typeId, const std::string& text = {})
{
    auto& code = dynamic_cast<CInstCode&>(schematic.Create(typeId, 10, 10));
    code.Initialise();
    if (!text.empty())
        code.SetSourceText(text);
    return code;
}

// Gives each input as name and kind number, such as "a:39" for a Stream input or "b:6" for a mono
// one, so one comparison checks count, order, names and kinds together.
std::vector<std::string> InputNames(CInstCode& code)
{
    std::vector<std::string> names;
    for (int i = 0; i < code.GetInputCount(); ++i)
        names.push_back(code.m_inputs[i]->m_name + ":" + std::to_string(code.m_inputs[i]->GetType()));
    return names;
}

// Starts at 1 because output 0 is the fixed output that exists without a declaration. A text that
// declares no output therefore gives an empty list.
std::vector<std::string> OutputNames(CInstCode& code)
{
    std::vector<std::string> names;
    for (int j = 1; j < code.GetOutputCount(); ++j)
        names.push_back(code.m_outputs[j]->m_name + ":" + std::to_string(code.m_outputs[j]->GetType()));
    return names;
}

// Sets HasSse2 for the life of the object.
class Sse2Override {
public:
    // The member initialiser reads the flag before the body overwrites it; the other way round the
    // old value would be lost.
    explicit Sse2Override(bool value) : m_previous(HasSse2) { HasSse2 = value; }
    // Runs on an early return from a failed ASSERT or on an exception too, so later tests see the
    // flag as it was.
    ~Sse2Override() { HasSse2 = m_previous; }

private:
    bool m_previous;
};

TEST(CInstCodeTest, FactoryGivesEachTypeItsKindAndNames)
{
    test::SchematicBuilder schematic;
    // Output 0 differs by type: ids 22 and 69 offer kKindCode there, while 154 and 155 offer
    // kKindString. Id 69 is the one with an empty display name.
    const struct {
        int typeId;
        int kind;
        const char* displayName;
        int fixedOutputKind;
    } cases[] = {{22, CInstCode::kAssembler, "Assembler", kKindCode},
                 {69, CInstCode::kCodeGEdit, "", kKindCode},
                 {154, CInstCode::kCode, "Code", kKindString},
                 {155, CInstCode::kEvents, "Events", kKindString}};
    for (const auto& c : cases) {
        CInstCode& code = CreateCode(schematic, c.typeId);
        EXPECT_EQ(code.GetKind(), c.kind);
        EXPECT_EQ(code.GetDisplayName(), c.displayName);
        EXPECT_EQ(code.GetInputCount(), 0);
        // A fatal check, because the next line indexes the output list.
        ASSERT_EQ(code.GetOutputCount(), 1);
        EXPECT_EQ(code.m_outputs[0]->GetType(), c.fixedOutputKind);
        // The comparison works both ways: kinds 1 and 3 must have an empty description, and the
        // other kinds must have a non-empty one.
        EXPECT_EQ(code.GetDescription().empty(), c.kind == 1 || c.kind == 3) << c.typeId;
    }
}

TEST(CInstCodeTest, ConnectorsFollowDeclarationsByPosition)
{
    test::SchematicBuilder schematic;
    CInstCode& code = CreateCode(schematic, 154, "streamin a; monoin b; streamout c;");
    EXPECT_EQ(InputNames(code), (std::vector<std::string>{"a:39", "b:6"}));
    EXPECT_EQ(OutputNames(code), (std::vector<std::string>{"c:39"}));

    // Dropping a declaration in the middle renames what follows; the link stays at its position.
    test::TestComponent& source = schematic.Add({}, {kKindFloat});
    // The link goes to input 1, declared as b. It is what keeps that input in place when its
    // declaration disappears.
    CLink* link = schematic.Link(source, 0, code, 1);
    code.SetSourceText("streamin a; streamout c;");
    // One input declaration, yet two inputs: the linked one is kept as an undeclared template
    // connector instead of being dropped along with its link.
    ASSERT_EQ(code.GetInputCount(), 2);
    EXPECT_EQ(code.m_inputs[1]->GetType(), kKindTemplate);
    EXPECT_EQ(code.m_inputs[1]->GetLink(0), link);
    // Declaring it again gives the kept connector its name and kind back.
    InputConnector* kept = code.m_inputs[1].get();
    code.SetSourceText("streamin a; monoin b; streamout c;");
    EXPECT_EQ(InputNames(code), (std::vector<std::string>{"a:39", "b:6"}));
    // The same object, not an equal new one. A pointer to the connector held elsewhere, as by the
    // link, stays good through the two changes of text.
    EXPECT_EQ(code.m_inputs[1].get(), kept);
    EXPECT_EQ(code.m_inputs[1]->GetLinkCount(), 1);

    // An unlinked output goes to the removed list and comes back as the same object.
    OutputConnector* output = code.m_outputs[1].get();
    // No output is declared now and c had no link, so only the fixed output 0 is left.
    code.SetSourceText("streamin a; monoin b;");
    EXPECT_EQ(code.GetOutputCount(), 1);
    ASSERT_EQ(code.RemovedOutputs().size(), 1u);
    code.SetSourceText("streamin a; monoin b; monoout d;");
    ASSERT_EQ(code.GetOutputCount(), 2);
    // The object that was c, a Stream output, now serves d, a mono output. Only its identity
    // survives; name and kind come from the new declaration.
    EXPECT_EQ(code.m_outputs[1].get(), output);
    EXPECT_EQ(OutputNames(code), (std::vector<std::string>{"d:6"}));
    EXPECT_EQ(code.m_outputs[1]->m_index, 1);
}

TEST(CInstCodeTest, LinkedSurplusInputKeepsTheInputsBeforeIt)
{
    test::SchematicBuilder schematic;
    CInstCode& code = CreateCode(schematic, 154, "streamin a; streamin b; streamin c; streamout o;");
    test::TestComponent& source = schematic.Add({}, {kKindMono});
    // Links the last of three inputs and leaves input 1 unlinked.
    schematic.Link(source, 0, code, 2);
    code.SetSourceText("streamin a; streamout o;");
    // The text declares one input but three remain. Dropping the unlinked input 1 would move the
    // linked one from position 2 to 1, so both stay as templates.
    ASSERT_EQ(code.GetInputCount(), 3);
    EXPECT_EQ(code.m_inputs[1]->GetType(), kKindTemplate);
    EXPECT_EQ(code.m_inputs[2]->GetType(), kKindTemplate);
    EXPECT_EQ(code.m_inputs[2]->GetLinkCount(), 1);
}

TEST(CInstCodeTest, StreamConnectorsAdoptTheKindAConsumerAsksFor)
{
    test::SchematicBuilder schematic;
    CInstCode& code = CreateCode(schematic, 154, "streamin a; monoin g; streamout o; monoout f;");
    // Output 1 is o, a Stream output, so the request sets the kind for the component as a whole: a
    // and o both go from 39 to 5. The mono connectors g and f have a declared kind and stay at 6.
    code.R2L_SetInOutType(code.NewUniqueId(), kKindPoly, 1);
    EXPECT_EQ(code.GetStreamKind(), kKindPoly);
    EXPECT_EQ(InputNames(code), (std::vector<std::string>{"a:5", "g:6"}));
    EXPECT_EQ(OutputNames(code), (std::vector<std::string>{"o:5", "f:6"}));
    EXPECT_TRUE(code.IsOutputStream(1));
    EXPECT_FALSE(code.IsOutputStream(2));
    // Output 0 is not declared by the text and so does not count as a Stream output, whatever kind
    // the streams have adopted.
    EXPECT_FALSE(code.IsOutputStream(0));
    // A request through a non-Stream output changes nothing.
    code.R2L_SetInOutType(code.NewUniqueId(), kKindMono, 2);
    EXPECT_EQ(code.GetStreamKind(), kKindPoly);
    // The last consumer unlinked: back to Stream.
    code.OutputLinksChanged(1);
    EXPECT_EQ(InputNames(code), (std::vector<std::string>{"a:39", "g:6"}));
    EXPECT_EQ(OutputNames(code), (std::vector<std::string>{"o:39", "f:6"}));
}

TEST(CInstCodeTest, OffsetsOfOutputZeroAndPastTheDeclarationsAreZero)
{
    test::SchematicBuilder schematic;
    CInstCode& code = CreateCode(schematic, 22, "streamin in; streamout out; movaps xmm0,in; movaps out,xmm0;");
    int offset = 64;
    // Allocation begins at 64, so the first declared output gets exactly that offset and a result
    // of 0 cannot be mistaken for it.
    code.R2L_AllocateOffsets(code.NewUniqueId(), &offset, 0);
    EXPECT_EQ(code.R2L_GetOffset(0), 0);
    EXPECT_EQ(code.R2L_GetOffset(1), 64);
    // Index 2 is one past the single declared output; the answer is 0 and not a read beyond the
    // declarations.
    EXPECT_EQ(code.R2L_GetOffset(2), 0);
}

TEST(CInstCodeTest, SetValueTextsRestoresTextAndConnectors)
{
    test::SchematicBuilder schematic;
    CInstCode& code = CreateCode(schematic, 154, "streamin a; streamout o;");
    // An empty array carries no text, so it leaves the component unchanged and does not clear it.
    code.SetValueTexts(CStringArray{});
    EXPECT_EQ(code.GetSourceText(), "streamin a; streamout o;");
    // Only the first entry is used. Source text, edit window, connectors and the data returned by
    // GetData must agree afterwards, since undo and redo go through this call.
    code.SetValueTexts(CStringArray{"monoin x; monoin y; monoout z;", "ignored"});
    EXPECT_EQ(code.GetSourceText(), "monoin x; monoin y; monoout z;");
    EXPECT_EQ(code.EditWindow().GetText(), code.GetSourceText());
    EXPECT_EQ(InputNames(code), (std::vector<std::string>{"x:6", "y:6"}));
    EXPECT_EQ(code.GetData()->GetAt(0), code.GetSourceText());
}

// Records the messages and a copy of every edit notification's record.
class NotifyRecorder : public test::RecordingWindowMessages {
public:
    // The cast takes every WM_NOTIFY for an edit notification, so only such messages may pass
    // while this recorder is in use. The record is copied during the send, which frees the test
    // from the lifetime of the sender's object. The base class still gets the message and lists it
    // in m_sent.
    std::intptr_t SendWindowMessage(CWnd* window, std::uint32_t message, std::uintptr_t first,
                                    std::intptr_t second) override
    {
        if (message == WM_NOTIFY)
            m_records.push_back(*reinterpret_cast<const CValueEditNotify*>(second));
        return RecordingWindowMessages::SendWindowMessage(window, message, first, second);
    }
    std::vector<CValueEditNotify> m_records;
};

TEST(CInstCodeTest, EditDoneSendsOneCodeEditNotification)
{
    test::SchematicBuilder schematic;
    CInstCode& code = CreateCode(schematic, 154, "streamout o;");
    NotifyRecorder messages;
    // Without an editor window there is nobody to notify, and the call has to return without
    // sending.
    code.OnEditDone("old", "new", 0, 1);
    EXPECT_TRUE(messages.m_sent.empty()); // no schematic window

    CSchematicWnd schematicWnd;
    schematic.Synth().m_pEditorWnd = &schematicWnd;
    // Drops whatever arrived since the check above, so that the count of one below belongs to this
    // call of OnEditDone alone.
    messages.m_sent.clear();
    code.OnEditDone("old", "new", 0, 1);
    // Cleared before the first ASSERT, which may leave the function. The window is a local
    // declared after the schematic and is destroyed first, so the synth must not keep its address.
    schematic.Synth().m_pEditorWnd = nullptr;
    ASSERT_EQ(messages.m_sent.size(), 1u);
    const auto& sent = messages.m_sent[0];
    EXPECT_EQ(sent.window, &schematicWnd);
    EXPECT_EQ(sent.message, WM_NOTIFY);
    EXPECT_EQ(sent.first, CODE_EDIT_NOTIFY_ID);
    ASSERT_EQ(messages.m_records.size(), 1u);
    const CValueEditNotify& record = messages.m_records[0];
    EXPECT_EQ(record.hdr.idFrom, CODE_EDIT_NOTIFY_ID);
    EXPECT_EQ(record.hdr.code, EDIT_NOTIFY_CODE);
    EXPECT_EQ(record.hdr.hwndFrom, &code.EditWindow());
    EXPECT_EQ(record.component, &code);
    EXPECT_EQ(record.oldText, "old");
    EXPECT_EQ(record.newText, "new");
    // The last argument of OnEditDone comes out as the click flag.
    EXPECT_EQ(record.click, 1);
}

TEST(CInstCodeTest, GeometryOfBlockAndEditArea)
{
    test::SchematicBuilder schematic;
    CInstCode& code = CreateCode(schematic, 154, "streamout o;");
    // The results fit a width 4 less and a height 2 less than the size passed: 14 by 8 gives 10 by
    // 6. Output 1 then stands at 10 + 2 = 12.
    code.SetSize(14.0f, 8.0f);
    EXPECT_EQ(code.GetWidth(), 10.0f);
    EXPECT_EQ(code.GetHeight(), 6.0f);
    EXPECT_EQ(code.m_outputs[1]->m_x, 12);
    int left = 0, top = 0, width = 0, height = 0;
    // The component is at (10, 10) and the scale is 8. The rectangle begins one unit up and to the
    // left, (10 - 1) * 8 = 72, and measures (10 + 4) * 8 = 112 by (6 + 2) * 8 = 64.
    code.GetScreenRect(left, top, width, height, 8.0f);
    EXPECT_EQ((std::vector<int>{left, top, width, height}), (std::vector<int>{72, 72, 112, 64}));
    // The control begins at x = 1 and is 10 wide, so x = 1 is inside, while 1 + 10 = 11 and 0.5
    // are outside.
    EXPECT_TRUE(code.HitTestControl(1.0f, 0.0f));
    EXPECT_FALSE(code.HitTestControl(11.0f, 2.0f));
    EXPECT_FALSE(code.HitTestControl(0.5f, 2.0f));
    // 10 by 6 units at scale 8 give 80 by 48 pixels, which is 166 - 86 by 129 - 81. The left edge
    // fits (10 + 1) * 8 + 1 - 3 and the top 10 * 8 + 1 - 0, with the offsets 3 and 0 subtracted.
    const RECT edit = code.GetEditRect(8.0f, 3.0f, 0.0f);
    EXPECT_EQ((std::vector<int>{edit.left, edit.top, edit.right, edit.bottom}),
              (std::vector<int>{86, 81, 166, 129}));
    // Taking 4 and 2 off this size would leave negative values; width and height stop at 1.
    code.SetSize(2.0f, 1.0f);
    EXPECT_EQ(code.GetWidth(), 1.0f);
    EXPECT_EQ(code.GetHeight(), 1.0f);
}

TEST(CInstCodeTest, DrawsBodyInTheKindsColourAndTheTextOnWhite)
{
    test::SchematicBuilder schematic;
    CInstCode& code = CreateCode(schematic, 154, "streamin a;\r\nstreamout b;\r\nb = a*2;");
    code.SetSize(24.0f, 10.0f);
    test::Canvas canvas(400, 250);
    const float zoom = 10.0f;
    code.Draw(&canvas.G(), zoom, nullptr, nullptr);
    // Schematic units times the zoom of 10 give canvas pixels.
    const int x = code.m_x * 10, y = code.m_y * 10;
    // Body (between the edit area and the right-hand connectors' column), edit area, text.
    EXPECT_TRUE(test::Near(canvas.At(x + 5, y + 60), 0xFF000060, 2));
    // A point low and far right in the edit area, clear of the three short lines of text.
    EXPECT_TRUE(test::Near(canvas.At(x + 200, y + 75), test::kWhite, 2));
    // Counts non-white pixels in the upper left of the edit area, 88 by 28 pixels. Asking only for
    // more than 20 shows that text was drawn without tying the test to the shapes of a font.
    int inked = 0;
    for (int py = y + 2; py < y + 30; ++py) {
        for (int px = x + 12; px < x + 100; ++px)
            inked += canvas.At(px, py) != test::kWhite;
    }
    EXPECT_GT(inked, 20);
    canvas.Keep("code_component");
}

// ---- In a compiled plug-in graph ----

class CodeGraph : public ::testing::Test {
protected:
    // Host input 0 -> code input 0, code output 1 -> host output 0.
    CInstCode& Wire(int typeId, const std::string& text)
    {
        // The text is set before the links are made, because code input 0 and code output 1 exist
        // only once it has declared them. A text passed here needs at least one input and one
        // output. Compile comes last and sees the finished wiring.
        CInstVstInput& input = m_engine.AddInput();
        CInstCode& code = CreateCode(m_engine.Schematic(), typeId, text);
        CInstMonoOut& output = m_engine.AddOutput();
        m_engine.Link(input, 0, code, 0);
        m_engine.Link(code, 1, output, 0);
        m_engine.Compile();
        return code;
    }

    std::vector<float> Run(int count)
    {
        // A new ramp for each call, whose sample i is i + 0.25, so two calls in one test get the
        // same input.
        test::HostBuffers inputs = test::Ramps(1, count);
        test::HostBuffers outputs = m_engine.Run(inputs, count);
        return outputs[0];
    }

    // GoogleTest builds a new fixture for each test, so no graph carries over; the component
    // returned by Wire lives in this engine's schematic.
    test::PluginEngine m_engine;
};

TEST_F(CodeGraph, CodeComponentComputesItsProgram)
{
    Wire(154, "streamin in; streamout out; out = in*0.5 + 1;");
    const std::vector<float> out = Run(8);
    // For i = 3 the input is 3.25 and the output 3.25 * 0.5 + 1 = 2.625.
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i)], (i + 0.25f) * 0.5f + 1.0f) << i;
}

TEST_F(CodeGraph, CodeWithArraysHopAndLoop)
{
    // The array keeps the last two inputs; hop(2) adds 1 every other sample; loop(3) adds 3 each sample.
    Wire(154, "streamin in; streamout out; float h[2]; float n, k;\n"
              "h[1] = h[0]; h[0] = in;\n"
              "hop(2){ n = n+1; }\n"
              "k = 0; loop(3){ k = k+1; }\n"
              "out = h[0] + h[1] + n*100 + k*1000;");
    // Sample 0 gives 0.25 + 0 + 100 + 3000 = 3100.25, sample 1 gives 1.25 + 0.25 + 100 + 3000 =
    // 3101.5, and sample 2, where n reaches 2, gives 2.25 + 1.25 + 200 + 3000 = 3203.5. The array
    // and n have to keep their values between samples, while k is set to 0 before each loop.
    const std::vector<float> out = Run(6);
    float previous = 0.0f, n = 0.0f;
    for (int i = 0; i < 6; ++i) {
        const float in = i + 0.25f;
        // The hop body runs on the first sample too, so n grows at samples 0, 2 and 4.
        if (i % 2 == 0)
            n += 1.0f;
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i)], in + previous + n * 100.0f + 3000.0f) << i;
        previous = in;
    }
}

TEST_F(CodeGraph, AssemblerComponentRunsItsText)
{
    Wire(22, "streamin in; streamout out; float two=2; movaps xmm0,in; mulps xmm0,two; movaps out,xmm0;");
    const std::vector<float> out = Run(4);
    // Doubling the ramp gives 0.5, 2.5, 4.5 and 6.5.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i)], 2.0f * (i + 0.25f));
}

TEST_F(CodeGraph, CompileAsYouTypeRecompilesTheRunningGraph)
{
    CInstCode& code = Wire(154, "streamin in; streamout out; out = in;");
    EXPECT_FLOAT_EQ(Run(2)[1], 1.25f);
    // From here on SetSourceText alone has to rebuild the graph, as there is no call to Compile
    // before the next run. Sample 1 is 1.25 in both runs, so the new factor turns it into 5.
    GetEditorSettings().m_compileAsYouType = true;
    code.SetSourceText("streamin in; streamout out; out = in*4;");
    EXPECT_FLOAT_EQ(Run(2)[1], 5.0f);
}

// Two arrays whose cells wrap a 32-bit data size.
const char* const kHugeArrays =
    "streamin in; streamout out; float a[100000000]; float b[100000000]; movaps xmm0,b; movaps out,xmm0;";

TEST_F(CodeGraph, AnAssemblerTextWhoseDataDoesNotFitStopsTheCompileAndPlaysSilence)
{
    test::QuietMessages quiet;
    Wire(22, kHugeArrays);
    EXPECT_EQ(std::vector<std::string>{"CSynth::CompilePlugin> error: data>268435456"}, test::TakeMessageTexts());
    // The graph can still be run after a failed compile and gives zeros, not leftovers of the
    // buffers.
    EXPECT_EQ(Run(4), std::vector<float>(4, 0.0f));
}

TEST_F(CodeGraph, AStoredCodeObjectWhoseDataDoesNotFitStopsTheCompileAndPlaysSilence)
{
    test::QuietMessages quiet;
    // The payload of an Assembler component whose stored code object holds the two arrays; its source is harmless.
    test::SchematicBuilder donorSchematic;
    CInstCode& donor = CreateCode(donorSchematic, 22, kHugeArrays);
    // Building the code object from this text succeeds; the size is refused later, when the
    // plug-in graph is compiled.
    ASSERT_TRUE(donor.m_pCode);
    const Bytes payload = test::StoredBytes([&](CArchive& ar) { donor.SaveData(ar); });
    CInstCode& code = dynamic_cast<CInstCode&>(m_engine.Schematic().Create(22, 10, 10));
    test::ReadBytes(payload, [&](CArchive& ar) { code.LoadData(ar, 86); });
    // Makes sure the component took the stored code object, since otherwise the compile below
    // would not exercise it.
    ASSERT_TRUE(code.IsCodeLoaded());
    // The order here is load first and Initialise second. The links follow, because the connectors
    // they join come from the loaded payload.
    code.Initialise();
    CInstVstInput& input = m_engine.AddInput();
    m_engine.Link(input, 0, code, 0);
    m_engine.Link(code, 1, m_engine.AddOutput(), 0);
    m_engine.Compile();
    EXPECT_EQ(std::vector<std::string>{"CSynth::CompilePlugin> error: data>268435456"}, test::TakeMessageTexts());
    EXPECT_EQ(Run(4), std::vector<float>(4, 0.0f));
}

TEST(CInstCodeTest, DeclarationsPastTheStoredConnectorCountDeclareNoConnectorAndSaveAsShown)
{
    test::QuietMessages quiet;
    test::SchematicBuilder schematic;
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "streamin i" + std::to_string(i) + "; ";
    for (int i = 0; i < 300; ++i)
        text += "streamout o" + std::to_string(i) + "; ";
    for (const int type : {22, 154}) {
        SCOPED_TRACE(type);
        CInstCode& code = CreateCode(schematic, type, text);
        // One message for inputs and one for outputs, although 45 declarations of each are
        // surplus.
        EXPECT_EQ((std::vector<std::string>{"CCode::AddInput> inputs>255", "CCode::AddOutput> outputs>255"}),
                  test::TakeMessageTexts());
        EXPECT_EQ(code.GetInputCount(), 255);
        // Output 0 comes on top of the 255 declared ones. That is why o254 sits at index 255
        // below, while i254 sits at index 254.
        EXPECT_EQ(code.GetOutputCount(), 256);
        EXPECT_EQ(code.m_inputs[254]->m_name, "i254");
        EXPECT_EQ(code.m_outputs[255]->m_name, "o254");
        const Bytes bytes = test::StoredBytes([&](CArchive& ar) { code.SaveData(ar); });
        CInstCode& reloaded = dynamic_cast<CInstCode&>(schematic.Create(type, 10, 10));
        test::ReadBytes(bytes, [&](CArchive& ar) { reloaded.LoadData(ar, 86); });
        // Empties the message list after the reload, so that the check in the next round sees only
        // its own two messages.
        test::TakeMessageTexts();
        EXPECT_EQ(reloaded.GetInputCount(), 255);
        EXPECT_EQ(reloaded.GetOutputCount(), 256);
        EXPECT_EQ(reloaded.m_inputs[254]->m_name, "i254");
        EXPECT_EQ(reloaded.m_outputs[255]->m_name, "o254");
    }
}

TEST(CInstCodeEventsTest, TriggerSetsANamedValueAndNoteEventsReachAConsumer)
{
    test::SchematicBuilder schematic;
    CInstCode& code = CreateCode(schematic, 155,
                                 "floatin go; monoin k; floatout level; floatout note;\n"
                                 "go.trigger(){ level = 0.5; }\n"
                                 "k.midievent(status,channel,data1,data2){ note.midievent(noteon); }");
    EXPECT_EQ(InputNames(code), (std::vector<std::string>{"go:2", "k:6"}));
    EXPECT_EQ(OutputNames(code), (std::vector<std::string>{"level:2", "note:2"}));
    test::TestComponent& consumer = schematic.Add({kKindFloat}, {});
    schematic.Link(code, 2, consumer, 0);

    // Output 1 is level, which reads 0 until the trigger handler has run.
    EXPECT_FLOAT_EQ(code.R2L_GetFloat(code.NewUniqueId(), 1), 0.0f);
    code.L2R_TriggerId(code.NewUniqueId(), 0);
    EXPECT_FLOAT_EQ(code.R2L_GetFloat(code.NewUniqueId(), 1), 0.5f);

    // The last argument is the input index: 1 is k, whose handler sends a note-on through output
    // 2, the one linked to the consumer. In MIDI 0x90 is the status of a note-on.
    code.L2R_MidiEvent(code.NewUniqueId(), 0x90, 1, 60, 100, 1);
    EXPECT_EQ(consumer.Count("L2R_MidiEvent"), 1);
    // The text offered at output 0 names the handler of the trigger.
    EXPECT_NE(code.R2L_GetString(0, 0, nullptr).find("go.trigger"), std::string::npos);
}

// ---- Payload ----

class CodePayload : public test::DetachedCode {
protected:
    static Bytes F32(float value)
    {
        return test::StoredBytes([&](CArchive& ar) { ar << value; });
    }
};

TEST_F(CodePayload, SavedBytesWithoutCodeObject)
{
    // Fixes the flag, because it is written into the payload and the expected bytes would
    // otherwise depend on the machine.
    Sse2Override sse2(true);
    auto code = Make(CInstCode::kAssembler);
    code->SetSourceText("nop;");
    const Bytes bytes = test::StoredBytes([&](CArchive& ar) { code->SaveData(ar); });
    // The leading zero says that no code object follows; LoadsEveryVersionBranch writes a one
    // there and then the record. The flag set above is the second last part, and the closing zero
    // is the byte that version 86 added.
    const Bytes expected = test::Concat({{0x00}, test::ArchiveString("nop;"), {0x00, 0x00, 0xA0, 0x41},
                                         {0x00, 0x00, 0x90, 0x41}, {0x00, 0x00}, test::ArchiveString("nop;"),
                                         {0x01}, {0x00}});
    EXPECT_EQ(bytes, expected);
}

TEST_F(CodePayload, LoadsEveryVersionBranch)
{
    test::SchematicBuilder schematic;
    // A stored code object with one input and one output.
    CInstCode& donor = CreateCode(schematic, 22, "streamin in; streamout out; movaps xmm0,in; movaps out,xmm0;");
    const Bytes codeRecord = test::StoredBytes([&](CArchive& ar) { donor.m_pCode->SaveBin(ar); });
    // The record as version 25 stored it: declarations, no variables, stages 1 to 3 empty, no table fixups.
    const Bytes oldCodeRecord =
        test::Concat({{0x01, 0x27}, test::ArchiveString("in"), {0x01, 0x27}, test::ArchiveString("out"),
                      {0x00, 0x00}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    const std::string source = "streamin in; streamout out; movaps xmm0,in; movaps out,xmm0;";
    // From version 71 on the program text is stored beside the source: it is read past, and the code is built from
    // the source, which is what the editor shows.
    const std::string storedProgram = "streamin in; streamout out; movaps xmm0,in; addps xmm0,in; movaps out,xmm0;";

    // Mostly pairs on either side of a format change: 6 and 7, 24 and 25, 70 and 71, 72 and 73, 85
    // and 86. Each block below adds the bytes that came with its version, in the order in which
    // the loader reads them.
    for (int version : {6, 7, 24, 25, 70, 71, 72, 73, 85, 86}) {
        Bytes bytes;
        if (version >= 25)
            bytes = test::Concat({bytes, {0x01}, version < 37 ? oldCodeRecord : codeRecord});
        bytes = test::Concat({bytes, test::ArchiveString(source)});
        if (version >= 7)
            bytes = test::Concat({bytes, F32(12.0f), F32(9.0f), {0x01, 0x01}});
        if (version >= 71)
            bytes = test::Concat({bytes, test::ArchiveString(storedProgram)});
        // Writes the flag of the running processor, so the stored form matches the one the loader
        // wants.
        if (version >= 73)
            bytes = test::Concat({bytes, {static_cast<std::uint8_t>(HasSse2 ? 1 : 0)}});
        if (version >= 86)
            bytes = test::Concat({bytes, {0x00}});

        CInstCode& code = dynamic_cast<CInstCode&>(schematic.Create(22));
        const std::size_t left = test::ReadBytes(bytes, [&](CArchive& ar) { code.LoadData(ar, version); });
        // Nothing left over means that the loader read exactly the bytes of this version. One
        // field too few or too many shows up here even if the values happen to look right.
        EXPECT_EQ(left, 0u) << version;
        EXPECT_EQ(code.GetSourceText(), source) << version;
        EXPECT_EQ(code.EditWindow().GetText(), source) << version;
        EXPECT_EQ(code.IsCodeLoaded(), version >= 25) << version;
        // Holds for versions 6, 7 and 24 as well, which store no code object: loading builds the
        // code from the source without a call to Initialise.
        ASSERT_NE(code.m_pCode, nullptr) << version;
        EXPECT_EQ(code.GetProgramText(), source) << version;
        // The stored program has an extra addps, so its listing would differ from this one.
        EXPECT_EQ(code.m_pCode->GetListing(), code.BuildCode(source)->GetListing()) << version;
        // Version 6 stores no size and keeps the default width of 20.
        EXPECT_EQ(code.GetWidth(), version >= 7 ? 12.0f : 20.0f) << version;
        EXPECT_EQ(code.GetInputCount(), 1) << version;
        EXPECT_EQ(code.GetOutputCount(), 2) << version;
        EXPECT_EQ(code.m_inputs[0]->m_name, "in") << version;
        // The stored record (empty stages up to version 36) is not what runs: the text was assembled.
        EXPECT_GT(code.m_pCode->GetStageLength(1), 0) << version;
    }
}

TEST_F(CodePayload, ATruncatedPayloadFailsAndChangesNothing)
{
    test::SchematicBuilder schematic;
    CInstCode& code = CreateCode(schematic, 154, "streamin a; streamout b; b = a;");
    Bytes bytes = test::StoredBytes([&](CArchive& ar) { code.SaveData(ar); });
    const std::unique_ptr<CStringArray> before = code.GetData();
    CInstCode& other = CreateCode(schematic, 154, "monoout keep;");
    // Cuts after the first byte, in the middle and one byte before the end. The last one shows
    // that even the final field has to be read before the component is changed.
    for (std::size_t cut : {std::size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
        const Bytes truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        // The same component takes all three failed loads, so a change left by one of them would
        // still be seen after the next.
        EXPECT_ANY_THROW(test::ReadBytes(truncated, [&](CArchive& ar) { other.LoadData(ar, 86); })) << cut;
        EXPECT_EQ(other.GetSourceText(), "monoout keep;");
        EXPECT_EQ(OutputNames(other), (std::vector<std::string>{"keep:6"}));
    }
}

TEST_F(CodePayload, SecondCodeRecordIsTheOtherProcessorForm)
{
    test::SchematicBuilder schematic;
    const std::string source = "streamin a; streamout b; float t[4]; b = t[a];";
    CInstCode& code = CreateCode(schematic, 154, source);
    // With this flag set, saving adds a code record for the other processor form; it is cleared
    // again before loading.
    schematic.Synth().m_exportSse = true;
    const bool sse2 = HasSse2;
    const Bytes bytes = test::StoredBytes([&](CArchive& ar) { code.SaveData(ar); });
    schematic.Synth().m_exportSse = false;
    EXPECT_EQ(static_cast<bool>(HasSse2), sse2); // the process-wide flag was never flipped

    // On a processor of the other form the second record is taken.
    Sse2Override other(!sse2);
    CInstCode& loaded = dynamic_cast<CInstCode&>(schematic.Create(154));
    test::ReadBytes(bytes, [&](CArchive& ar) { loaded.LoadData(ar, 86); });
    // True only because the second record was there:
    // SavedOnSse2LoadedWithoutItRecompilesFromSource loads without one and gets false.
    EXPECT_TRUE(loaded.IsCodeLoaded());
    EXPECT_EQ(loaded.GetProgramText(), CompileCodeSource(source, !sse2));
    const std::unique_ptr<CCode> expected = loaded.BuildCode(CompileCodeSource(source, !sse2));
    EXPECT_EQ(loaded.m_pCode->GetListing(), expected->GetListing());
}

TEST_F(CodePayload, SavedOnSse2LoadedWithoutItRecompilesFromSource)
{
    test::SchematicBuilder schematic;
    const std::string source = "streamin a; streamout b; float t[4]; b = t[a];";
    Bytes bytes;
    {
        // The inner scope ends before noSse2 is created, so the two overrides do not overlap and
        // each restores the right value. The bytes are declared outside to outlive it.
        Sse2Override sse2(true);
        CInstCode& code = CreateCode(schematic, 154, source);
        bytes = test::StoredBytes([&](CArchive& ar) { code.SaveData(ar); });
    }
    Sse2Override noSse2(false);
    CInstCode& loaded = dynamic_cast<CInstCode&>(schematic.Create(154));
    test::ReadBytes(bytes, [&](CArchive& ar) { loaded.LoadData(ar, 86); });
    // The one stored record is of the SSE2 form and is not used here. The program text is already
    // compiled from the source at this point, before Initialise.
    EXPECT_FALSE(loaded.IsCodeLoaded());
    EXPECT_EQ(loaded.GetProgramText(), CompileCodeSource(source, false));
    loaded.Initialise();
    const std::unique_ptr<CCode> expected = loaded.BuildCode(CompileCodeSource(source, false));
    EXPECT_EQ(loaded.m_pCode->GetListing(), expected->GetListing());
}

} // namespace
} // namespace korvane
