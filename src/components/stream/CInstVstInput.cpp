#include "components/stream/CInstVstInput.h"

#include "engine/CSynth.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace korvane {

namespace {
int AddressValue(const void* address)
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(address));
}
} // namespace

CInstVstInput::CInstVstInput(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y), m_pSynth(GetSynth())
{
    if (m_pSynth)
        m_pSynth->AddVstInput(this);
    std::fill(m_buffer, m_buffer + kBufferSize, 0.0f);
    // The read mask covers the whole buffer, so a piece of any length the copy takes plays back in order.
    char text[256];
    std::snprintf(text, sizeof text,
                  "mov eax,%d;mov eax,[eax];and eax,%d;shl eax,2;add eax,%d;fld [eax];fstp out0[0];"
                  "mov eax,%d;inc [eax];",
                  AddressValue(&m_readPosition), kBufferSize - 1, AddressValue(m_buffer), AddressValue(&m_readPosition));
    m_text = text;
    Assemble();
}

CInstVstInput::~CInstVstInput()
{
    if (m_pSynth)
        m_pSynth->RemoveVstInput(this);
}

void CInstVstInput::SetHostInput(const float* source, int count)
{
    const int copied = std::clamp(count, 0, kBufferSize);
    std::memcpy(m_buffer, source, sizeof(float) * static_cast<std::size_t>(copied));
    m_readPosition = 0;
}

} // namespace korvane
