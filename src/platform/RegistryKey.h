#pragma once
// Reads values under one key of the settings store. Every read opens the key anew: nothing is cached.
#include "platform/SettingsStore.h"

#include <cstdint>
#include <string>

namespace korvane {

class CRegistryKey {
public:
    static constexpr std::int32_t ERROR_SUCCESS = 0;
    static constexpr std::int32_t ERROR_FILE_NOT_FOUND = 2;
    static constexpr std::size_t kStringBufferBytes = 255;

    CRegistryKey() = default;
    ~CRegistryKey();

    // Accepts only the four predefined roots; answers 1 when taken, 0 otherwise.
    int SetRootKey(HKEY root);
    // Selects the sub-key below the root, creating it when asked; answers 1 on success.
    int SetKey(const std::string& subKey, bool create, bool readOnly);

    std::uint32_t GetValueType(const std::string& name) const;
    std::uint32_t ReadDword(const std::string& name, std::uint32_t defaultValue) const;
    // For 4-byte binary values: 32-bit floats are stored by their bits.
    std::uint32_t ReadBinary4(const std::string& name, std::uint32_t defaultValue) const;
    double ReadDouble(const std::string& name, double defaultValue) const;
    std::string ReadString(const std::string& name, const std::string& defaultValue) const;

    // Reads a value of any type into a buffer of `size` bytes: false when the key or value is missing or longer;
    // a shorter value fills the leading bytes and zeros the rest.
    bool ReadFixed(const std::string& name, void* result, std::size_t size) const;

    std::int32_t GetLastError() const { return m_lastError; }
    HKEY GetRootKey() const { return m_rootKey; }
    const std::string& GetSubKey() const { return m_subKey; }

private:
    mutable std::int32_t m_lastError = ERROR_SUCCESS;
    HKEY m_rootKey = HKEY_CURRENT_USER;
    std::int32_t m_noFlush = 1;
    std::string m_subKey;
};

} // namespace korvane
