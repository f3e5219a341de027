#pragma once
// Dialog templates: a dialog's caption and size and its controls with their ids, read from a "DIALOG" resource
// (a registered script, else a built-in one). Script lines, coordinates in pixels:
//   DIALOG width, height
//   CAPTION "text"
//   LTEXT "text", id, x, y, width, height [, options]
//   EDITTEXT id, x, y, width, height [, options]            options: MULTILINE, AUTOHSCROLL, AUTOVSCROLL
//   PUSHBUTTON "text", id, ...  DEFPUSHBUTTON "text", id, ...  CHECKBOX "text", id, ...  RADIOBUTTON "text", id, ...
//   LISTBOX id, ...   PROGRESS id, ...
// and for every control the options GROUP (the first of a radio group) and HIDDEN.
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

struct DialogTemplate {
    enum class Kind { Text, Edit, PushButton, DefaultButton, CheckBox, RadioButton, ListBox, Progress };
    struct Control {
        Kind kind = Kind::Text;
        int id = 0;
        RECT rect;
        std::string text;
        // Window and control styles from the options (WS_VISIBLE unless HIDDEN).
        std::uint32_t style = 0;
    };

    SIZE size;
    std::string caption;
    std::vector<Control> controls;

    // Nothing when a line does not parse or the size is missing.
    static std::optional<DialogTemplate> FromScript(const std::string& script);
    static std::optional<DialogTemplate> Load(int resourceId);
};

} // namespace korvane
