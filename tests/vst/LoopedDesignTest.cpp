// A design whose Events components are linked back to themselves, exported as a plug-in and loaded by the command-
// line host as any host loads it: its After Load starts both loops once (a trigger handler that triggers its own
// input, a note handler that sends its own input a note), each sending on with a new id every time round. The host
// lives on, renders its block and hears once why the loops stopped. A Code component plays silence into the module's
// Mono Out, so that the plug-in has the audio output a host renders.
#include "components/code/CInstCode.h"
#include "model/modules/CInstModule.h"
#include "platform/DiskFile.h"
#include "support/ScriptedExport.h"
#include "support/StreamTestComponent.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"
#include "vst/ExportDialogs.h"
#include "vst/PackageEntry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace korvane {
namespace {

constexpr int kAfterLoad = 258;
constexpr int kCode = 154;
constexpr int kEvents = 155;
constexpr int kMonoOut = 76;

CInstCode& AddCode(test::SchematicBuilder& schematic, CInstModule& module, int type, int y, const std::string& text)
{
    auto& code = dynamic_cast<CInstCode&>(schematic.Create(type, 10, y, &module));
    code.Initialise();
    code.SetSourceText(text);
    return code;
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(LoopedDesignTest, AHostLoadingADesignWithLoopedEventsLivesOnAndIsToldOnce)
{
    test::TempFolder folder;
    {
        test::PluginModeScope mode;
        test::SchematicBuilder source;
        CInstModule& module = source.AddModule(10, 10);
        CInstCustom& start = source.Create(kAfterLoad, 2, 2, &module);
        CInstCode& triggers =
            AddCode(source, module, kEvents, 2, "floatin go; floatout back;\ngo.trigger(){ back.trigger(); }");
        source.Link(start, 0, triggers, 0);
        source.Link(triggers, 1, triggers, 0);
        CInstCode& notes = AddCode(source, module, kEvents, 12,
                                   "floatin go; monoin k; monoout n;\ngo.trigger(){ n.midievent(noteon); }\n"
                                   "k.midievent(status,channel,data1,data2){ n.midievent(noteon); }");
        source.Link(start, 0, notes, 0);
        source.Link(notes, 1, notes, 1);
        source.Link(AddCode(source, module, kCode, 30, "streamout out; out = 0;"), 1,
                    source.Create(kMonoOut, 40, 30, &module), 0);
        ASSERT_EQ(test::ExportWithDialog(module, test::ExportForm::Plugin, "Loops", folder.Path(),
                                         {{CExportDlg::kVendor, "Test"}, {CVSTDlg::kId, "loop"}}),
                  kPackageSuccess);
    }
    // Without an X display the message goes to standard error.
    const std::string command = "env -u DISPLAY " + std::string(KORVANE_TOOL) + " render '" + (folder / "Loops.so") +
                                "' '" + (folder / "out.wav") + "' --seconds 0.1 2> '" + (folder / "err") + "'";
    const int status = std::system(command.c_str());
    const std::vector<std::uint8_t> bytes = CDiskFile::ReadAll(folder / "err");
    const std::string errors(bytes.begin(), bytes.end());
    ASSERT_EQ(status, 0) << errors;
    EXPECT_TRUE(std::filesystem::exists(folder / "out.wav"));
    EXPECT_EQ(Occurrences(errors, "pushes nested too deeply"), 1) << errors;
}

} // namespace
} // namespace korvane
