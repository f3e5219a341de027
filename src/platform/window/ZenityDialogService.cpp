/*
 * Turns each dialog request into a zenity argument vector, runs it and reads the outcome back as
 * an optional string. The public dialog calls pair an argument builder with Run, which blocks its
 * caller until the process ends; an empty optional means no answer, and a present string, even an
 * empty one, means OK. The builders only read the request and m_display, so they can be called
 * without starting anything. OpenHtmlWindow takes another path: it starts the HTML view process
 * and does not go through Run.
 */
#include "platform/window/ZenityDialogService.h"

#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/window/HtmlViewProcess.h"
#include "platform/window/WindowSystem.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace korvane {

std::vector<std::string> ZenityDialogService::FileDialogArguments(const FileDialogRequest& request) const
{
    std::vector<std::string> arguments{"zenity", "--display=" + m_display, "--file-selection"};
    if (!request.title.empty())
        arguments.push_back("--title=" + request.title);
    if (request.directory)
        arguments.push_back("--directory");
    if (request.save)
        arguments.push_back("--save");
    if (request.save && request.overwritePrompt)
        arguments.push_back("--confirm-overwrite");
    // The folder gets exactly one joining slash: "/home/a" and "x.txt" give
    // "--filename=/home/a/x.txt". A folder without a name keeps the trailing slash, which marks it
    // as a directory to open rather than a file to select.
    if (!request.folder.empty() || !request.name.empty()) {
        std::string start = request.folder;
        if (!start.empty() && start.back() != '/')
            start += '/';
        arguments.push_back("--filename=" + start + request.name);
    }
    // One option per filter, so the user can choose between them: the description "Text" with the
    // patterns *.txt and *.log becomes "--file-filter=Text | *.txt *.log".
    for (const auto& [description, patterns] : ParseFileFilter(request.filter)) {
        std::string filter = "--file-filter=" + description + " |";
        for (const std::string& pattern : patterns)
            filter += " " + pattern;
        arguments.push_back(filter);
    }
    return arguments;
}

std::vector<std::string> ZenityDialogService::ColourDialogArguments(std::uint32_t initial) const
{
    // Red is the lowest byte of a COLORREF, so 0xFF8040 becomes "--color=rgb(64,128,255)". The
    // masks keep each part to three digits, which fits the buffer easily.
    char colour[64];
    std::snprintf(colour, sizeof colour, "--color=rgb(%u,%u,%u)", initial & 0xFF, (initial >> 8) & 0xFF,
                  (initial >> 16) & 0xFF);
    return {"zenity", "--display=" + m_display, "--color-selection", "--title=Colour", colour};
}

std::vector<std::string> ZenityDialogService::MessageBoxArguments(const std::string& text, const std::string& title,
                                                                  MessageBoxKind kind) const
{
    // Indexed by the value of MessageBoxKind, so the order must follow the enumerators, and a new
    // kind needs its entry here.
    const char* kinds[] = {"--info", "--warning", "--error", "--question"};
    std::vector<std::string> arguments{"zenity", "--display=" + m_display, kinds[static_cast<int>(kind)],
                                       "--no-markup", "--text=" + text};
    if (!title.empty())
        arguments.push_back("--title=" + title);
    return arguments;
}

std::vector<std::string> ZenityDialogService::ButtonBoxArguments(const ButtonBoxRequest& request) const
{
    const char* icons[] = {"", "dialog-information", "dialog-question", "dialog-warning", "dialog-error"};
    std::vector<std::string> arguments{"zenity", "--display=" + m_display};
    if (request.buttons == MessageButtons::Ok) {
        arguments.push_back("--info");
    } else {
        // Every button set other than Ok and YesNo is shown as OK and Cancel.
        const bool yesNo = request.buttons == MessageButtons::YesNo;
        arguments.push_back("--question");
        arguments.push_back(yesNo ? "--ok-label=Yes" : "--ok-label=OK");
        arguments.push_back(yesNo ? "--cancel-label=No" : "--cancel-label=Cancel");
    }
    // Indexed by the value of the request's icon, like the kinds above; the first entry passes an
    // empty icon name.
    arguments.push_back("--icon-name=" + std::string(icons[static_cast<int>(request.icon)]));
    arguments.push_back("--no-markup");
    arguments.push_back("--text=" + request.text);
    arguments.push_back("--title=" + request.title);
    return arguments;
}

std::optional<std::uint32_t> ZenityDialogService::ParseColour(const std::string& text)
{
    unsigned r = 0;
    unsigned g = 0;
    unsigned b = 0;
    double alpha = 0;
    // The alpha is read only to match the form and is then dropped. An attempt that fails halfway
    // may leave some parts written, but the one that succeeds overwrites all three.
    if (std::sscanf(text.c_str(), "rgba(%u,%u,%u,%lf)", &r, &g, &b, &alpha) == 4 ||
        std::sscanf(text.c_str(), "rgb(%u,%u,%u)", &r, &g, &b) == 3 ||
        std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) {
        // A decimal part above 255 would spill into its neighbour when shifted: 300 in red would
        // set a bit of green. The hexadecimal form cannot exceed 255, having two digits per part.
        if (r > 255 || g > 255 || b > 255)
            return std::nullopt;
        return r | (g << 8) | (b << 16);
    }
    return std::nullopt;
}

std::optional<std::string> ZenityDialogService::Run(const std::vector<std::string>& arguments)
{
    WindowSystem* system = WindowSystem::Current();
    // A gesture that holds the pointer ends first: the box must take the clicks.
    if (system && system->IsWindowThread())
        system->CancelMode();
    ProcessResult result;
    std::atomic<bool> done{false};
    ProcessOptions options;
    options.captureStandardError = false;
    // The thread works on this function's locals by reference, so no return may come before the
    // join. The result is stored before the flag is set, so that the loop ends only once it is
    // complete.
    std::thread runner([&] {
        result = RunProcess(arguments, options);
        done = true;
    });
    // Our windows keep painting and their timers run; input and posted messages wait for the dialog's end.
    while (!done) {
        // Painting is pumped only on the window thread; a call from another thread, or without a
        // window system, just sleeps until the process ends.
        if (system && system->IsWindowThread())
            system->PumpPaintOnly();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    runner.join();
    if (!result.started) {
        ShowMessage("This dialog needs the program zenity, which is not installed.", "Korvane",
                    MessageIcon::Exclamation);
        return std::nullopt;
    }
    // Any exit status but 0 counts as no answer, so a zenity that fails looks the same to the
    // caller as Cancel.
    if (result.exitCode != 0)
        return std::nullopt;
    std::string output = result.output;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

std::optional<std::string> ZenityDialogService::FileDialog(const FileDialogRequest& request)
{
    auto path = Run(FileDialogArguments(request));
    // Only a name to save under is completed with the default extension; a chosen existing file is
    // returned as it is.
    if (path && request.save)
        return WithDefaultExtension(*path, request.defaultExtension);
    return path;
}

std::optional<std::uint32_t> ZenityDialogService::ColourDialog(std::uint32_t initial)
{
    auto answer = Run(ColourDialogArguments(initial));
    // Empty both when the user cancels and when the answer is in none of the forms ParseColour
    // reads.
    return answer ? ParseColour(*answer) : std::nullopt;
}

bool ZenityDialogService::MessageBox(const std::string& text, const std::string& title, MessageBoxKind kind)
{
    return Run(MessageBoxArguments(text, title, kind)).has_value();
}

std::unique_ptr<HtmlWindow> ZenityDialogService::OpenHtmlWindow()
{
    return HtmlViewProcess::Start(HtmlViewProcess::FindProgram(), m_display);
}

int ZenityDialogService::ButtonBox(const ButtonBoxRequest& request)
{
    return ButtonBoxAnswer(request.buttons, Run(ButtonBoxArguments(request)).has_value());
}

} // namespace korvane
