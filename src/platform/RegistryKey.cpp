/*
 * Holds a root and a sub-key path and asks SettingsStore for a value under them on each read.
 * SetRootKey and SetKey choose the place; the numeric readers then go through ReadFixed, while
 * ReadString checks the stored type first. A missing value gives the caller's default and leaves
 * ERROR_FILE_NOT_FOUND in m_lastError.
 */
#include "platform/RegistryKey.h"

#include <algorithm>
#include <cstring>

namespace korvane {

CRegistryKey::~CRegistryKey()
{
    m_subKey.clear();
    m_rootKey = HKEY_CURRENT_USER;
    m_noFlush = 1;
}

// Leaves the sub-key as it is, so the root is best set first: SetKey checks the path under the
// root held at that moment.
int CRegistryKey::SetRootKey(HKEY root)
{
    if (root != HKEY_CLASSES_ROOT && root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE && root != HKEY_USERS)
        return 0;
    m_rootKey = root;
    return 1;
}

int CRegistryKey::SetKey(const std::string& subKey, bool create, bool /*readOnly*/)
{
    // An empty path selects the root itself, without asking the store.
    if (subKey.empty()) {
        m_subKey.clear();
        return 1;
    }
    if (create) {
        if (!SettingsStore::CreateKey(m_rootKey, subKey))
            return 0;
    } else {
        m_lastError = SettingsStore::KeyExists(m_rootKey, subKey) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        if (m_lastError != ERROR_SUCCESS)
            return 0;
    }
    // The store writes every change through to its file, so there is nothing left to flush.
    m_subKey = subKey;
    return 1;
}

std::uint32_t CRegistryKey::GetValueType(const std::string& name) const
{
    const auto value = SettingsStore::QueryValue(m_rootKey, m_subKey, name);
    m_lastError = value ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    return value ? value->type : REG_NONE;
}

bool CRegistryKey::ReadFixed(const std::string& name, void* result, std::size_t size) const
{
    const auto value = SettingsStore::QueryValue(m_rootKey, m_subKey, name);
    m_lastError = value ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    // A value that is too long leaves result untouched, and m_lastError stays ERROR_SUCCESS
    // because the value was found.
    if (!value || value->data.size() > size)
        return false;
    // A shorter value fills the leading bytes; the rest are zeros.
    std::memset(result, 0, size);
    std::memcpy(result, value->data.data(), value->data.size());
    return true;
}

std::uint32_t CRegistryKey::ReadDword(const std::string& name, std::uint32_t defaultValue) const
{
    std::uint8_t bytes[4];
    if (!ReadFixed(name, bytes, sizeof bytes))
        return defaultValue;
    // The lowest byte comes first on every machine: 01 02 00 00 gives 513, and a one-byte value 05
    // gives 5.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

std::uint32_t CRegistryKey::ReadBinary4(const std::string& name, std::uint32_t defaultValue) const
{
    return ReadDword(name, defaultValue);
}

double CRegistryKey::ReadDouble(const std::string& name, double defaultValue) const
{
    double result;
    return ReadFixed(name, &result, sizeof result) ? result : defaultValue;
}

std::string CRegistryKey::ReadString(const std::string& name, const std::string& defaultValue) const
{
    const std::uint32_t type = GetValueType(name);
    // A missing value has type REG_NONE and so ends here too.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return defaultValue;
    const auto value = SettingsStore::QueryValue(m_rootKey, m_subKey, name);
    if (!value || value->data.size() > kStringBufferBytes)
        return defaultValue;
    const auto& data = value->data;
    // The text stops at the first zero byte, or takes all the data when there is none.
    const auto end = std::find(data.begin(), data.end(), 0);
    return std::string(data.begin(), end);
}

} // namespace korvane
