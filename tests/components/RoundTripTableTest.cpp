// Every component type whose behaviour rests on state built from what it stores, built with data of its own, saved
// and brought back by each road a design travels (a plain file, a schematic archive, copy and paste in the editor,
// an exported plug-in's package): what a user observes of it (outputs pulled and pushed for the same inputs, its
// compiled code, its texts) is the same as before.
#include "assembler/CCode.h"
#include "components/code/CInstCode.h"
#include "components/data/ArrayComponents.h"
#include "components/data/CClickableBase.h"
#include "components/data/CDataValueBase.h"
#include "components/data/CInstString.h"
#include "components/data/ValueComponents.h"
#include "components/data/WaveFiles.h"
#include "components/gui/CInstIndexSelector.h"
#include "components/gui/CInstModuleGui.h"
#include "components/host/CInstPresetManager.h"
#include "model/SchematicContainer.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicStream.h"
#include "model/values/MemBuffer.h"
#include "registry/ComponentFactoryTable.h"
#include "registry/ConnectionKind.h"
#include "runtime/CFloatBuffer.h"
#include "support/ArchiveBytes.h"
#include "support/Canvas.h"
#include "support/QuietMessages.h"
#include "support/RoundTrip.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"
#include "support/TestPictures.h"
#include "support/WaveFileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace korvane {
namespace {

using namespace test;

// Takes a new id from the component at each call, so two pushes in a row do not share one; several
// plain reads in the rows pass 0 instead.
int Wave(CInstCustom& component)
{
    return component.NewUniqueId();
}

// The inside of the design module while a row builds it.
class Design {
public:
    Design(SchematicBuilder& builder, CInstModule& module, const TempFolder& folder)
        : m_builder(builder), m_module(module), m_folder(folder)
    {
    }
    // Components are numbered in the order they are added, and the observers find them by that
    // number through Part. Text, Wireless, SubModule, TextData, LoadedPicture and ValueSource add
    // components too, so putting a call between two others in a builder shifts the indices its
    // observer uses. A class that does not match the type id ends in std::bad_cast.
    template <class T = CInstCustom>
    T& Add(int typeId, CInstModule* into = nullptr)
    {
        // Gives each component a place of its own on a grid of 8: the first lies at 8, 0, the 24th
        // at 192, 0 and the 25th at 0, 8. The counter runs on across all modules a component is
        // added to.
        m_x += 8;
        return dynamic_cast<T&>(m_builder.Create(typeId, m_x % 200, (m_x / 200) * 8, into ? into : &m_module));
    }
    CInstString& Text(const std::string& value)
    {
        auto& text = Add<CInstString>(kStringType);
        text.SetEditText(value);
        return text;
    }
    // Makes the link without the editor's notices. Rows in which connectors appear or take their
    // kind as links are drawn use Connect instead.
    void Link(CInstCustom& from, int output, CInstCustom& to, int input) { m_builder.Link(from, output, to, input); }
    // A link with the notices the editor sends when the user draws one.
    void Connect(CInstCustom& from, int output, CInstCustom& to, int input)
    {
        m_builder.Connect(from, output, to, input);
    }
    // Pushes the source's value into the input through a link made for the push alone: what the component keeps
    // is then its own.
    void PushOnce(CInstCustom& source, CInstCustom& to, int input)
    {
        // The source's output 0 is used. The source stays in the design, unlinked, after the push,
        // so it still counts in the numbering, but a copy can no longer fetch the value from it.
        CLink* link = m_builder.Link(source, 0, to, input);
        to.L2R_TriggerId(Wave(to), input);
        m_builder.Unlink(link);
    }
    // A Float wireless end of the type (401, 402, 419) with the name, in the module (the design when none).
    CInstCustom& Wireless(int typeId, const std::string& name, CInstModule* into = nullptr)
    {
        // A receiving end (402) hands the value on at its output and the sending ends take it at
        // their input, so the kind is set on whichever connector carries the value.
        CInstCustom& end = Add(typeId, into);
        end.SetCaption(name);
        if (typeId == 402)
            end.m_outputs[0]->SetType(kKindFloat);
        else
            end.m_inputs[0]->SetType(kKindFloat);
        return end;
    }
    CInstModule& Module() { return m_module; }
    CInstModule& SubModule() { return m_builder.AddModule(0, 40, &m_module); }
    const TempFolder& Folder() const { return m_folder; }

    static constexpr int kStringType = 88;

private:
    SchematicBuilder& m_builder;
    CInstModule& m_module;
    const TempFolder& m_folder;
    int m_x = 0;
};

// The component of the design (or of a module in it) at the index, as its class.
template <class T = CInstCustom>
T& Part(CInstModule& module, int index)
{
    // The number is the order of creation, which therefore has to survive each route: a component
    // that came back elsewhere in the list fails the cast with std::bad_cast or answers with
    // another one's values.
    return dynamic_cast<T&>(*module.GetContainer()->GetComponent(index));
}

// A missing buffer gives "none" and an empty one an empty text, so the two stay apart in a
// comparison. The size is in bytes: 12 bytes give three floats, and a rest shorter than 4 is left
// out.
std::string Floats(const MemBuffer* buffer)
{
    std::ostringstream text;
    if (!buffer)
        return "none";
    for (std::size_t i = 0; i < buffer->GetSize() / 4; ++i)
        text << buffer->GetFloats()[i] << ' ';
    return text.str();
}

// What the drawing drew on a white 120 x 80 canvas: the count of pixels it coloured and a hash of all of them.
std::string Drawn(const std::function<void(graphics::Graphics&)>& draw)
{
    Canvas canvas(120, 80);
    draw(canvas.G());
    int coloured = 0;
    // The hash takes the pixels row by row and depends on their order, so a shape that moved
    // without changing its pixel count almost certainly still gives another text. Unsigned
    // arithmetic wraps, as the mixing needs.
    std::uint32_t hash = 2166136261u;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 120; ++x) {
            const graphics::ARGB pixel = canvas.At(x, y);
            coloured += pixel != 0xFFFFFFFFu ? 1 : 0;
            hash = (hash ^ pixel) * 16777619u;
        }
    }
    return std::to_string(coloured) + " pixels coloured, hash " + std::to_string(hash);
}

// A picture's size and pixels.
std::string Picture(graphics::Bitmap* picture)
{
    if (!picture)
        return "none";
    std::ostringstream seen;
    // The size goes in before std::hex takes effect, so it stays decimal while the pixels are
    // written as hexadecimal ARGB.
    seen << picture->GetWidth() << "x" << picture->GetHeight() << std::hex;
    for (const graphics::ARGB pixel : picture->GetPixels())
        seen << ' ' << pixel;
    return seen.str();
}

// The pictures of a bitmap array's output 0, slot by slot.
std::string Pictures(CInstCustom& array)
{
    // An array that is missing gives an empty text, and an empty slot gives "[none]", so a lost
    // array and an array of empty slots do not look alike.
    std::string seen;
    if (BitmapArrayValue* slots = array.R2L_GetBitmapArray(Wave(array), 0))
        for (graphics::Bitmap* slot : *slots)
            seen += "[" + Picture(slot) + "]";
    return seen;
}

// What a code component shows and does: its texts, its compiled code's listing and its string output.
std::string CodeFace(CInstCode& code)
{
    // A component without compiled code lists "none" and its pointer is not followed, so code that
    // is gone after loading shows as a difference in the text.
    return "text=" + code.GetSourceText() + "\nprogram=" + code.GetProgramText() +
           "\nlisting=" + (code.m_pCode ? code.m_pCode->GetListing() : std::string("none")) +
           "\nstring=" + code.R2L_GetString(Wave(code), 0, nullptr);
}

// A Text component holding the text.
CInstCustom& TextData(Design& d, const std::string& value)
{
    CStringArray lines;
    lines.Add(value);
    CInstCustom& text = d.Add(236);
    text.ApplyUndoValue(lines);
    return text;
}

// A Bitmap component holding a 5 x 3 picture loaded from a file that is gone before the design is saved.
CInstCustom& LoadedPicture(Design& d)
{
    const std::string path = d.Folder() / "picture.png";
    // Every pixel differs: red is 40 times x, green 60 times y, blue 0x20 throughout. The pixel at
    // 2, 1 is 0xFF503C20, so swapped rows, columns or channels would show.
    WriteFile(path, Encoded(*MakePicture(5, 3, [](int x, int y) {
                  return static_cast<graphics::ARGB>(0xFF000000u | (x * 40u) << 16 | (y * 60u) << 8 | 0x20u);
              })));
    auto& bitmap = d.Add(105);
    d.Link(d.Text(path), 0, bitmap, 0);
    // The trigger loads the file while it still exists. Once it is removed, a copy has to take the
    // pixels from the saved data. Two components are added here, the bitmap and then the path
    // text.
    bitmap.L2R_TriggerId(Wave(bitmap), 1);
    std::filesystem::remove(path);
    return bitmap;
}

// The observers look for the code component at index 0, so a row calls this before it adds
// anything else. The text is set on an initialised component.
void BuildCode(Design& d, int typeId, const std::string& text)
{
    auto& code = d.Add<CInstCode>(typeId);
    code.Initialise();
    code.SetSourceText(text);
}

// A CodeGEdit with the source and a program text of its own, which nothing in this program makes: one from a file
// made elsewhere.
void BuildProgrammedCodeGEdit(Design& d, const std::string& source, const std::string& program)
{
    BuildCode(d, 69, source);
    auto& code = Part<CInstCode>(d.Module(), 0);
    // The program text goes in after the source, and the component is then compiled and its
    // connectors updated. The row stores a source that is no code beside a program that is, so a
    // copy that rebuilt the program from the source would not give the same listing.
    code.m_text = program;
    code.Recompile(true);
    code.UpdateConnectors(false);
}

// A value component of the kind holding the value text; null for a kind without one.
CInstCustom* ValueSource(Design& d, int kind, const std::string& value)
{
    // A kind missing here gives no source. RunSteps then makes no link and merely pushes the
    // input, while the rows that dereference the result directly have to ask for one of these four
    // kinds.
    const std::map<int, int> types = {{kKindFloat, 11}, {kKindInt, 29}, {kKindString, 88}, {kKindBoolean, 406}};
    const auto type = types.find(kind);
    if (type == types.end())
        return nullptr;
    auto& source = d.Add<CDataValueBase>(type->second);
    source.SetEditText(value);
    return &source;
}

// One step of driving a component: the value source linked at the input is set to the text (made and linked at the
// first step that names the input), then the input is pushed. Without a text the input is only pushed.
struct Step {
    // An index into the component's inputs, which must exist. The text beside it is kept as a
    // pointer and not copied: a literal may stay in a row for good, a built string such as a path
    // has to live until RunSteps returns.
    int input;
    const char* value = nullptr;
};

// Without a design no component is made: a step may then set a source that is already linked, and
// an unlinked input is just pushed. Driven's observer calls it so on a copy, where the sources
// must have come back together with their links.
void RunSteps(CInstCustom& component, const std::vector<Step>& steps, Design* design)
{
    for (const Step& step : steps) {
        InputConnector& input = *component.m_inputs[step.input];
        if (step.value) {
            // A later step on the same input finds the link and reuses the source: {0, "12"}, {1},
            // {0, "13"} makes one Int source, sets it to 12, pushes input 1, and then sets the
            // same source to 13.
            if (design && input.GetLinkCount() == 0) {
                if (CInstCustom* source = ValueSource(*design, input.GetType(), step.value))
                    design->Link(*source, 0, component, step.input);
            }
            // The source is reached through the link and not remembered, which works alike on a
            // design just built and on a copy. Whatever starts the link has to be a
            // CDataValueBase, or the cast throws.
            if (input.GetLinkCount() > 0)
                dynamic_cast<CDataValueBase&>(*input.GetLink(0)->GetStart()->GetOwner()).SetEditText(step.value);
        }
        component.L2R_TriggerId(Wave(component), step.input);
    }
}

// What every output of the component answers to a pull of its kind (a Template output to a pull of each value
// kind); a Trigger output, the count of the triggers
// that reached the Counter on it.
std::string Outputs(CInstCustom& component)
{
    std::ostringstream seen;
    for (int i = 0; i < component.GetOutputCount(); ++i) {
        OutputConnector& output = *component.m_outputs[i];
        const int wave = Wave(component);
        seen << i << ":";
        switch (output.GetType()) {
        case kKindFloat:
            seen << component.R2L_GetFloat(wave, i);
            break;
        case kKindInt:
            seen << component.R2L_GetInt(wave, i);
            break;
        case kKindString:
            seen << component.R2L_GetString(wave, i, nullptr);
            break;
        case kKindBoolean:
            seen << component.R2L_GetBoolean(wave, i);
            break;
        case kKindMem:
            seen << Floats(component.R2L_GetMem(wave, i));
            break;
        case kKindGraph:
            if (CFloatBuffer* values = component.R2L_GetGraph(wave, i))
                for (int k = 0; k < values->GetCount(); ++k)
                    seen << values->GetData()[k] << ",";
            break;
        case kKindColour:
            seen << std::hex << component.R2L_GetColor(wave, i) << std::dec;
            break;
        case kKindFloatArray:
            if (const FloatArrayValue* values = component.R2L_GetFloatArray(wave, i))
                for (const float value : *values)
                    seen << value << ",";
            break;
        case kKindTemplate:
            seen << component.R2L_GetFloat(wave, i) << "/" << component.R2L_GetInt(Wave(component), i) << "/"
                 << component.R2L_GetString(Wave(component), i, nullptr);
            break;
        case kKindTrigger:
            // Follows the first link to the component at its end and reads that one's output 0,
            // which is the count when a Counter hangs there. An unlinked Trigger output adds
            // nothing.
            if (output.GetLinkCount() > 0)
                seen << "fired " << output.GetLink(0)->GetEnd()->GetOwner()->R2L_GetInt(0, 0);
            break;
        default:
            // Kinds without a case are written by number, so a change of kind is still seen
            // although the value is not compared.
            seen << "kind " << output.GetType();
            break;
        }
        seen << " ";
    }
    return seen.str();
}

// The builder runs several times, once for the expected text, once for each route and once for the
// coverage test, so it has to give the same design every time. The observer may push and edit: it
// runs once on a design that is thrown away afterwards.
struct Row {
    const char* name;
    std::function<void(Design&)> build;
    std::function<std::string(CInstModule&)> observe;
};

// A component driven by the steps before the save (its Trigger outputs counted), then by the further steps
// before each look at its outputs.
Row Driven(const char* name, int typeId, std::vector<Step> steps, std::vector<Step> then = {})
{
    // The steps are captured by value, as the two functions outlive this call. The component is
    // added first and so has index 0, with Counters and value sources after it.
    return {name,
            [typeId, steps](Design& d) {
                CInstCustom& component = d.Add(typeId);
                for (int i = 0; i < component.GetOutputCount(); ++i) {
                    // The Counters are linked before the steps run, or triggers sent during the
                    // steps would go uncounted.
                    if (component.m_outputs[i]->GetType() == kKindTrigger)
                        d.Link(component, i, d.Add(326), 0);
                }
                RunSteps(component, steps, &d);
            },
            [then](CInstModule& m) {
                CInstCustom& component = Part(m, 0);
                // First the outputs as they came back, then again after the further steps, so both
                // the stored state and how it goes on are compared. IntSampleAndHold, for
                // instance, is read as stored and then after its input was set to 14 without a
                // push of input 1.
                const std::string stored = Outputs(component);
                RunSteps(component, then, nullptr);
                return stored + "| " + Outputs(component);
            }};
}

// A row is shown by its name in the test's output.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

const std::string kStreamCode = "streamin in; streamout out; out = in*0.5 + 1;";
const std::string kAssembler =
    "streamin in; streamout out; float two=2; movaps xmm0,in; mulps xmm0,two; movaps out,xmm0;";
const std::string kEventsScript = "floatin go; floatout level; go.trigger(){ level = 0.5; }";

// Each name becomes part of a test name, so it must be unique and hold just letters, digits and
// underscores. No expected text is written down here: it is taken from the design before any save,
// so a row proves that behaviour is kept, not that it is right.
const Row kRows[] = {
    // ---- Code components ----
    {"Assembler", [](Design& d) { BuildCode(d, 22, kAssembler); },
     [](CInstModule& m) { return CodeFace(Part<CInstCode>(m, 0)); }},
    {"CodeGEdit", [](Design& d) { BuildCode(d, 69, kAssembler); },
     [](CInstModule& m) { return CodeFace(Part<CInstCode>(m, 0)); }},
    {"CodeGEditWithAProgramText", [](Design& d) { BuildProgrammedCodeGEdit(d, "drawn elsewhere", kAssembler); },
     [](CInstModule& m) {
         auto& code = Part<CInstCode>(m, 0);
         // The bytes the component stores are compared too, so a source or program text that was
         // altered on the way shows even where the listing stays the same.
         const Bytes stored = StoredBytes([&](CArchive& ar) { code.SaveData(ar); });
         return CodeFace(code) + "\nstored=" + std::string(stored.begin(), stored.end());
     }},
    {"Code", [](Design& d) { BuildCode(d, 154, kStreamCode); },
     [](CInstModule& m) { return CodeFace(Part<CInstCode>(m, 0)); }},
    {"EventsTriggerSetsAValue", [](Design& d) { BuildCode(d, 155, kEventsScript); },
     [](CInstModule& m) {
         auto& code = Part<CInstCode>(m, 0);
         const std::string before = CodeFace(code);
         // Input 0 is the script's "go". Output 0 is the string output that CodeFace reads, so the
         // script's first output "level" is number 1; it should read 0.5 once the handler has run.
         code.L2R_TriggerId(Wave(code), 0);
         return before + "\nlevel=" + std::to_string(code.R2L_GetFloat(Wave(code), 1));
     }},

    {"EventsTriggerSends",
     [](Design& d) {
         BuildCode(d, 155, "floatin go; floatout back; go.trigger(){ back.trigger(); }");
         d.Link(Part(d.Module(), 0), 1, d.Add(326), 0);
     },
     [](CInstModule& m) {
         auto& code = Part(m, 0);
         code.L2R_TriggerId(Wave(code), 0);
         code.L2R_TriggerId(Wave(code), 0);
         return "count=" + std::to_string(Part(m, 1).R2L_GetInt(0, 0));
     }},
    {"EventsMidiSendsItsNote",
     [](Design& d) {
         BuildCode(d, 155, "monoin k; monoout n;\nk.midievent(status,channel,data1,data2){ n.midievent(noteon); }");
         d.Link(Part(d.Module(), 0), 1, d.Add(236), 0);
     },
     [](CInstModule& m) {
         auto& code = Part(m, 0);
         // 0x90 is a note-on in MIDI, here note 60 at velocity 90. The Text component linked to
         // "n" is then read for what reached it.
         code.L2R_MidiEvent(Wave(code), 0x90, 0, 60, 90, 0);
         return "text=" + Part(m, 1).R2L_GetString(0, 0, nullptr);
     }},

    // ---- Texts ----
    {"String", [](Design& d) { d.Text("caf\xC3\xA9 au lait"); },
     [](CInstModule& m) { return Part(m, 0).R2L_GetString(0, 0, nullptr); }},

    {"Text",
     [](Design& d) { TextData(d, "0.5, 1.5\r\n-2"); },
     [](CInstModule& m) {
         auto& text = Part(m, 0);
         std::ostringstream seen;
         seen << text.R2L_GetString(Wave(text), 0, nullptr) << " |";
         if (const FloatArrayValue* values = text.R2L_GetFloatArray(Wave(text), 0))
             for (const float value : *values)
                 seen << ' ' << value;
         return seen.str();
     }},

    {"EditML",
     [](Design& d) {
         CInstCustom& edit = d.Add(25);
         // The push link is gone before the save, so the text that comes back is the edit's own
         // and not fetched from the String.
         d.PushOnce(d.Text("first line\r\nsecond line"), edit, 0);
     },
     [](CInstModule& m) { return Part(m, 0).R2L_GetString(0, 0, nullptr); }},
    {"EditControl",
     [](Design& d) {
         CInstCustom& edit = d.Add(193);
         d.PushOnce(d.Text("typed"), edit, 5);
     },
     [](CInstModule& m) { return Part(m, 0).R2L_GetString(0, 1, nullptr); }},

    // ---- Parser rules: a Custom Parser whose grammar is the word "x" followed by an integer ----
    {"ParserRules",
     [](Design& d) {
         CInstString& subject = d.Text("x 42");
         // The links set the order of the grammar: parser to word, word to integer. The added
         // components are subject 0, parser 1, word 2, its text 3 and integer 4, which are the
         // indices the observer uses.
         auto& parser = d.Add(243);
         auto& word = d.Add(247);
         CInstString& wordText = d.Text("x");
         auto& integer = d.Add(245);
         d.Link(subject, 0, parser, 0);
         d.Link(parser, 0, word, 0);
         d.Link(wordText, 0, word, 1);
         d.Link(word, 0, integer, 0);
     },
     [](CInstModule& m) {
         auto& subject = Part<CInstString>(m, 0);
         auto& parser = Part(m, 1);
         auto& integer = Part(m, 4);
         std::string seen;
         // The texts try a match, a match with more text after it, a wrong word, and leading
         // blanks with a negative number straight after the word. The integer is read after a
         // failed parse as well, so whatever it then answers must be the same too.
         for (const char* text : {"x 42", "x 7 8", "y 3", "  x-5"}) {
             subject.SetEditText(text);
             parser.L2R_TriggerId(Wave(parser), 0);
             seen += std::string(text) + ":" + (parser.R2L_GetBoolean(0, 1) ? "yes " : "no ") +
                     std::to_string(integer.R2L_GetInt(0, 1)) + "\n";
         }
         return seen;
     }},

    // ---- The State Machine's map ----
    {"StateMachine",
     [](Design& d) {
         auto& machine = d.Add(268);
         auto& ctrl = d.Add(29);
         d.Link(ctrl, 0, machine, 0);
         d.Link(d.Text("s5; 1->7; s7; 1->9; 2->5; s9;"), 0, machine, 1);
     },
     [](CInstModule& m) {
         auto& machine = Part(m, 0);
         auto& ctrl = Part<CDataValueBase>(m, 1);
         std::string seen = std::to_string(machine.R2L_GetInt(0, 0));
         // Read as state, event and next state, the map leads from 5 through 7, 5, 7 to 9 on the
         // events 1, 2, 1, 1, and 3 finds no entry in state 9. The machine is read before the
         // first event as well, which shows the state it came back in.
         for (const char* event : {"1", "2", "1", "1", "3"}) {
             // The edit pushes the new value on to Ctrl.
             ctrl.SetEditText(event);
             seen += " " + std::to_string(machine.R2L_GetInt(0, 0));
         }
         return seen;
     }},

    // ---- Lists and arrays ----
    {"FloatArray",
     [](Design& d) {
         auto& store = d.Add<CInstFloatArray2>(350);
         store.Values() = {1.5f, -2.0f, 0.25f};
     },
     [](CInstModule& m) {
         auto& store = Part(m, 0);
         return store.R2L_GetString(0, 0, nullptr) + "size " + std::to_string(store.R2L_GetInt(0, 2));
     }},
    {"StringArray",
     [](Design& d) {
         auto& store = d.Add<CInstStringArray>(338);
         store.Values() = {"one", "two", "three"};
     },
     [](CInstModule& m) {
         auto& store = Part(m, 0);
         return store.R2L_GetString(0, 0, nullptr) + " size " + std::to_string(store.R2L_GetInt(0, 2));
     }},

    {"IndexSelector",
     [](Design& d) {
         auto& selector = d.Add<CInstIndexSelector>(408);
         d.Link(d.Text("red,green,blue,grey"), 0, selector, 0);
         selector.Initialise();
         selector.Select(2);
     },
     [](CInstModule& m) {
         auto& selector = Part(m, 0);
         return std::to_string(selector.R2L_GetInt(Wave(selector), 0)) + " " +
                selector.R2L_GetString(Wave(selector), 1, nullptr);
     }},

    // ---- Stored counts, blocks, graphs and histories ----
    {"Counter",
     [](Design& d) {
         auto& counter = d.Add(326);
         for (int i = 0; i < 3; ++i)
             counter.L2R_TriggerId(Wave(counter), 0);
     },
     [](CInstModule& m) {
         auto& counter = Part(m, 0);
         // The first number is the count as it came back, the second shows that one more trigger
         // goes on from it.
         const int stored = counter.R2L_GetInt(0, 0);
         counter.L2R_TriggerId(Wave(counter), 0);
         return std::to_string(stored) + " " + std::to_string(counter.R2L_GetInt(0, 0));
     }},
    {"GraphCreate",
     [](Design& d) {
         auto& graph = d.Add(182);
         auto& index = d.Add(29);
         auto& value = d.Add(11);
         d.Link(index, 0, graph, 1);
         d.Link(value, 0, graph, 2);
         dynamic_cast<CDataValueBase&>(index).SetEditText("3");
         dynamic_cast<CDataValueBase&>(value).SetEditText("9.5");
         // Index 3 and value 9.5 are set first, as this push is what writes them into the graph.
         // The size input 0 stays unlinked.
         graph.L2R_TriggerId(Wave(graph), 3);
     },
     [](CInstModule& m) {
         auto& graph = Part(m, 0);
         std::ostringstream seen;
         if (CFloatBuffer* values = graph.R2L_GetGraph(Wave(graph), 0))
             for (int i = 0; i < values->GetCount(); ++i)
                 seen << values->GetData()[i] << ' ';
         return seen.str();
     }},
    {"FloatHistory",
     [](Design& d) {
         auto& history = d.Add(449);
         auto& size = d.Add(29);
         auto& value = d.Add(11);
         d.Link(size, 0, history, 0);
         d.Link(value, 0, history, 1);
         dynamic_cast<CDataValueBase&>(size).SetEditText("4");
         // Three values go into a history of size 4, so it is saved before it is full.
         for (const char* v : {"1.25", "-3", "7"}) {
             dynamic_cast<CDataValueBase&>(value).SetEditText(v);
             history.L2R_TriggerId(Wave(history), 2);
         }
     },
     [](CInstModule& m) {
         auto& history = Part(m, 0);
         std::ostringstream seen;
         if (const FloatArrayValue* values = history.R2L_GetFloatArray(Wave(history), 0))
             for (const float value : *values)
                 seen << value << ' ';
         return seen.str();
     }},

    // ---- Presets: a Preset Manager of three named programs and a parameter with a value in each ----
    {"PresetManager",
     [](Design& d) {
         auto& manager = d.Add<CInstPresetManager>(190);
         auto& programs = d.Add(29);
         d.Link(programs, 0, manager, 0);
         d.Link(d.Text("Soft,Loud,Bright"), 0, manager, 5);
         auto& parameter = d.Add(189);
         auto& value = d.Add(11);
         d.Link(manager, 0, parameter, 0);
         d.Link(value, 0, parameter, 1);
         d.Link(d.Text("Cutoff"), 0, parameter, 2);
         dynamic_cast<CDataValueBase&>(programs).SetEditText("3");
         // The count and the names are put in before programs are selected and filled. Each
         // program is made current before its value is set, which gives program 0 the value 0.25,
         // program 1 0.5 and program 2 0.75; program 1 is left current.
         manager.L2R_TriggerId(Wave(manager), 5);
         manager.Initialise();
         for (int program : {0, 1, 2}) {
             manager.SetCurrentProgram(program, true);
             dynamic_cast<CDataValueBase&>(value).SetEditText(std::to_string(0.25 * (program + 1)));
         }
         manager.SetCurrentProgram(1, true);
     },
     [](CInstModule& m) {
         auto& manager = Part<CInstPresetManager>(m, 0);
         // The list a host sees, gathered as the plug-in gathers it.
         manager.CollectParameters();
         std::ostringstream seen;
         seen << manager.GetProgramCount() << " programs, current " << manager.GetCurrentProgram() << ", "
              << manager.GetParameterCount() << " parameter(s)";
         for (int index = 0; index < manager.GetParameterCount(); ++index)
             seen << " " << manager.GetParameterName(index);
         // Starts away from the current program 1 and visits the programs out of order, so each
         // value must come from its own program. With no parameter left, -1 is written in place of
         // reading index 0.
         for (int program : {2, 0, 1}) {
             manager.SetCurrentProgram(program, true);
             seen << "\n" << manager.GetCurrentProgramName() << ": "
                  << (manager.GetParameterCount() > 0 ? manager.GetParameter(0) : -1.0f) << " out "
                  << Part(m, 3).R2L_GetFloat(0, 0);
         }
         return seen.str();
     }},

    // ---- List controls: the selection made before the save, the option list linked ----
    {"PopupListControl",
     [](Design& d) {
         auto& popup = d.Add(194);
         d.Link(d.Text("low,mid,high,air"), 0, popup, 5);
         // The options are pushed in before the selection. The Int that selects is unlinked again,
         // so entry 2 has to come back from the popup's own data, while the option list stays
         // linked.
         popup.L2R_TriggerId(Wave(popup), 5);
         d.PushOnce(*ValueSource(d, kKindInt, "2"), popup, 7);
     },
     [](CInstModule& m) {
         auto& popup = Part(m, 0);
         return popup.R2L_GetString(0, 1, nullptr) + " " + std::to_string(popup.R2L_GetInt(0, 2));
     }},
    {"DropListControl",
     [](Design& d) {
         auto& list = d.Add(237);
         d.Link(d.Text("one,two,three"), 0, list, 3);
         // Its selection follows the check input at every rebuild of its list.
         auto& check = d.Add<CDataValueBase>(29);
         check.SetEditText("1");
         d.Link(check, 0, list, 5);
         list.L2R_TriggerId(Wave(list), 3);
     },
     [](CInstModule& m) {
         auto& list = Part(m, 0);
         return list.R2L_GetString(0, 0, nullptr) + " " + std::to_string(list.R2L_GetInt(0, 1)) + " of " +
                std::to_string(list.R2L_GetInt(0, 2));
     }},

    // ---- Values, switches, selects, held values and counters, driven through their inputs ----
    Driven("Boolean", 406, {{0, "True"}}),
    Driven("FloatVariable", 118, {{0, "2.5"}}),
    Driven("IntVariable", 119, {{0, "-7"}}),
    Driven("StringVariable", 117, {{0, "kept"}}),
    Driven("IntSampleAndHold", 90, {{0, "12"}, {1}, {0, "13"}}, {{0, "14"}}),
    Driven("FloatSampleAndHold", 100, {{0, "1.5"}, {1}, {0, "2.5"}}, {{0, "3.5"}}),
    Driven("StringSampleAndHold", 104, {{0, "held"}, {1}, {0, "later"}}, {{0, "last"}}),
    Driven("IntSwitch", 93, {{0, "3"}, {1, "4"}}, {{0, "5"}}),
    Driven("FloatSwitch", 97, {{0, "0.5"}, {1, "0.75"}}),
    Driven("StringSwitch", 125, {{0, "left"}, {1, "right"}}),
    Driven("StringSelect", 94, {{0, "no"}, {1, "yes"}, {2, "True"}}),
    Driven("FloatSelect", 101, {{0, "-1"}, {1, "1"}, {2, "True"}}),
    Driven("IntSelect", 293, {{0, "10"}, {1, "20"}, {2, "True"}}),
    Driven("BoolToTrueTrigger", 197, {{0, "True"}}, {{0, "True"}, {0, "False"}, {0, "True"}}),
    Driven("BoolToFalseTrigger", 198, {{0, "True"}, {0, "False"}}, {{0, "False"}, {0, "True"}, {0, "False"}}),
    Driven("CounterAdvanced", 257, {{2, "5"}, {0}, {0}, {0}}, {{0}}),
    Driven("OldFloatArray", 87, {{0, "4"}, {1, "2"}, {2, "6.5"}, {1, "1"}, {2, "-1"}}, {{1, "2"}}),
    Driven("MemCreate", 344, {{0, "12"}, {1}}),

    Driven("YDragAccumulate", 108, {{1, "0"}, {2, "10"}, {4, "3.5"}}),
    Driven("XDragAccumulate", 110, {{1, "-5"}, {2, "5"}, {4, "-2.25"}}),
    Driven("XYDragAccumulate", 111, {{1, "0"}, {2, "1"}, {4, "0.25"}, {5, "0"}, {6, "2"}, {8, "1.5"}}),
    // A drag over the drawn array: index 2 set to 0.5, then index 0 to -1 (the cells between follow the line).
    Driven("FloatArrayDraw", 613, {{0, "4"}, {3, "True"}, {1, "2"}, {2, "0.5"}, {4}, {1, "0"}, {2, "-1"}, {4}, {3, "False"}, {4}}),
    {"GraphSwitch",
     [](Design& d) {
         auto& graphs = d.Add(450);
         for (const char* size : {"2", "3"}) {
             CInstCustom& graph = d.Add(182);
             RunSteps(graph, {{0, size}}, &d);
             // The first graph finds input 0 free, the second goes to input 1. Their sizes 2 and 3
             // differ, so the graph that comes out tells which input was chosen.
             d.Link(graph, 0, graphs, graphs.m_inputs[0]->GetLinkCount() == 0 ? 0 : 1);
         }
         graphs.L2R_TriggerId(Wave(graphs), 1);
     },
     [](CInstModule& m) { return Outputs(Part(m, 0)); }},
    {"ColourSwitch",
     [](Design& d) {
         auto& colours = d.Add(404);
         for (const char* colourRef : {"255", "65280"}) {
             CStringArray value;
             value.Add(colourRef);
             CInstCustom& swatch = d.Add(403);
             swatch.ApplyUndoValue(value);
             d.Link(swatch, 0, colours, colours.m_inputs[0]->GetLinkCount() == 0 ? 0 : 1);
         }
         colours.L2R_TriggerId(Wave(colours), 1);
     },
     [](CInstModule& m) { return Outputs(Part(m, 0)); }},

    // ---- Connectors grown by linking: a Selector picking the third of its inputs, a bus of named channels ----
    {"Selector",
     [](Design& d) {
         auto& selector = d.Add(137);
         d.Connect(*ValueSource(d, kKindInt, "2"), 0, selector, 0);
         // The last input is asked for anew each time, because linking it makes the selector add
         // another. The values differ, so a shifted input shows.
         for (const char* value : {"0.25", "0.5", "0.75"})
             d.Connect(*ValueSource(d, kKindFloat, value), 0, selector, selector.GetInputCount() - 1);
     },
     [](CInstModule& m) {
         auto& selector = Part(m, 0);
         return std::to_string(selector.GetInputCount()) + " inputs " + Outputs(selector);
     }},
    {"Multiplexer",
     [](Design& d) {
         auto& mux = d.Add(149);
         d.Connect(*ValueSource(d, kKindInt, "1"), 0, mux, 0);
         d.Connect(*ValueSource(d, kKindFloat, "0.5"), 0, mux, 1);
         // Each link uses the last output at that moment, as the multiplexer grows a new one when
         // it is taken. The observer writes the number of outputs, so a lost or extra one shows
         // even if it carries no value.
         for (int i = 0; i < 3; ++i)
             d.Connect(mux, mux.GetOutputCount() - 1, d.Add(100), 0);
     },
     [](CInstModule& m) {
         auto& mux = Part(m, 0);
         return std::to_string(mux.GetOutputCount()) + " outputs " + Outputs(mux);
     }},
    {"Bus",
     [](Design& d) {
         auto& create = d.Add(134);
         auto& extract = d.Add(200);
         // The names come first, since they give the creator the inputs that the next three links
         // use. The extractor asks for two of the three names in another order, so its values have
         // to be found by name and not by position.
         d.Connect(d.Text("gain,name,count"), 0, create, 0);
         d.Connect(*ValueSource(d, kKindFloat, "0.5"), 0, create, 1);
         d.Connect(*ValueSource(d, kKindString, "lead"), 0, create, 2);
         d.Connect(*ValueSource(d, kKindInt, "4"), 0, create, 3);
         d.Connect(d.Text("count,gain"), 0, extract, 0);
         d.Connect(create, 0, extract, 1);
         create.L2R_TriggerId(Wave(create), 0);
         extract.L2R_TriggerId(Wave(extract), 0);
     },
     [](CInstModule& m) {
         auto& extract = Part(m, 1);
         return std::to_string(extract.GetOutputCount()) + " outputs " + Outputs(extract);
     }},

    // ---- A module's own connectors: an input and an output whose kinds the links inside gave them ----
    {"ModuleBoundary",
     [](Design& d) {
         CInstModule& inner = d.SubModule();
         auto& in = d.Add(138, &inner);
         auto& hold = d.Add(100, &inner);
         auto& out = d.Add(139, &inner);
         // The links inside come before the one outside: they give the module's connectors the
         // Float kind of the Sample and Hold in between. The value 0.375 is then held by the push
         // of its input 1.
         d.Connect(in, 0, hold, 0);
         d.Connect(hold, 0, out, 0);
         d.Connect(*ValueSource(d, kKindFloat, "0.375"), 0, inner, 0);
         hold.L2R_TriggerId(Wave(hold), 1);
     },
     [](CInstModule& m) {
         auto& inner = Part<CInstModule>(m, 0);
         std::ostringstream seen;
         seen << inner.GetInputCount() << " in, " << inner.GetOutputCount() << " out:";
         for (int i = 0; i < inner.GetInputCount(); ++i)
             seen << " in kind " << inner.m_inputs[i]->GetType();
         for (int i = 0; i < inner.GetOutputCount(); ++i)
             seen << " out kind " << inner.m_outputs[i]->GetType();
         return seen.str() + " value " + std::to_string(inner.R2L_GetFloat(Wave(inner), 0));
     }},

    {"WavetableFile",
     [](Design& d) {
         const std::string path = d.Folder() / "table.vawt";
         Bytes values;
         // The archive writes each float as its four bytes. With the two counts of 2 in the
         // header, 2 x 2 = 4 values follow.
         for (const float value : {0.5f, -0.25f, 1.0f, 0.125f})
             values = Concat({values, StoredBytes([&](CArchive& ar) { ar << value; })});
         WriteFile(path, Concat({{'v', 'a', 'w', 't'}, Le32(2), Le16(2), Le16(0), values}));
         auto& table = d.Add(445);
         d.Link(d.Text(path), 0, table, 0);
         table.L2R_TriggerId(Wave(table), 1);
         std::filesystem::remove(path);
     },
     [](CInstModule& m) {
         auto& table = Part(m, 0);
         return "kind " + std::to_string(table.m_outputs[0]->GetType()) + " size " +
                std::to_string(table.R2L_GetInt(0, 1)) + " count " + std::to_string(table.R2L_GetInt(0, 2)) + ": " +
                Floats(table.R2L_GetMem(Wave(table), 0));
     }},
    {"WaveFileArray",
     [](Design& d) {
         const std::string path = d.Folder() / "slot.wav";
         WriteFile(path, RiffWave(Concat({Chunk("fmt ", FormatBlock(1, 1, 44100, 16)),
                                          Chunk("data", Samples16({8192, -8192, 4096}))})));
         auto& waves = d.Add(364);
         // Gives the array size 3, picks slot 1 and loads the file there; slots 0 and 2 get no
         // file. The pointer to the path is good as long as the local string, which outlives this
         // call.
         RunSteps(waves, {{0, "3"}, {1}, {3, "1"}, {4, path.c_str()}, {5}}, &d);
         std::filesystem::remove(path);
     },
     [](CInstModule& m) {
         auto& waves = Part(m, 0);
         std::ostringstream seen;
         if (MemArrayValue* slots = waves.R2L_GetMemArray(Wave(waves), 0))
             for (const MemBuffer* slot : *slots)
                 seen << "[" << Floats(slot) << "]";
         return seen.str();
     }},

    {"VstParameterArray",
     [](Design& d) {
         auto& manager = d.Add<CInstPresetManager>(190);
         auto& array = d.Add(409);
         d.Link(manager, 0, array, 0);
         RunSteps(manager, {{0, "2"}}, &d);
         manager.Initialise();
         RunSteps(array, {{1, "3"}, {4, "Band"}}, &d);
         for (int program : {0, 1}) {
             // The program is made current first, so the values written next belong to it: index 1
             // gets 0.25 in program 0 and 0.5 in program 1, index 2 gets 1 and -1. Index 0 is
             // never set and shows the untouched value.
             manager.SetCurrentProgram(program, true);
             RunSteps(array, {{2, "1"}, {3, program ? "0.5" : "0.25"}, {2, "2"}, {3, program ? "-1" : "1"}}, &d);
         }
     },
     [](CInstModule& m) {
         auto& manager = Part<CInstPresetManager>(m, 0);
         manager.CollectParameters();
         std::ostringstream seen;
         seen << manager.GetParameterCount() << " parameter(s)";
         for (int program : {1, 0}) {
             manager.SetCurrentProgram(program, true);
             seen << "\nprogram " << program << ":";
             for (int index = 0; index < manager.GetParameterCount(); ++index)
                 seen << " " << manager.GetParameterName(index) << "=" << manager.GetParameter(index);
             seen << " " << Outputs(Part(m, 1));
         }
         return seen.str();
     }},

    // ---- Wave files and wave tables, loaded before the save ----
    {"WaveFile",
     [](Design& d) {
         const std::string path = d.Folder() / "tone.wav";
         // Two channels of 16-bit samples, so the four samples make two frames; they include the
         // lowest value, -32768.
         WriteFile(path, RiffWave(Concat({Chunk("fmt ", FormatBlock(1, 2, 22050, 16)),
                                          Chunk("data", Samples16({1000, -2000, 16384, -32768}))})));
         auto& file = d.Add<CInstWaveFile>(340);
         d.Link(d.Text(path), 0, file, 0);
         file.L2R_TriggerId(Wave(file), 1);
     },
     [](CInstModule& m) {
         auto& file = Part(m, 0);
         std::string seen;
         for (int output = 1; output <= 4; ++output)
             seen += std::to_string(file.R2L_GetInt(0, output)) + " ";
         return seen + Floats(file.R2L_GetMem(Wave(file), 0));
     }},

    // ---- Pictures: a Bitmap loaded from a file before the save ----
    {"Bitmap", [](Design& d) { LoadedPicture(d); },
     [](CInstModule& m) {
         auto& bitmap = Part(m, 0);
         return std::to_string(bitmap.R2L_GetInt(0, 1)) + "x" + std::to_string(bitmap.R2L_GetInt(0, 2)) + ": " +
                Picture(bitmap.R2L_GetBitmap(Wave(bitmap), 0));
     }},
    {"BitmapSampleHold",
     [](Design& d) {
         auto& hold = d.Add(281);
         d.Link(LoadedPicture(d), 0, hold, 0);
         d.Link(d.Text("png"), 0, hold, 2);
         // The push takes the picture over into the hold. The pixels are compared one by one,
         // which "png" allows, as PNG loses none.
         hold.L2R_TriggerId(Wave(hold), 1);
     },
     [](CInstModule& m) { return Picture(Part(m, 0).R2L_GetBitmap(Wave(Part(m, 0)), 0)); }},
    {"BitmapArray",
     [](Design& d) {
         auto& array = d.Add(269);
         CInstCustom& picture = LoadedPicture(d);
         const std::string path = d.Folder() / "slot.png";
         // The picture's first file is already gone, so its pixels are encoded into a new one. It
         // goes into slot 1 and is removed before the save.
         WriteFile(path, Encoded(*picture.R2L_GetBitmap(Wave(picture), 0)));
         d.Link(d.Text("png"), 0, array, 3);
         RunSteps(array, {{0, path.c_str()}, {1, "1"}, {2}}, &d);
         std::filesystem::remove(path);
     },
     [](CInstModule& m) { return Pictures(Part(m, 0)); }},
    {"BitmapArraySet",
     [](Design& d) {
         auto& array = d.Add(280);
         d.Link(LoadedPicture(d), 0, array, 0);
         d.Link(d.Text("png"), 0, array, 3);
         RunSteps(array, {{1, "2"}, {2}}, &d);
     },
     [](CInstModule& m) { return Pictures(Part(m, 0)); }},

    // ---- A Module Wireless Output: its module sends to the receivers of its sibling modules ----
    {"ModuleWirelessOutput",
     [](Design& d) {
         CInstModule& sender = d.SubModule();
         CInstCustom& out = d.Wireless(419, "mw", &sender);
         auto& value = d.Add<CDataValueBase>(11, &sender);
         value.SetEditText("0.875");
         d.Link(value, 0, out, 0);
         // The receiver goes into a second sub-module, a sibling of the sender. No link joins the
         // two, so the value reaches it by the shared name "mw" alone.
         d.Wireless(402, "mw", &d.SubModule());
     },
     [](CInstModule& m) { return std::to_string(Part(Part<CInstModule>(m, 1), 0).R2L_GetFloat(0, 0)); }},

    // ---- A front panel: a filled rectangle in a picked colour and a stored picture, drawn ----
    {"PanelWithPicture",
     [](Design& d) {
         auto& gui = d.Add<CInstModuleGui>(16);
         gui.SetModuleSize(14, 10);
         gui.UpdateLayout();
         auto& fill = d.Add(218);
         d.Link(gui, 0, fill, 0);
         d.Link(TextData(d, "1,1,4,3"), 0, fill, 1);
         CStringArray colour;
         colour.Add("16711935"); // COLORREF: magenta
         CInstCustom& swatch = d.Add(403);
         swatch.ApplyUndoValue(colour);
         d.Link(swatch, 0, fill, 2);
         auto& draw = d.Add(106);
         d.Link(gui, 0, draw, 0);
         d.Link(TextData(d, "5,2,5,3"), 0, draw, 1);
         d.Link(LoadedPicture(d), 0, draw, 2);
     },
     [](CInstModule& m) {
         // The comparison is of the drawn pixels, so a changed colour, area or picture shows in
         // the count or the hash.
         return Drawn([&](graphics::Graphics& g) {
             Part<CInstModuleGui>(m, 0).DrawPanel(0, 0, &g, 10.0f, nullptr, nullptr, false);
         });
     }},

    // ---- Module properties: a Float's edit control and a Trigger Button's push button on the module's properties
    // panel, saved open ----
    {"ModuleProperties",
     [](Design& d) {
         auto& gui = d.Add<CInstModuleGui>(16);
         gui.SetModuleSize(14, 10);
         gui.UpdateLayout();
         auto& gain = d.Add<CInstFloat>(11);
         gain.SetValue(0.625f);
         gain.SetCaption("Gain");
         gain.ToggleAttachedModule();
         auto& button = d.Add<CClickableBase>(17);
         button.SetCaption("Reset");
         button.ToggleAttachedModule();
         d.Module().ShowPropertiesRecord();
         d.Module().ToggleProperties();
     },
     [](CInstModule& m) {
         std::ostringstream seen;
         seen << "shown " << m.IsPropertiesShown() << " gui " << m.HasPropertiesGui() << "\n";
         // Without a panel the two flags above are still compared and nothing is drawn.
         if (auto* gui = dynamic_cast<CInstModuleGui*>(m.GetPropertiesRecordGui()))
             seen << Drawn([&](graphics::Graphics& g) { gui->DrawPanel(0, 0, &g, 10.0f, nullptr, nullptr, false); });
         return seen.str();
     }},

    // ---- Wireless names: a value sent down a named wireless link into a sub-module ----
    {"WirelessNames",
     [](Design& d) {
         auto& value = d.Add<CDataValueBase>(11);
         d.Link(value, 0, d.Wireless(401, "level"), 0);
         CInstModule& inner = d.SubModule();
         d.Wireless(402, "level", &inner);
         d.Wireless(402, "Level", &inner);
         // The value is set last, with all ends in place. The two receivers differ in nothing but
         // the case of the name, so both numbers together show how names are matched.
         value.SetEditText("0.75");
     },
     [](CInstModule& m) {
         auto& inner = Part<CInstModule>(m, 2);
         return std::to_string(Part(inner, 0).R2L_GetFloat(0, 0)) + " " +
                std::to_string(Part(inner, 1).R2L_GetFloat(0, 0));
     }},
};

// Types that store data of their own and have no row, with the reason.
const std::map<int, const char*> kOutsideTheTable = {
    {26, "FFT Display: only its block size"},
    {48, "FFT Display Log: only its block size"},
    {51, "Wave Display: only its block size"},
    {146, "GUI Object: only its offset and size on the panel, read back as they stand"},
    {171, "Colour Dialog: only the last chosen colour, read back as it stands"},
    {50, "ADSR Control: audio-rate; its stored values reach the sound only through a compile"},
    {71, "Slider: audio-rate; its stored value reaches the sound only through a compile"},
    {156, "Wave File Read: audio-rate; its stored frames reach the sound only through a compile"},
    {140, "VST Plugin: hosts a plug-in file of this machine"},
    {144, "MIDI In: selects a MIDI device of this machine"},
    {330, "MIDI Out: selects a MIDI device of this machine"},
    {158, "ASIO In: selects a driver of this machine"},
    {160, "ASIO Out: selects a driver of this machine"},
    {167, "Settings: selects devices of this machine"},
    {169, "Direct Sound Out: selects a device of this machine"},
    {120, "Module Ref: only the kinds of its connectors"},
};

// Fixture for all rows. GoogleTest makes a new object for each test, so each row has its own
// folder for the files it writes.
class RoundTripTable : public ::testing::TestWithParam<Row> {
protected:
    // Builds the row's design in a new engine, as it stands while it is edited: top module, design module inside.
    struct Built {
        SchematicBuilder builder;
        CInstModule* top = nullptr;
    };
    void Build(Built& built, const Row& row)
    {
        built.top = &built.builder.AddModule(10, 10);
        CInstModule& module = built.builder.AddModule(0, 0, built.top);
        Design design(built.builder, module, m_folder);
        row.build(design);
        InitialiseLoadedDesign(built.builder.Synth(), *built.top);
    }
    // The design module is the one component Build puts in the top module, hence index 0.
    static CInstModule& DesignOf(Built& built) { return Part<CInstModule>(*built.top, 0); }

    ScopedSettingsFolder m_settings;
    QuietMessages m_quiet;
    TempFolder m_folder;
};

TEST_P(RoundTripTable, ComesBackDoingWhatItDid)
{
    const Row& row = GetParam();
    std::string expected;
    {
        // The original is gone before the first copy is made; the text is all that remains, so the
        // copies cannot lean on it.
        Built original;
        Build(original, row);
        expected = row.observe(DesignOf(original));
    }
    for (const RoundTripRoute route : kRoundTripRoutes) {
        // Built again for each route, because a design once observed has been pushed and edited
        // and would no longer be saved in the state the expected text came from.
        Built source;
        Build(source, row);
        RoundTripCopy copy(source.builder.Synth(), *source.top, route);
        EXPECT_EQ(row.observe(copy.Design()), expected) << row.name << " through the " << RouteName(route);
    }
}

// The type ids of every component in the module's tree.
void CollectTypes(CInstModule& module, std::set<int>& types)
{
    for (int i = 0; i < module.GetContainer()->GetComponentCount(); ++i) {
        CInstCustom& component = Part(module, i);
        types.insert(component.GetTypeId());
        if (component.IsModule())
            CollectTypes(static_cast<CInstModule&>(component), types);
    }
    // The panel of the properties record is asked for separately from the walk over the container;
    // a type already in the set is not added twice.
    if (CInstCustom* gui = module.GetPropertiesRecordGui())
        types.insert(gui->GetTypeId());
}

// Fails when a type writes data and is neither built by some row nor listed with a reason. A type
// counts as covered as soon as it appears in a row, also as a mere helper. The test runs without a
// parameter, so it must not call GetParam.
TEST_F(RoundTripTable, EveryTypeThatStoresDataOfItsOwnIsInTheTable)
{
    std::set<int> covered;
    for (const Row& row : kRows) {
        Built built;
        Build(built, row);
        CollectTypes(*built.top, covered);
    }
    SchematicBuilder maker;
    for (const ComponentClassEntry& entry : GetComponentClassTable()) {
        if (!entry.create || covered.contains(entry.typeId) || kOutsideTheTable.contains(entry.typeId))
            continue;
        // The component is asked as created, without any input: a byte it writes then means it
        // stores data of its own.
        CInstCustom& component = maker.Create(entry.typeId);
        if (!StoredBytes([&](CArchive& ar) { component.SaveData(ar); }).empty())
            ADD_FAILURE() << entry.typeId << " " << entry.className << " stores data and is in no row";
    }
}

// Each row runs as Types/RoundTripTable.ComesBackDoingWhatItDid/ followed by its name, which
// selects a single row in a test filter.
INSTANTIATE_TEST_SUITE_P(Types, RoundTripTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane
