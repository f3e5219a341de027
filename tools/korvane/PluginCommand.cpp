// korvane plugin info: what a VST 2 plug-in tells a host about itself, asked as a host asks it.
#include "Commands.h"

#include "PluginLoading.h"

#include <cstdio>

using namespace korvane;

namespace {

constexpr const char* kUsage = "usage: korvane plugin info PLUGIN.so\n";

// The capabilities a host asks a plug-in about.
constexpr const char* kCapabilities[] = {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents",
                                         "sendVstMidiEvent", "receiveVstTimeInfo", "offline", "bypass"};

// Any category besides the two named here, a shell for instance, prints as "unknown".
const char* CategoryName(vst::VstIntPtr category)
{
    switch (category) {
    case vst::kPlugCategEffect: return "effect";
    case vst::kPlugCategSynth: return "instrument";
    default: return "unknown";
    }
}

// With a count of 0 only the heading line is printed. A pin whose properties the plug-in does not
// answer still gets a line, so the printed indexes stay those of the pins.
void PrintPins(CRenderHost& host, const char* what, std::int32_t opcode, int count)
{
    std::printf("%s: %d\n", what, count);
    for (int i = 0; i < count; ++i) {
        // Zeroed anew for each pin, so a field the plug-in leaves unset reads as empty and not as
        // the previous pin's.
        vst::VstPinProperties pin{};
        if (host.Dispatch(opcode, i, 0, &pin) == 0) {
            std::printf("  %d: (no properties)\n", i);
            continue;
        }
        // The plug-in may fill the label to its last byte; the terminator keeps %s within the
        // array.
        pin.label[sizeof pin.label - 1] = 0;
        std::printf("  %d: \"%s\"%s%s\n", i, pin.label, (pin.flags & vst::kVstPinIsActive) ? ", active" : "",
                    (pin.flags & vst::kVstPinIsStereo) ? ", stereo" : "");
    }
}

// The raw value comes first, so bits without a name here still show. 0x131 prints as "flags:
// 0x131, editor, replacing, program chunks, synth": the names follow the table's order.
void PrintFlags(std::int32_t flags)
{
    std::printf("flags: 0x%X", static_cast<unsigned>(flags));
    const std::pair<std::int32_t, const char*> names[] = {
        {vst::effFlagsHasEditor, "editor"},           {vst::effFlagsCanReplacing, "replacing"},
        {vst::effFlagsProgramChunks, "program chunks"}, {vst::effFlagsIsSynth, "synth"},
        {vst::effFlagsHasVu, "vu"},                   {vst::effFlagsHasClip, "clip"}};
    for (const auto& [flag, name] : names)
        if (flags & flag)
            std::printf(", %s", name);
    std::printf("\n");
}

// ", properties label "X"" when the plug-in answers the parameter's properties; the line's end.
void PrintParameterProperties(CRenderHost& host, int index)
{
    vst::VstParameterProperties properties{};
    // Both paths end the line that Info left open, so each parameter takes exactly one line.
    if (host.Dispatch(vst::effGetParameterProperties, index, 0, &properties) == 0) {
        std::printf("\n");
        return;
    }
    properties.label[sizeof properties.label - 1] = 0;
    std::printf(", properties label \"%s\"\n", properties.label);
}

int Info(const std::string& path)
{
    CRenderHost host(44100, 512, 120.0);
    // The effect is dereferenced below, so a failed load has to leave here.
    if (!LoadPlugin(host, path, "plugin info"))
        return 1;
    const vst::AEffect& effect = *host.Effect();
    std::printf("name: \"%s\"\n", host.EffectName().c_str());
    std::printf("product: \"%s\"\n", host.ProductName().c_str());
    std::printf("vendor: \"%s\"\n", host.VendorName().c_str());
    std::printf("version: %d\n", static_cast<int>(host.Dispatch(vst::effGetVendorVersion)));
    std::printf("category: %s\n", CategoryName(host.Dispatch(vst::effGetPlugCategory)));
    // The signed id is cast for %X and padded to eight digits: an id made of the characters "ABCD"
    // prints as 0x41424344.
    std::printf("unique id: 0x%08X\n", static_cast<unsigned>(effect.uniqueID));
    PrintFlags(effect.flags);
    PrintPins(host, "inputs", vst::effGetInputProperties, effect.numInputs);
    PrintPins(host, "outputs", vst::effGetOutputProperties, effect.numOutputs);
    std::printf("parameters: %d\n", effect.numParams);
    for (int i = 0; i < effect.numParams; ++i) {
        std::printf("  %d: \"%s\" = %s %s", i, host.Text(vst::effGetParamName, i).c_str(),
                    host.Text(vst::effGetParamDisplay, i).c_str(), host.Text(vst::effGetParamLabel, i).c_str());
        // A plug-in may leave this function pointer null; the raw value is then left out and the
        // line goes on.
        if (effect.getParameter)
            std::printf(" (%g)", static_cast<double>(effect.getParameter(host.Effect(), i)));
        PrintParameterProperties(host, i);
    }
    std::printf("programs: %d (current %d)\n", effect.numPrograms, static_cast<int>(host.Dispatch(vst::effGetProgram)));
    for (int i = 0; i < effect.numPrograms; ++i) {
        char name[256] = {};
        // Asks by index, so listing the names does not switch the current program.
        const bool named = host.Dispatch(vst::effGetProgramNameIndexed, i, 0, name) != 0;
        std::printf("  %d: %s\n", i, named ? ("\"" + std::string(name) + "\"").c_str() : "(no name)");
    }
    std::printf("canDo:\n");
    // The answers are printed as numbers because VST 2 has three: 1 for yes, -1 for no, 0 for
    // don't know.
    for (const char* capability : kCapabilities)
        std::printf("  %s: %d\n", capability,
                    static_cast<int>(host.Dispatch(vst::effCanDo, 0, 0, const_cast<char*>(capability))));
    return 0;
}

} // namespace

int RunPluginCommand(const std::vector<std::string>& args)
{
    // The size is tested first, so args[0] is read only when it exists.
    if (args.size() != 2 || args[0] != "info") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return Info(args[1]);
}
