/*
 * Fills and tests directory records; Assign leaves the offset at 0, as it places nothing.
 */
#include "vst/PackageEntry.h"

namespace korvane {

void PackageEntry::Assign(CFile* stream, const std::string& name)
{
    m_pStream = stream;
    m_name = name;
    m_size = static_cast<std::uint32_t>(stream->GetLength());
    m_offset = 0;
}

bool PackageEntry::IsSchematicEntry() const
{
    // The length test comes first, as size() - 4 would wrap around for shorter names.
    return m_name.size() >= 4 && m_name.compare(m_name.size() - 4, 4, ".vst") == 0;
}

} // namespace korvane
