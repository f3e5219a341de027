#pragma once
// The dialogs the system asks of the desktop: the file and folder chooser, the colour chooser, the message box and
// the HTML window. On X they are zenity processes and the htmlview helper (ZenityDialogService); headless, tests and
// tools queue the answers (HeadlessDialogService), also for our own template dialogs (CDialog), which then run
// without a person. While a dialog waits, our windows keep painting and their input waits.
#include "platform/MessageBox.h"
#include "platform/window/HtmlWindow.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string folder;
    std::string name;
    // Pairs of description and patterns: "Text (*.txt)|*.txt;*.text|All|*.*||".
    std::string filter;
    bool overwritePrompt = false;
    // Added to a saved name without an extension ("txt", no dot).
    std::string defaultExtension;
    // Chooses a folder instead of a file.
    bool directory = false;
};

// A scripted answer to a template dialog: the control texts and check states are put in, then the buttons are
// pressed in order (the dialog's own handlers run for each, as for a click).
struct DialogAnswer {
    std::vector<std::pair<int, std::string>> texts;
    std::vector<std::pair<int, int>> checks;
    std::vector<int> buttons;
};

enum class MessageBoxKind { Information, Warning, Error, Question };

// A message box that asks: its buttons and icon, and no owner window.
enum class MessageButtons { Ok, OkCancel, YesNo };
struct ButtonBoxRequest {
    std::string text;
    std::string title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
};
// The answers of a button box: the code of the button pressed.
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

class DialogService {
public:
    virtual ~DialogService() = default;

    // The chosen path, or nothing for Cancel.
    virtual std::optional<std::string> FileDialog(const FileDialogRequest& request) = 0;
    // The chosen colour as COLORREF (red in the low byte), or nothing for Cancel.
    virtual std::optional<std::uint32_t> ColourDialog(std::uint32_t initial) = 0;
    // True for OK (Yes for a question).
    virtual bool MessageBox(const std::string& text, const std::string& title, MessageBoxKind kind) = 0;
    // A new, hidden HTML window; null when it cannot be made.
    virtual std::unique_ptr<HtmlWindow> OpenHtmlWindow() = 0;
    // Waits for the answer: OK or Yes when accepted, Cancel or No otherwise; a box with OK alone answers OK.
    virtual int ButtonBox(const ButtonBoxRequest& request) = 0;
    // The scripted answer for the next showing of the template dialog, if one waits; a person answers otherwise.
    virtual std::optional<DialogAnswer> TakeDialogAnswer(int /*templateId*/) { return std::nullopt; }
};

// The code of the button that accepts (OK, Yes) or declines (Cancel, No) a box with those buttons.
int ButtonBoxAnswer(MessageButtons buttons, bool accepted);

// The service of the process's window system: zenity on X, the headless one otherwise.
DialogService& GetDialogService();
// Replaces the service (null: back to the window system's own); answers nothing.
void SetDialogService(std::unique_ptr<DialogService> service);

// The filter's pairs of description and patterns (patterns split at ';').
std::vector<std::pair<std::string, std::vector<std::string>>> ParseFileFilter(const std::string& filter);
// The saved path with the default extension added when its name has none.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

} // namespace korvane
