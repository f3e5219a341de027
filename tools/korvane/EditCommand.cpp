// korvane edit: a schematic in the editor's main frame on the X display, saved back with Ctrl+S.
#include "Commands.h"
#include "CommandArguments.h"

#include "editor/host/EditorHost.h"
#include "platform/MessageBox.h"
#include "platform/window/X11WindowSystem.h"

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <stdexcept>

using namespace korvane;

namespace {

constexpr const char* kUsage = "usage: korvane edit [--geometry WxH+X+Y] SCHEMATIC\n";

constexpr RECT kDefaultFrame{40, 40, 1240, 840};

// "WxH+X+Y" (the position may be left out) as a screen rectangle.
RECT ParseGeometry(const std::string& text)
{
    static const std::regex form(R"((\d{1,5})x(\d{1,5})(?:([+-]\d{1,5})([+-]\d{1,5}))?)");
    std::smatch match;
    if (!std::regex_match(text, match, form))
        throw std::invalid_argument("--geometry wants WxH+X+Y, not \"" + text + "\"");
    const int width = std::stoi(match[1]);
    const int height = std::stoi(match[2]);
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("--geometry wants a width and a height above 0");
    const int x = match[3].matched ? std::stoi(match[3]) : kDefaultFrame.left;
    const int y = match[4].matched ? std::stoi(match[4]) : kDefaultFrame.top;
    return {x, y, x + width, y + height};
}

int Edit(const std::vector<std::string>& args)
{
    RECT frame = kDefaultFrame;
    const std::vector<std::string> files = ParseArguments(args, [&](const std::string& arg, const OptionValue& value) {
        if (arg != "--geometry")
            return false;
        frame = ParseGeometry(value());
        return true;
    });
    if (files.size() != 1)
        throw std::invalid_argument("one schematic file is needed");
    const std::string& path = files[0];

    // The editor's window system runs before the design loads: the timers, tickers and windows the load starts are
    // made on it and live on while the editor runs. Without one the design still loads, so that what it has to say
    // goes to standard error, before the command fails.
    const char* display = std::getenv("DISPLAY");
    const bool named = display && *display;
    std::unique_ptr<WindowSystem> system = named ? X11WindowSystem::Open(display) : nullptr;
    const bool opened = system != nullptr;
    if (opened)
        WindowSystem::Install(std::move(system));
    EditorHost host;
    try {
        // No window is up yet: the loader's messages go to standard error.
        const MessagesToStandardError loading;
        host.Open(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane edit: %s: %s\n", path.c_str(), e.what());
        return 1;
    }
    if (!named) {
        std::fprintf(stderr, "korvane edit: no X display to show the editor on (DISPLAY is not set)\n");
        return 1;
    }
    if (!opened) {
        std::fprintf(stderr, "korvane edit: the X display \"%s\" does not open\n", display);
        return 1;
    }
    if (!host.CreateFrame(frame)) {
        std::fprintf(stderr, "korvane edit: the editor window cannot be created\n");
        return 1;
    }
    if (host.IsNewDesign())
        std::printf("new design %s\n", path.c_str());
    std::fflush(stdout);
    host.Run();
    return 0;
}

} // namespace

int RunEditCommand(const std::vector<std::string>& args)
{
    try {
        return Edit(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "korvane edit: %s\n%s", e.what(), kUsage);
        return 2;
    }
}
