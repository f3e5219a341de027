#include "model/values/MemBuffer.h"

#include "model/CInstCustom.h"

namespace korvane {

void CMemBufferReader::ForgetWave(MemBuffer*) {}
void CMemBufferReader::OnMemReleased(MemBuffer*) {}
void CMemBufferReader::DetachData(MemBuffer*) {}

void MemBuffer::AddReader(CInstCustom* reader)
{
    m_readers.push_back(reader);
}

void MemBuffer::DetachDataReaders()
{
    for (CInstCustom* reader : m_readers) {
        if (!reader || !reader->GetTypeRecord())
            continue;
        auto* memReader = dynamic_cast<CMemBufferReader*>(reader);
        if (!memReader)
            continue;
        switch (reader->GetTypeId()) {
        case 342: // Wave Read
        case 349: // Wave Read, second variant
        case 363: // Wave Array Mono Read
            memReader->ForgetWave(this);
            break;
        case 362: // Mem to MemArray
            memReader->OnMemReleased(this);
            break;
        case 608: // Wave Table Read
            memReader->DetachData(this);
            break;
        default:
            break;
        }
    }
    std::vector<CInstCustom*>().swap(m_readers);
}

} // namespace korvane
