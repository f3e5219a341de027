/*
 * Turns a dialog script into a DialogTemplate. Load finds the script for a resource id and hands
 * it to FromScript, which gets the keyword of a line and a stream with the rest of it. DIALOG and
 * CAPTION fill the template itself; another keyword is looked up in the control table, and
 * ParseControl reads its fields. Parsing is strict: a line that is not understood fails the whole
 * template, so a caller gets a complete dialog or nothing.
 */
#include "platform/window/DialogTemplate.h"

#include "platform/window/CWnd.h"
#include "platform/window/DialogControls.h"
#include "platform/window/EditControl.h"
#include "platform/window/ResourceScript.h"
#include "resources/DialogResources.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace korvane {

namespace {

using Kind = DialogTemplate::Kind;

// The keywords of controls, whether the line starts with a text, and the style the kind adds.
struct ControlKeyword {
    const char* keyword;
    Kind kind;
    bool hasText;
    std::uint32_t style;
};
constexpr ControlKeyword kKeywords[] = {
    {"LTEXT", Kind::Text, true, 0},
    {"EDITTEXT", Kind::Edit, false, WS_TABSTOP},
    {"PUSHBUTTON", Kind::PushButton, true, BS_PUSHBUTTON | WS_TABSTOP},
    {"DEFPUSHBUTTON", Kind::DefaultButton, true, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"CHECKBOX", Kind::CheckBox, true, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"RADIOBUTTON", Kind::RadioButton, true, BS_AUTORADIOBUTTON | WS_TABSTOP},
    {"LISTBOX", Kind::ListBox, false, WS_TABSTOP},
    {"PROGRESS", Kind::Progress, false, 0},
};

constexpr std::pair<const char*, std::uint32_t> kOptions[] = {
    {"MULTILINE", ES_MULTILINE}, {"AUTOHSCROLL", ES_AUTOHSCROLL}, {"AUTOVSCROLL", ES_AUTOVSCROLL},
    {"GROUP", WS_GROUP},
};

// The whole field must be a number: "-5" is read, while "12px", "+5", an empty field and a value
// too large for int give nothing.
std::optional<int> Int(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Fields: [empty after a text,] id, x, y, width, height, options...
std::optional<DialogTemplate::Control> ParseControl(const ControlKeyword& keyword, std::istringstream& in)
{
    DialogTemplate::Control control;
    control.kind = keyword.kind;
    control.style = WS_CHILD | WS_VISIBLE | keyword.style;
    if (keyword.hasText && !ReadQuoted(in, control.text))
        return std::nullopt;
    std::vector<std::string> fields = ReadFields(in);
    // The text is read before the fields, so the rest of the line begins with the comma after it
    // and the first field is empty. Something between the quote and that comma fails the line.
    // Once the empty field is gone, the id is field 0 for both sorts of control.
    if (keyword.hasText) {
        if (!fields.front().empty())
            return std::nullopt;
        fields.erase(fields.begin());
    }
    if (fields.size() < 5)
        return std::nullopt;
    int numbers[5];
    for (int i = 0; i < 5; ++i) {
        const auto value = Int(fields[static_cast<std::size_t>(i)]);
        if (!value)
            return std::nullopt;
        numbers[i] = *value;
    }
    control.id = numbers[0];
    // The script gives a width and a height, the rectangle keeps right and bottom: 10, 20, 50, 14
    // becomes {10, 20, 60, 34}.
    control.rect = {numbers[1], numbers[2], numbers[1] + numbers[3], numbers[2] + numbers[4]};
    for (std::size_t i = 5; i < fields.size(); ++i) {
        // Clears a bit that was set above, so it cannot stand in kOptions, whose entries add bits.
        if (fields[i] == "HIDDEN") {
            control.style &= ~WS_VISIBLE;
            continue;
        }
        const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&](const auto& o) { return fields[i] == o.first; });
        if (option == std::end(kOptions))
            return std::nullopt;
        control.style |= option->second;
    }
    return control;
}

} // namespace

std::optional<DialogTemplate> DialogTemplate::FromScript(const std::string& script)
{
    DialogTemplate dialog;
    bool sized = false;
    const bool read = ReadScriptLines(script, [&](const std::string& keyword, std::istringstream& in) {
        if (keyword == "DIALOG") {
            const std::vector<std::string> fields = ReadFields(in);
            const auto width = fields.size() == 2 ? Int(fields[0]) : std::nullopt;
            const auto height = fields.size() == 2 ? Int(fields[1]) : std::nullopt;
            if (!width || !height || *width <= 0 || *height <= 0)
                return false;
            dialog.size = {*width, *height};
            sized = true;
            return true;
        }
        if (keyword == "CAPTION")
            return ReadQuoted(in, dialog.caption);
        const auto known = std::find_if(std::begin(kKeywords), std::end(kKeywords),
                                        [&](const ControlKeyword& k) { return keyword == k.keyword; });
        if (known == std::end(kKeywords))
            return false;
        auto control = ParseControl(*known, in);
        if (control)
            dialog.controls.push_back(std::move(*control));
        // Moving the control out leaves the optional engaged, so this still tells whether the line
        // parsed.
        return control.has_value();
    });
    // The DIALOG line may stand anywhere in the script, so its absence shows only after the last
    // line.
    if (!read || !sized)
        return std::nullopt;
    return dialog;
}

std::optional<DialogTemplate> DialogTemplate::Load(int resourceId)
{
    const auto script = FindResourceScript("DIALOG", resourceId, &BuiltInDialogText);
    return script ? FromScript(*script) : std::nullopt;
}

} // namespace korvane
