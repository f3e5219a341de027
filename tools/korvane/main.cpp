// korvane: the command-line tool of the Korvane engine.
#include "Commands.h"

#include "platform/FolderFunctions.h"
#include "platform/audio/BoundedClose.h"
#include "vst/LibraryHooks.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The function gets the arguments after the command's name and returns the exit status. Usage
// prints two spaces before the text, so its first line starts unindented while every further line
// carries its own leading spaces.
struct Command {
    int (*run)(const std::vector<std::string>&);
    const char* usage;
};

// The map is built on the first call and serves both the lookup in main and the listing in Usage,
// so a new command needs just one entry. It sorts by name, so the help comes out alphabetically
// whatever the order written here: midi stands after play below but is printed before panel.
const std::map<std::string, Command>& Commands()
{
    static const std::map<std::string, Command> commands{
        {"archive", {RunArchiveCommand,
                     "archive pack [--plain] IN OUT   store a schematic stream as a schematic archive\n"
                     "  archive unpack IN OUT           read a schematic archive (compressed or plain) back"}},
        {"asm", {RunAsmCommand, "asm FILE                         assemble a stream assembly text; print its listing and "
                                "bytes per stage"}},
        {"code", {RunCodeCommand,
                  "code translate [--no-sse2] FILE   print the assembly-dialect text of a Code-language program\n"
                  "  code asm [--no-sse2] FILE         translate, assemble and print the listing as asm does\n"
                  "  code colour --lang asm|code|events FILE   print each line's colour runs"}},
        {"db", {RunDbCommand, "db SQL [FIELD...]                run a query on the ODBC connect string in KORVANE_DB_CONNECT;\n"
                              "                                   print each record's fields (all when none named)"}},
        {"devices", {RunDevicesCommand, "devices                          list the Direct Sound Out devices and the ASIO drivers "
                                        "with their channels, buffer sizes and rate"}},
        {"panel", {RunPanelCommand, "panel SCHEMATIC [--zoom Z] [--png OUT.png]\n"
                                    "                                   show a schematic's front panel in a window, or "
                                    "render it into a PNG file"}},
        {"play", {RunPlayCommand, "play SCHEMATIC [--seconds S]     play a schematic through the device or driver it "
                                  "selects (5 seconds unless said), printing the CPU load"}},
        {"midi", {RunMidiCommand, "midi devices                     list the MIDI input and output devices by number and name,\n"
                                  "                                   as MIDI In and MIDI Out list them"}},
        {"render", {RunRenderCommand,
                    "render PLUGIN.so OUT.wav [--seconds S] [--notes KEY:START:LEN[:VEL],...] [--midi FILE.mid]\n"
                    "         [--rate R] [--block B] [--tempo T] [--param I=V]... [--program N]\n"
                    "         [--chunk-in FILE] [--chunk-out FILE] [--preset]   load a VST 2 plug-in, set its\n"
                    "                                   programs and parameters, play notes or a MIDI file into it\n"
                    "                                   and write its output as a 32-bit float WAV"}},
        {"export", {RunExportCommand,
                    "export SCHEMATIC OUT.so [--name N] [--vendor V] [--id ABCD] [--version N]\n"
                    "         [--instrument|--effect] [--plain]   export a schematic as a VST 2 plug-in\n"
                    "  export --app SCHEMATIC OUT [--name N] [--vendor V] [--version N] [--plain]\n"
                    "                                   export a schematic as a stand-alone application"}},
        {"plugin", {RunPluginCommand,
                    "plugin info PLUGIN.so              print a VST 2 plug-in's names, pins, flags, id, parameters,\n"
                    "                                   programs and capabilities"}},
        {"edit", {RunEditCommand, "edit [--geometry WxH+X+Y] SCHEMATIC\n"
                                  "                                   edit a schematic in the editor window (an X display\n"
                                  "                                   is needed); Ctrl+S saves it, Ctrl+Q quits; a missing\n"
                                  "                                   file starts an empty design saved there"}},
        {"example", {RunExampleCommand, "example poly-saw OUT.kvs         write the bundled example schematic"}},
        {"schematic", {RunSchematicCommand,
                       "schematic info [--version N] FILE     print a schematic's module tree (types, captions, links)\n"
                       "  schematic resave [--version N] IN OUT  load a schematic and write it back in the same form\n"
                       "  (a schematic file: the bitmap store, then the top module's record, plain or as a schematic\n"
                       "  archive; read with the current format version unless --version says otherwise)"}},
        {"wave", {RunWaveCommand, "wave info FILE                   print a wave file's format record, data size and what "
                                  "Wave File loads,\n"
                                  "                                   or a vawt wave table's size and count"}},
    };
    return commands;
}

// Whether all the command printed reached standard output; if not (a full device, a closed descriptor), standard
// error says so.
bool OutputWritten(const char* command)
{
    // Redirected output is normally buffered, so a full device may not show until this flush;
    // without it a command could report success for text that was lost.
    const bool flushed = std::fflush(stdout) == 0;
    // Taken at once, because later library calls may change errno. The message uses it when the
    // flush failed.
    const int error = errno;
    // The error flag stays set after an earlier failed write, so it catches a loss that a
    // successful last flush would hide.
    if (flushed && !std::ferror(stdout))
        return true;
    // The reason is added if the flush itself failed, such as ": No space left on device". After
    // an earlier failure the errno of that write is gone, so the message ends without one.
    std::fprintf(stderr, "korvane %s: cannot write standard output%s%s\n", command, flushed ? "" : ": ",
                 flushed ? "" : std::strerror(error));
    return false;
}

// Returns 2, which sets a wrong call apart from the 1 that main gives for a command that threw.
int Usage()
{
    std::fprintf(stderr, "usage: korvane COMMAND ARGS...\n");
    for (const auto& [name, command] : Commands())
        std::fprintf(stderr, "  %s\n", command.usage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    // A write past the file-size limit fails (EFBIG) and is told, naming the file, instead of ending the tool before
    // it removes its temporary.
    std::signal(SIGXFSZ, SIG_IGN);
    // The tool's own file, as the plug-in and the player give theirs: the helpers beside it (the HTML window's
    // program) are found from whatever folder the tool runs in.
    std::error_code error;
    // The error_code form reports failure without throwing, which matters here outside the try
    // block; the path is then empty and the fallback folder below is not set. Two parent steps
    // drop the file name and its folder: for /work/build/bin/korvane the fallback is
    // /work/build/install.
    const std::filesystem::path tool = std::filesystem::canonical("/proc/self/exe", error);
    korvane::SetModuleFilePath(tool.string());
    // While the settings name no install folder, the build's own "install" beside the tool's folder is the install
    // folder: the export templates and the wavetable files are found and kept there.
    if (!error)
        korvane::SetFallbackInstallFolder((tool.parent_path().parent_path() / "install").string());
    korvane::RegisterLibraryHooks();
    // The name must match a key exactly, upper and lower case included. argv[1] exists, since a
    // call without it has already returned.
    const auto it = Commands().find(argv[1]);
    if (it == Commands().end()) {
        std::fprintf(stderr, "korvane: unknown command \"%s\"\n", argv[1]);
        return Usage();
    }
    // Stays 1 if the command throws, as the assignment in the try block is then not reached.
    int status = 1;
    try {
        // Leaves out the program and command names: "korvane asm a.txt" passes just "a.txt", and a
        // bare "korvane devices" passes an empty vector.
        status = it->second.run(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::exception& e) {
        // The failure is told but does not end main here, so whatever the command printed before
        // throwing is still flushed and checked below.
        std::fprintf(stderr, "korvane %s: %s\n", argv[1], e.what());
    }
    // The output check runs before EndOfProgram is called, being part of its argument. Lost output
    // turns a 0 into 1 and leaves a higher status alone: 2 stays 2.
    return korvane::audio::EndOfProgram(OutputWritten(argv[1]) ? status : std::max(status, 1));
}
