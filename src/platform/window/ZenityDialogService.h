#pragma once
// The dialog service on X: each dialog is a zenity process on our display, started from an argument vector (never
// a shell), its texts without markup; the answer comes on its output, OK or Cancel from its exit status. GTK never
// enters our process. While zenity runs, our windows keep painting; their input waits. Without zenity every
// dialog answers Cancel, and a message says why.
#include "platform/window/DialogService.h"

namespace korvane {

class ZenityDialogService : public DialogService {
public:
    // The X display the dialogs open on (":1").
    explicit ZenityDialogService(std::string display) : m_display(std::move(display)) {}

    std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
    std::optional<std::uint32_t> ColourDialog(std::uint32_t initial) override;
    bool MessageBox(const std::string& text, const std::string& title, MessageBoxKind kind) override;
    int ButtonBox(const ButtonBoxRequest& request) override;

    // The argument vectors, for tests.
    std::vector<std::string> FileDialogArguments(const FileDialogRequest& request) const;
    std::vector<std::string> ColourDialogArguments(std::uint32_t initial) const;
    std::vector<std::string> MessageBoxArguments(const std::string& text, const std::string& title,
                                                 MessageBoxKind kind) const;
    std::vector<std::string> ButtonBoxArguments(const ButtonBoxRequest& request) const;
    // Reads zenity's colour answer ("rgb(r,g,b)", "rgba(r,g,b,a)" or "#rrggbb") as COLORREF.
    static std::optional<std::uint32_t> ParseColour(const std::string& text);

private:
    // Runs zenity; the output without its line end, or nothing for Cancel.
    std::optional<std::string> Run(const std::vector<std::string>& arguments);

    std::string m_display;
};

} // namespace korvane
