/*
 * Keeps registry-style settings in one text file per root, with each key as a [path] section and
 * its values as "name"=kind:payload lines. A lookup or change finds the root's file, takes the
 * store's mutex and parses the whole file with Load; a change then writes the whole file back with
 * Save. No parsed copy outlives a call, so a hand edit is seen by the next one. Key paths and
 * value names match without regard to case and keep the spelling already stored.
 */
#include "platform/SettingsStore.h"

#include "platform/DiskFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <sstream>

namespace korvane {

SettingsValue SettingsValue::String(const std::string& text, std::uint32_t type)
{
    SettingsValue v{type, {text.begin(), text.end()}};
    // The data carries its terminating zero, which FormatValue looks for before it writes a value
    // as quoted text.
    v.data.push_back(0);
    return v;
}

SettingsValue SettingsValue::Dword(std::uint32_t value)
{
    // Lowest byte first: 0x12345678 is held as 78 56 34 12, the order FormatValue puts together
    // again.
    return {REG_DWORD,
            {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)}};
}

SettingsValue SettingsValue::Binary(std::vector<std::uint8_t> bytes)
{
    return {REG_BINARY, std::move(bytes)};
}

namespace {

// Held from Load through Save, so that two threads cannot each write back a file that lacks the
// other's change. It orders the threads of this process only.
std::mutex g_storeMutex;

struct Value {
    std::string name;
    SettingsValue value;
};

struct Key {
    std::string path;
    std::vector<Value> values;
};

using Hive = std::vector<Key>;

std::string Lower(std::string s)
{
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char may give.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Backslash-separated, no leading, trailing or doubled separators; slashes count as separators too.
std::string NormalisePath(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            // A separator is added only after other text, which drops leading and doubled ones; at
            // most one is left at the end for the check below. "/Software//App/" becomes
            // "Software\App".
            if (!out.empty() && out.back() != '\\')
                out += '\\';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

bool SameText(const std::string& a, const std::string& b)
{
    return Lower(a) == Lower(b);
}

// Line breaks and control characters are escaped because Load reads line by line, so a value must
// stay on one. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// Reads a quoted text at pos; answers false on a malformed one.
bool Unquote(const std::string& line, std::size_t& pos, std::string& text)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    text.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            // Leaves pos just after the closing quote, where ParseValue expects the "=".
            ++pos;
            return true;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++pos >= line.size())
            return false;
        switch (line[pos]) {
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case 'x':
            if (pos + 2 >= line.size() || !std::isxdigit(static_cast<unsigned char>(line[pos + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(line[pos + 2])))
                return false;
            text += static_cast<char>(std::stoi(line.substr(pos + 1, 2), nullptr, 16));
            // Stops on the second digit, as the loop's own step moves past it.
            pos += 2;
            break;
        // Covers \" and \\, and takes any other escaped character as itself.
        default: text += line[pos];
        }
    }
    return false;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    char hex[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(hex, sizeof hex, i ? ",%02x" : "%02x", bytes[i]);
        out += hex;
    }
    return out;
}

// Each item must be exactly two hex digits. Empty text gives no bytes and succeeds, so an empty
// binary value, written as "hex:", reads back as it was.
bool ParseHexBytes(const std::string& text, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.size() != 2 || !std::isxdigit(static_cast<unsigned char>(item[0])) ||
            !std::isxdigit(static_cast<unsigned char>(item[1])))
            return false;
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(item, nullptr, 16)));
    }
    return true;
}

std::string FormatValue(const Value& v)
{
    std::string out = Quote(v.name) + "=";
    const auto& data = v.value.data;
    // Quoted text is used only where the last byte is the one zero in the data, since String()
    // adds just that one on reading. Data without it, or with a zero further in, goes out as
    // hex(N) and keeps its exact bytes.
    const bool text = (v.value.type == REG_SZ || v.value.type == REG_EXPAND_SZ) && !data.empty() && data.back() == 0 &&
                      std::find(data.begin(), data.end() - 1, 0) == data.end() - 1;
    if (text)
        return out + (v.value.type == REG_SZ ? "sz:" : "expand:") + Quote(std::string(data.begin(), data.end() - 1));
    // A REG_DWORD of any other length falls through to the hex(N) form, which keeps its bytes.
    if (v.value.type == REG_DWORD && data.size() == 4) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "dword:%08x",
                      unsigned(data[0]) | unsigned(data[1]) << 8 | unsigned(data[2]) << 16 | unsigned(data[3]) << 24);
        return out + hex;
    }
    if (v.value.type == REG_BINARY)
        return out + "hex:" + HexBytes(data);
    return out + "hex(" + std::to_string(v.value.type) + "):" + HexBytes(data);
}

// Parses one value line; malformed lines are skipped, as an editor's stray text should not lose the rest.
bool ParseValue(const std::string& line, Value& v)
{
    std::size_t pos = 0;
    if (!Unquote(line, pos, v.name) || pos >= line.size() || line[pos] != '=')
        return false;
    const std::string rest = line.substr(pos + 1);
    // The first colon ends the kind, so colons inside a quoted text do no harm.
    const auto colon = rest.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string kind = rest.substr(0, colon);
    std::string payload = rest.substr(colon + 1);
    if (kind == "sz" || kind == "expand") {
        std::size_t p = 0;
        std::string text;
        if (!Unquote(payload, p, text))
            return false;
        v.value = SettingsValue::String(text, kind == "sz" ? REG_SZ : REG_EXPAND_SZ);
        return true;
    }
    if (kind == "dword") {
        if (payload.size() != 8 || !std::all_of(payload.begin(), payload.end(), [](unsigned char c) {
                return std::isxdigit(c);
            }))
            return false;
        v.value = SettingsValue::Dword(static_cast<std::uint32_t>(std::stoul(payload, nullptr, 16)));
        return true;
    }
    std::uint32_t type = REG_BINARY;
    if (kind.rfind("hex(", 0) == 0 && kind.back() == ')')
        type = static_cast<std::uint32_t>(std::strtoul(kind.c_str() + 4, nullptr, 10));
    else if (kind != "hex")
        return false;
    v.value.type = type;
    return ParseHexBytes(payload, v.value.data);
}

Hive Load(const std::string& file)
{
    Hive hive;
    // Only a regular file is read: anything else (a pipe is never waited on) counts as no file.
    const auto bytes = CDiskFile::ReadRegular(file, std::numeric_limits<std::size_t>::max());
    // Without bytes the hive is empty, which is how a root with no file yet starts out.
    std::istringstream in(bytes ? std::string(bytes->begin(), bytes->end()) : std::string());
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Comment lines are not kept in the hive, so the next Save writes the file without them.
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[' && line.back() == ']') {
            // An empty path is valid: "[]" holds the values set on the root itself.
            hive.push_back({NormalisePath(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        Value v;
        // A value line before the first section belongs to no key and is dropped.
        if (!hive.empty() && ParseValue(line, v))
            hive.back().values.push_back(std::move(v));
    }
    return hive;
}

// Answers false, with the reason in *why, when the file cannot be written.
bool Save(const std::string& file, HKEY root, const Hive& hive, std::string* why)
{
    std::error_code ec;
    // The error code is not looked at: if the folder is still missing, the write below fails and
    // its message is the one reported.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    std::ostringstream out;
    // The header starts with ";", so Load skips it.
    out << "; Korvane settings, root " << std::filesystem::path(file).stem().string() << " (0x" << std::hex << root
        << std::dec << ")\n";
    for (const Key& key : hive) {
        out << "\n[" << key.path << "]\n";
        for (const Value& v : key.values)
            out << FormatValue(v) << "\n";
    }
    const std::string text = out.str();
    try {
        CDiskFile::WriteAll(file, text.data(), text.size());
    } catch (const CFileException& e) {
        if (why)
            *why = e.what();
        return false;
    }
    return true;
}

// The first match wins. The pointer leads into the hive's vector and is good only until a key is
// added.
Key* FindKey(Hive& hive, const std::string& path)
{
    for (Key& key : hive)
        if (SameText(key.path, path))
            return &key;
    return nullptr;
}

Key& FindOrAddKey(Hive& hive, const std::string& path)
{
    if (Key* key = FindKey(hive, path))
        return *key;
    hive.push_back({path, {}});
    return hive.back();
}

const char* RootName(HKEY root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    // An unknown root has no name, FileOf turns that into an empty path, and the methods that take
    // a root then refuse.
    default: return nullptr;
    }
}

} // namespace

// The first variable that is set and not empty decides. KORVANE_CONFIG_DIR is used as it stands,
// while the others get a subfolder: HOME=/home/u gives /home/u/.config/korvane. The environment is
// read anew on each call.
std::string SettingsStore::Folder()
{
    if (const char* dir = std::getenv("KORVANE_CONFIG_DIR"); dir && *dir)
        return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/korvane";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/korvane";
}

std::string SettingsStore::FileOf(HKEY root)
{
    const char* name = RootName(root);
    return name ? Folder() + "/" + name + ".ini" : std::string();
}

bool SettingsStore::KeyExists(HKEY root, const std::string& subKey)
{
    const std::string file = FileOf(root);
    if (file.empty())
        return false;
    const std::string path = Lower(NormalisePath(subKey));
    // The root itself exists even before it has a file.
    if (path.empty())
        return true;
    std::lock_guard lock(g_storeMutex);
    for (const Key& key : Load(file)) {
        const std::string k = Lower(key.path);
        // A key also exists where only a key below it is stored: [A\B] makes "A" exist. The added
        // backslash keeps [AB] from doing so.
        if (k == path || k.rfind(path + "\\", 0) == 0)
            return true;
    }
    return false;
}

bool SettingsStore::CreateKey(HKEY root, const std::string& subKey)
{
    const std::string file = FileOf(root);
    if (file.empty())
        return false;
    std::lock_guard lock(g_storeMutex);
    Hive hive = Load(file);
    const std::string path = NormalisePath(subKey);
    // A key already stored is left alone and the file is not rewritten.
    if (FindKey(hive, path))
        return true;
    FindOrAddKey(hive, path);
    return Save(file, root, hive, nullptr);
}

// An unknown root, a missing key and a missing value all answer nothing. The key needs a section
// of its own here: one that KeyExists finds only through a key below it has no values.
std::optional<SettingsValue> SettingsStore::QueryValue(HKEY root, const std::string& subKey, const std::string& name)
{
    const std::string file = FileOf(root);
    if (file.empty())
        return std::nullopt;
    std::lock_guard lock(g_storeMutex);
    Hive hive = Load(file);
    const Key* key = FindKey(hive, NormalisePath(subKey));
    if (!key)
        return std::nullopt;
    for (const Value& v : key->values)
        if (SameText(v.name, name))
            return v.value;
    return std::nullopt;
}

bool SettingsStore::SetValue(HKEY root, const std::string& subKey, const std::string& name, const SettingsValue& value,
                             std::string* why)
{
    const std::string file = FileOf(root);
    if (file.empty())
        return false;
    std::lock_guard lock(g_storeMutex);
    Hive hive = Load(file);
    // Adds the key if needed. The reference holds because nothing else is added to the hive before
    // Save.
    Key& key = FindOrAddKey(hive, NormalisePath(subKey));
    auto it = std::find_if(key.values.begin(), key.values.end(), [&](const Value& v) { return SameText(v.name, name); });
    if (it != key.values.end())
        it->value = value;
    else
        key.values.push_back({name, value});
    // The changed hive is local, so after a failed write the next call starts again from what the
    // file holds. *why is set only by such a failure, not for an unknown root.
    return Save(file, root, hive, why);
}

} // namespace korvane
