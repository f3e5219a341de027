#pragma once
// The settings store that stands in for the registry: keys holding typed values, one text file per root key.
// The files live in $KORVANE_CONFIG_DIR when it is set, else in $XDG_CONFIG_HOME/korvane, else ~/.config/korvane,
// named after the root ("HKEY_CURRENT_USER.ini", "HKEY_LOCAL_MACHINE.ini", ...).
// Key paths use backslashes and compare without regard to case; nothing is cached between calls.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;

// Value types, numbered as the system stores them.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

struct SettingsValue {
    std::uint32_t type = REG_NONE;
    // The stored bytes; texts include their terminating zero.
    std::vector<std::uint8_t> data;

    static SettingsValue String(const std::string& text, std::uint32_t type = REG_SZ);
    static SettingsValue Dword(std::uint32_t value);
    static SettingsValue Binary(std::vector<std::uint8_t> bytes);
};

class SettingsStore {
public:
    static std::string Folder();
    // The file that holds a root key; empty for a root the store does not keep.
    static std::string FileOf(HKEY root);

    static bool KeyExists(HKEY root, const std::string& subKey);
    // Creates the key (its parents exist with it); answers false when the file cannot be written.
    static bool CreateKey(HKEY root, const std::string& subKey);
    static std::optional<SettingsValue> QueryValue(HKEY root, const std::string& subKey, const std::string& name);
    // Stores the value, creating the key; answers false when the file cannot be written (another program replaced it
    // during the write, say), and why in *why, for the caller to report where the user saved.
    static bool SetValue(HKEY root, const std::string& subKey, const std::string& name, const SettingsValue& value,
                         std::string* why = nullptr);
};

} // namespace korvane
