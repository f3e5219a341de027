// Designs with code components, saved, exported by the command-line tool and rendered by its host as a user does:
// an Events component between the plug-in's MIDI input and output sends its note for every note-on, the value an
// Events trigger sets is heard, and a Code component whose stored machine code was changed in the file (a planted
// breakpoint, other bytes) plays what its text says, the same sound as the undamaged design; a stored program text
// that differs from the source (damaged, or written by hand) is not what plays either.
#include "components/code/CInstCode.h"
#include "assembler/CCode.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicFile.h"
#include "platform/DiskFile.h"
#include "support/ArchiveBytes.h"
#include "support/StoredCode.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using test::Bytes;

constexpr int kCode = 154;
constexpr int kEvents = 155;
constexpr int kMidiIn = 73;
constexpr int kMidiOut = 74;
constexpr int kMonoOut = 76;
constexpr int kAfterLoad = 258;
constexpr int kFloatToPoly = 19;
constexpr int kPolyToMono = 8;
constexpr int kMidiToPoly = 13;
constexpr int kMultiply = 20;
constexpr int kFloat = 11;
constexpr int kAssembler = 22;
constexpr int kCodeGEdit = 69;
constexpr int kStreamAdd = 15;

// A Code component playing a sawtooth into the module's Mono Out: the plug-in's audio output.
const char* const kSawtooth = "streamout out; float p; p = p + 0.01; out = p - int(p);";

CInstCode& AddCode(test::SchematicBuilder& schematic, CInstModule& module, int type, int y, const std::string& text)
{
    auto& code = dynamic_cast<CInstCode&>(schematic.Create(type, 10, y, &module));
    code.Initialise();
    code.SetSourceText(text);
    return code;
}

struct ToolRun {
    int status;
    std::string output;
};

// Runs the tool with the arguments (quoted by the caller), its settings in the folder; standard output and error.
ToolRun RunTool(const test::TempFolder& folder, const std::string& arguments)
{
    const std::string command = "env -u DISPLAY KORVANE_CONFIG_DIR='" + (folder / "config") + "' " +
                                std::string(KORVANE_TOOL) + " " + arguments + " > '" + (folder / "out") + "' 2>&1";
    const int status = std::system(command.c_str());
    const Bytes output = CDiskFile::ReadAll(folder / "out");
    return {status, std::string(output.begin(), output.end())};
}

// Exports the design file as a plug-in and renders it; the render's output, the WAV file's bytes beside it.
ToolRun ExportAndRender(const test::TempFolder& folder, const std::string& design, const std::string& name,
                        const std::string& options)
{
    const std::string plugin = folder / (name + ".so");
    const ToolRun exported = RunTool(folder, "export '" + design + "' '" + plugin + "' --id Dmg1 " + options);
    if (exported.status != 0)
        return exported;
    return RunTool(folder, "render '" + plugin + "' '" + (folder / (name + ".wav")) + "' --seconds 0.2 " +
                               "--notes 60:0.02:0.05,64:0.1:0.05");
}

// The number of output lines that hold the text.
int Lines(const std::string& output, const std::string& text)
{
    std::istringstream lines(output);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

TEST(RenderedCodeTest, AnEventsComponentSendsItsNoteForEveryNoteOnFromTheHost)
{
    const struct {
        const char* name;
        bool throughEvents;
        const char* midiLine;
        const char* noteLine;
        int notes;
        int noteOffs;
    } cases[] = {{"straight", false, "MIDI from the plug-in: 4 events", "note on  channel 1  60 ", 1, 2},
                 {"events", true, "MIDI from the plug-in: 2 events", "note on  channel 1  64 100", 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::SchematicBuilder schematic;
        CInstModule& module = schematic.AddModule(10, 10);
        schematic.Link(AddCode(schematic, module, kCode, 2, kSawtooth), 1, schematic.Create(kMonoOut, 40, 2, &module),
                       0);
        CInstCustom& in = schematic.Create(kMidiIn, 2, 30, &module);
        CInstCustom& out = schematic.Create(kMidiOut, 40, 30, &module);
        if (c.throughEvents) {
            CInstCode& events = AddCode(schematic, module, kEvents, 30,
                                        "monoin k; monoout n;\n"
                                        "k.midievent(status,channel,data1,data2){ n.midievent(noteon); }");
            schematic.Link(in, 0, events, 0);
            schematic.Link(events, 1, out, 0);
        } else {
            schematic.Link(in, 0, out, 0);
        }
        const std::string design = folder / "design.kvs";
        SaveSchematicFile(design, schematic.Synth(), module, false);
        const ToolRun rendered = ExportAndRender(folder, design, "midi", "--instrument");
        ASSERT_EQ(rendered.status, 0) << rendered.output;
        EXPECT_EQ(Lines(rendered.output, c.midiLine), 1) << rendered.output;
        EXPECT_EQ(Lines(rendered.output, c.noteLine), c.notes) << rendered.output;
        EXPECT_EQ(Lines(rendered.output, "note off"), c.noteOffs) << rendered.output;
    }
}

// MIDI In -> MIDI to Poly, its velocity times the value at the output of the component (Float to Poly) -> Poly to
// Mono; answers the Poly to Mono.
CInstCustom& VoicesScaledBy(test::SchematicBuilder& schematic, CInstModule& module, CInstCustom& value, int output)
{
    CInstCustom& voices = schematic.Create(kMidiToPoly, 10, 30, &module);
    CInstCustom& toPoly = schematic.Create(kFloatToPoly, 40, 2, &module);
    CInstCustom& product = schematic.Create(kMultiply, 50, 2, &module);
    CInstCustom& toMono = schematic.Create(kPolyToMono, 60, 2, &module);
    schematic.Link(schematic.Create(kMidiIn, 2, 30, &module), 0, voices, 0);
    schematic.Link(value, output, toPoly, 0);
    schematic.Link(voices, 2, product, 0);
    schematic.Link(toPoly, 0, product, 1);
    schematic.Link(product, 0, toMono, 0);
    return toMono;
}

// The value an Events component's trigger (from After Load) sets scales each voice's velocity, as a Float holding
// that value does (VoicesScaledBy -> Mono Out).
TEST(RenderedCodeTest, TheValueAnEventsTriggerSetsSoundsAsAFloatHoldingIt)
{
    std::vector<Bytes> sounds;
    for (const bool events : {false, true}) {
        SCOPED_TRACE(events ? "events" : "float");
        test::TempFolder folder;
        test::SchematicBuilder schematic;
        CInstModule& module = schematic.AddModule(10, 10);
        CInstCustom* value = nullptr;
        if (events) {
            value = &AddCode(schematic, module, kEvents, 2, "floatin go; floatout level; go.trigger(){ level = 0.5; }");
            schematic.Link(schematic.Create(kAfterLoad, 2, 2, &module), 0, *value, 0);
        } else {
            value = &schematic.Create(kFloat, 10, 2, &module);
            CStringArray texts;
            texts.Add("0.5");
            value->ApplyUndoValue(texts);
        }
        schematic.Link(VoicesScaledBy(schematic, module, *value, events ? 1 : 0), 0,
                       schematic.Create(kMonoOut, 70, 2, &module), 0);
        const std::string design = folder / "design.kvs";
        SaveSchematicFile(design, schematic.Synth(), module, false);
        const ToolRun rendered = ExportAndRender(folder, design, "value", "--instrument");
        ASSERT_EQ(rendered.status, 0) << rendered.output;
        // Velocity 100 of 127, times 0.5.
        EXPECT_EQ(Lines(rendered.output, "peak 0.393701,"), 1) << rendered.output;
        sounds.push_back(CDiskFile::ReadAll(folder / "value.wav"));
    }
    EXPECT_EQ(sounds[1], sounds[0]);
}

// The plain design file of a Code component playing the sawtooth into the Mono Out, and where its stored stage-1
// machine code lies in the file.
struct SawtoothDesign {
    Bytes file;
    std::size_t code = 0;
    std::size_t length = 0;
};

SawtoothDesign SaveSawtooth(const test::TempFolder& folder)
{
    test::SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule(10, 10);
    CInstCode& code = AddCode(schematic, module, kCode, 2, kSawtooth);
    schematic.Link(code, 1, schematic.Create(kMonoOut, 40, 2, &module), 0);
    const std::string path = folder / "design.kvs";
    SaveSchematicFile(path, schematic.Synth(), module, false);
    SawtoothDesign design{CDiskFile::ReadAll(path)};
    design.length = static_cast<std::size_t>(code.m_pCode->GetStageLength(1));
    design.code = test::StoredStageAt(design.file, *code.m_pCode, 1);
    return design;
}

TEST(RenderedCodeTest, AStoredCodeRecordWithChangedMachineCodePlaysWhatItsTextSays)
{
    test::TempFolder folder;
    const SawtoothDesign design = SaveSawtooth(folder);
    ASSERT_LT(design.code, design.file.size());
    ASSERT_GT(design.length, 16u);
    const ToolRun undamaged = ExportAndRender(folder, folder / "design.kvs", "undamaged", "");
    ASSERT_EQ(undamaged.status, 0) << undamaged.output;
    const Bytes sound = CDiskFile::ReadAll(folder / "undamaged.wav");

    const auto begin = design.file.begin() + static_cast<std::ptrdiff_t>(design.code);
    const std::uint8_t movaps[] = {0x0F, 0x28, 0x85};
    const auto firstMovaps = std::search(begin, begin + static_cast<std::ptrdiff_t>(design.length),
                                         std::begin(movaps), std::end(movaps));
    ASSERT_NE(firstMovaps, begin + static_cast<std::ptrdiff_t>(design.length));
    const std::size_t movapsAt = static_cast<std::size_t>(firstMovaps - design.file.begin());
    const std::size_t last = design.code + design.length - 1;
    const struct {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    } changes[] = {{"breakpoint on the first movaps", movapsAt, 0xCC},
                   {"first byte zero", design.code, 0x00},
                   {"second byte all ones", design.code + 1, 0xFF},
                   {"a displacement byte", movapsAt + 3, 0x7F},
                   {"a third in, return", design.code + design.length / 3, 0xC3},
                   {"half way, breakpoint", design.code + design.length / 2, 0xCC},
                   {"last byte, jump", last, 0xEB},
                   {"last byte, all ones", last, 0xFF}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        Bytes damaged = design.file;
        ASSERT_NE(damaged.at(change.at), change.value);
        damaged[change.at] = change.value;
        const std::string path = folder / "damaged.kvs";
        CDiskFile::WriteAll(path, damaged);
        const ToolRun rendered = ExportAndRender(folder, path, "damaged", "");
        ASSERT_EQ(rendered.status, 0) << rendered.output;
        EXPECT_EQ(CDiskFile::ReadAll(folder / "damaged.wav"), sound);
    }
}

// The program text with the first occurrence of one text replaced by another (unchanged when it is not there).
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    if (const std::size_t at = text.find(from); at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A design whose file stores, beside a code component's source, a program text other than the one our save writes
// (a damaged file, or one made by hand) renders as the design stored by our save: what the source says.
TEST(RenderedCodeTest, AStoredProgramTextOtherThanTheSourcesPlaysWhatTheSourceSays)
{
    using Build = std::function<CInstCode&(test::SchematicBuilder&, CInstModule&)>;
    // An Assembler whose stream is its constant, into the Mono Out.
    const std::string quarter = "streamout out; float c=0.25; movaps xmm0,c; movaps out,xmm0;";
    const Build assembler = [&](test::SchematicBuilder& schematic, CInstModule& module) -> CInstCode& {
        CInstCode& code = AddCode(schematic, module, kAssembler, 2, quarter);
        schematic.Link(code, 1, schematic.Create(kMonoOut, 40, 2, &module), 0);
        return code;
    };
    const Build sawtooth = [](test::SchematicBuilder& schematic, CInstModule& module) -> CInstCode& {
        CInstCode& code = AddCode(schematic, module, kCode, 2, kSawtooth);
        schematic.Link(code, 1, schematic.Create(kMonoOut, 40, 2, &module), 0);
        return code;
    };
    // An Events component whose trigger (from After Load) sets the value that scales each voice's velocity, and
    // whose Mono output is added to the voices: its script never writes that output, so it stays silent.
    const Build events = [](test::SchematicBuilder& schematic, CInstModule& module) -> CInstCode& {
        CInstCode& code = AddCode(schematic, module, kEvents, 2,
                                  "floatin go; floatout level; monoout n; go.trigger(){ level = 0.5; }");
        schematic.Link(schematic.Create(kAfterLoad, 2, 2, &module), 0, code, 0);
        CInstCustom& sum = schematic.Create(kStreamAdd, 70, 2, &module);
        schematic.Link(VoicesScaledBy(schematic, module, code, 1), 0, sum, 0);
        schematic.Link(code, 2, sum, 1);
        schematic.Link(sum, 0, schematic.Create(kMonoOut, 80, 2, &module), 0);
        return code;
    };
    const struct {
        const char* name;
        Build build;
        // The program text the damaged file stores, from the one our save wrote.
        std::function<std::string(const std::string&)> program;
        const char* options;
        const char* peak;
    } cases[] = {
        {"assembler, another constant", assembler,
         [](const std::string& text) { return Replaced(text, "c=0.25", "c=0.75"); }, "", "peak 0.250000,"},
        // A NaN stops the assembly of the stored translation, which then plays silence.
        {"code, a NaN in the translation", sawtooth,
         [](const std::string& text) { return Replaced(text, "float p=0.0000000000;", "float p=nan;"); }, "",
         "peak 0.500000,"},
        // Assembly in place of an Events component's empty program text: it would write its Mono output.
        {"events, a program text", events,
         [](const std::string&) { return std::string("monoout n; float c=0.75; movaps xmm0,c; movaps n,xmm0;"); },
         "--instrument", "peak 0.393701,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::SchematicBuilder schematic;
        CInstModule& module = schematic.AddModule(10, 10);
        CInstCode& code = c.build(schematic, module);
        const std::string design = folder / "design.kvs";
        SaveSchematicFile(design, schematic.Synth(), module, false);
        const ToolRun undamaged = ExportAndRender(folder, design, "undamaged", c.options);
        ASSERT_EQ(undamaged.status, 0) << undamaged.output;
        EXPECT_EQ(Lines(undamaged.output, c.peak), 1) << undamaged.output;

        const std::string program = c.program(code.GetProgramText());
        ASSERT_NE(program, code.GetProgramText());
        const Bytes file = CDiskFile::ReadAll(design);
        const Bytes damaged = test::WithStoredProgramText(file, code.GetSourceText(), program);
        ASSERT_NE(damaged, file);
        CDiskFile::WriteAll(folder / "damaged.kvs", damaged);
        const ToolRun rendered = ExportAndRender(folder, folder / "damaged.kvs", "damaged", c.options);
        ASSERT_EQ(rendered.status, 0) << rendered.output;
        EXPECT_EQ(Lines(rendered.output, c.peak), 1) << rendered.output;
        EXPECT_TRUE(CDiskFile::ReadAll(folder / "damaged.wav") == CDiskFile::ReadAll(folder / "undamaged.wav"))
            << "the damaged design sounds otherwise";
    }
}

// A CodeGEdit's program text is made elsewhere (nothing in this program makes or shows it): loaded from a file, it
// is kept as it was, written back by a resave, and the exported plug-in plays it.
TEST(RenderedCodeTest, ACodeGEditKeepsItsStoredProgramTextThroughAResaveAndPlaysIt)
{
    const std::string program = "streamout out; float c=0.5; movaps xmm0,c; movaps out,xmm0;";
    test::TempFolder folder;
    test::SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule(10, 10);
    CInstCode& code = AddCode(schematic, module, kCodeGEdit, 2, "drawn elsewhere");
    code.m_text = program;
    ASSERT_TRUE(code.Recompile(true));
    code.UpdateConnectors(false);
    ASSERT_EQ(code.GetOutputCount(), 2);
    schematic.Link(code, 1, schematic.Create(kMonoOut, 40, 2, &module), 0);
    const std::string design = folder / "design.kvs";
    SaveSchematicFile(design, schematic.Synth(), module, false);

    const std::string resaved = folder / "resaved.kvs";
    const ToolRun resave = RunTool(folder, "schematic resave '" + design + "' '" + resaved + "'");
    ASSERT_EQ(resave.status, 0) << resave.output;
    const Bytes bytes = CDiskFile::ReadAll(resaved);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), program.begin(), program.end()), bytes.end())
        << "the resave dropped the program text";
    const ToolRun rendered = ExportAndRender(folder, resaved, "programmed", "");
    ASSERT_EQ(rendered.status, 0) << rendered.output;
    EXPECT_EQ(Lines(rendered.output, "peak 0.500000,"), 1) << rendered.output;
}

} // namespace
} // namespace korvane
