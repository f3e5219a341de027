#include "model/persistence/LoadingArchive.h"

namespace korvane {

LoadingArchive::LoadingArchive(CMemFile* stream)
{
    stream->SeekToBegin();
    if (SchematicArchive::IsZip(stream, true))
        m_zip.emplace(stream, true, true);
    else
        m_plain.emplace(stream, CArchive::load);
}

} // namespace korvane
