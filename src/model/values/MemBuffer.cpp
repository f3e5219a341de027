/*
 * Keeps buffers and their readers in step: holding a buffer joins its list, dropping it leaves the
 * list, and a buffer going away tells those still on it.
 */
#include "model/values/MemBuffer.h"

#include <algorithm>

namespace korvane {

void MemBuffer::AddReader(CMemBufferReader* reader)
{
    if (reader && std::find(m_readers.begin(), m_readers.end(), reader) == m_readers.end())
        m_readers.push_back(reader);
}

void MemBuffer::RemoveReader(CMemBufferReader* reader)
{
    std::erase(m_readers, reader);
}

void MemBuffer::DetachDataReaders()
{
    // A reader may leave or join lists while it is told, this one included.
    std::vector<CMemBufferReader*> readers;
    // With the list moved out first, a RemoveReader made from OnMemReleased works on the emptied
    // member and cannot upset the loop.
    readers.swap(m_readers);
    for (CMemBufferReader* reader : readers)
        reader->OnMemReleased(this);
}

void HeldMemBuffer::Hold(MemBuffer* buffer)
{
    // Holding the same buffer again would otherwise move the reader to the end of the list.
    if (buffer == m_pBuffer)
        return;
    Drop();
    m_pBuffer = buffer;
    if (m_pBuffer)
        m_pBuffer->AddReader(m_pReader);
}

void HeldMemBuffer::Drop()
{
    if (m_pBuffer)
        m_pBuffer->RemoveReader(m_pReader);
    m_pBuffer = nullptr;
}

} // namespace korvane
