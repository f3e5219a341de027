/*
 * Parses accelerator scripts into tables and matches key messages against them. LoadAccelerators
 * finds the script of a resource, FromScript feeds it line by line to ParseLine, and the finished
 * table is shared as an immutable object. For a key message, TranslateAccelerator reads the
 * modifier keys from the input state, asks Find for a command and sends it to the window. Parsing
 * is strict: one bad line discards the whole table.
 */
#include "platform/window/Accelerators.h"

#include "platform/window/CWnd.h"
#include "platform/window/ResourceScript.h"
#include "platform/window/WindowSystem.h"
#include "resources/AcceleratorResources.h"

#include <charconv>
#include <utility>

namespace korvane {

namespace {

// The virtual keys that scripts name.
constexpr std::pair<const char*, std::uint32_t> kKeyNames[] = {
    {"VK_BACK", VK_BACK},     {"VK_TAB", VK_TAB},       {"VK_RETURN", VK_RETURN}, {"VK_ESCAPE", VK_ESCAPE},
    {"VK_SPACE", VK_SPACE},   {"VK_PRIOR", VK_PRIOR},   {"VK_NEXT", VK_NEXT},     {"VK_END", VK_END},
    {"VK_HOME", VK_HOME},     {"VK_LEFT", VK_LEFT},     {"VK_UP", VK_UP},         {"VK_RIGHT", VK_RIGHT},
    {"VK_DOWN", VK_DOWN},     {"VK_INSERT", VK_INSERT}, {"VK_DELETE", VK_DELETE}, {"VK_ADD", VK_ADD},
    {"VK_SUBTRACT", VK_SUBTRACT},
};

// Takes decimal digits only and must use up the whole text: "12x", "0x41", "-1", an empty text and
// a number over 32 bits all give nothing.
std::optional<std::uint32_t> ParseNumber(const std::string& text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ParseKeyName(const std::string& name)
{
    for (const auto& [known, key] : kKeyNames)
        if (name == known)
            return key;
    // VK_F5 yields 5 and so VK_F1 + 4. A number outside 1 to 24 falls through to ParseNumber,
    // which refuses the name.
    if (name.size() > 4 && name.starts_with("VK_F"))
        if (auto n = ParseNumber(name.substr(4)); n && *n >= 1 && *n <= 24)
            return VK_F1 + *n - 1;
    return ParseNumber(name);
}

// One line: the entry, or nothing when it does not parse.
std::optional<ACCEL> ParseLine(const std::string& line)
{
    std::istringstream in(line);
    ACCEL entry;
    std::string quoted;
    std::optional<std::uint32_t> key;
    const bool isQuoted = ReadQuoted(in, quoted);
    std::vector<std::string> fields = ReadFields(in);
    if (!isQuoted) {
        key = ParseKeyName(fields.front());
    } else if (quoted.size() == 1) {
        key = static_cast<unsigned char>(quoted[0]);
    } else if (quoted.size() == 2 && quoted[0] == '^' && quoted[1] >= '@' && quoted[1] <= '_') {
        // Control characters run from '@' (0) to '_' (31): "^C" is 'C' - '@' = 3, the character
        // that Ctrl+C types.
        key = static_cast<std::uint32_t>(quoted[1] - '@');
    }
    // The first field is the key's: after a quoted one, the empty text before the first comma.
    if (isQuoted && !fields.front().empty())
        return std::nullopt;
    fields.erase(fields.begin());
    if (!key || fields.empty())
        return std::nullopt;
    // The command travels in the low word of WM_COMMAND, so an id over 0xFFFF is refused rather
    // than cut.
    const auto command = ParseNumber(fields.front());
    if (!command || *command > 0xFFFF)
        return std::nullopt;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::string& flag = fields[i];
        if (flag == "VIRTKEY")
            entry.fVirt |= FVIRTKEY;
        else if (flag == "SHIFT")
            entry.fVirt |= FSHIFT;
        else if (flag == "CONTROL")
            entry.fVirt |= FCONTROL;
        else if (flag == "ALT")
            entry.fVirt |= FALT;
        else if (flag != "ASCII")
            return std::nullopt;
    }
    // A virtual key named by its character is that character's key: letters by their capitals.
    if ((entry.fVirt & FVIRTKEY) && isQuoted && *key >= 'a' && *key <= 'z')
        *key -= 'a' - 'A';
    // Checked after the loop because VIRTKEY may follow the other flags. Find ignores the
    // modifiers for typed characters, so a flag here would have no effect, and the line is refused
    // instead.
    if (!(entry.fVirt & FVIRTKEY) && (entry.fVirt & (FSHIFT | FCONTROL | FALT)))
        return std::nullopt;
    entry.key = static_cast<std::uint16_t>(*key);
    entry.cmd = static_cast<std::uint16_t>(*command);
    return entry;
}

} // namespace

std::optional<AcceleratorTable> AcceleratorTable::FromScript(const std::string& script)
{
    std::vector<ACCEL> entries;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        auto entry = ParseLine(line);
        if (!entry)
            return std::nullopt;
        entries.push_back(*entry);
    }
    return AcceleratorTable(std::move(entries));
}

std::optional<std::uint16_t> AcceleratorTable::Find(std::uint32_t message, std::uint32_t key,
                                                    std::uint8_t modifiers) const
{
    for (const ACCEL& entry : m_entries) {
        if (entry.fVirt & FVIRTKEY) {
            // The modifiers must be equal, not just included: Ctrl+Shift+C (0x0C) does not fire an
            // entry for Ctrl+C (0x08).
            if (message == WM_KEYDOWN && entry.key == key && (entry.fVirt & (FSHIFT | FCONTROL | FALT)) == modifiers)
                return entry.cmd;
        } else if (message == WM_CHAR && entry.key == key) {
            return entry.cmd;
        }
    }
    return std::nullopt;
}

HACCEL LoadAccelerators(int resourceId)
{
    const auto script = FindResourceScript("ACCELERATORS", resourceId, &BuiltInAcceleratorText);
    if (!script)
        return nullptr;
    // A script that does not parse gives null, just as a missing one does; an empty script gives a
    // table without entries.
    auto table = AcceleratorTable::FromScript(*script);
    return table ? std::make_shared<const AcceleratorTable>(std::move(*table)) : nullptr;
}

bool TranslateAccelerator(CWnd* window, const HACCEL& table, const MSG& message)
{
    WindowSystem* system = WindowSystem::Current();
    if (!table || !system || !system->IsAlive(window) || (message.message != WM_KEYDOWN && message.message != WM_CHAR))
        return false;
    const InputTranslator& input = system->Input();
    std::uint8_t modifiers = 0;
    if (input.IsKeyDown(VK_SHIFT))
        modifiers |= FSHIFT;
    if (input.IsKeyDown(VK_CONTROL))
        modifiers |= FCONTROL;
    if (input.IsKeyDown(VK_MENU))
        modifiers |= FALT;
    const auto command = table->Find(message.message, static_cast<std::uint32_t>(message.wParam), modifiers);
    if (!command)
        return false;
    // A matched WM_CHAR needs no drop, as the true answer already keeps that message from being
    // dispatched. For a key-down the characters are dropped before the command is sent, so a
    // handler that opens a modal dialog starts its nested loop without them.
    if (message.message == WM_KEYDOWN)
        system->DropCharacters(message.hwnd);
    window->SendMessage(WM_COMMAND, MAKELONG(*command, 1), 0);
    return true;
}

} // namespace korvane
