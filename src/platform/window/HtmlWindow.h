#pragma once
// HtmlWindow: a modeless window that shows an HTML text, as the dialog service opens it (DialogService::
// OpenHtmlWindow). The text is outside input: page scripts do not run, navigation and remote loads are refused.
// Clicks on the elements "ButtonOK" and "ButtonCancel" end the window with OK or Cancel; closing it counts as
// Cancel. An ended window is hidden and shows again on the next Show.
#include <string>
#include <vector>

namespace korvane {

class HtmlWindow {
public:
    virtual ~HtmlWindow() = default;

    // Shows the window (it may still show the previous page).
    virtual void Show() = 0;
    // Replaces the whole page by the text, read as HTML source. False when the window is gone.
    virtual bool SetText(const std::string& html) = 0;
    // What happened since the last call, in order: "ok", "cancel", "closed" (the user closed the window),
    // "loaded" (a page finished loading) and "title TEXT" (the page's title, when it has one).
    virtual std::vector<std::string> TakeEvents() = 0;
};

} // namespace korvane
