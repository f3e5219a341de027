/*
 * Builds the assembler text of a program that stores stream values into a wave, and keeps the wave
 * it writes to up to date. The constructor makes the text once, around the addresses of fields
 * inside m_wave; FetchMemory later changes what those fields hold, so a new wave needs no new
 * text. One stereo flag selects the text and the argument given to m_wave.Take, and the two must
 * agree.
 */
#include "components/stream/WaveWriters.h"

#include "runtime/AddressText.h"
#include "registry/ConnectionKind.h"

namespace korvane {

using streamtext::AddressText;

std::string WaveWriteText(const CWaveAccess& wave, bool stereo)
{
    const std::string samples = AddressText(&wave.m_pSamples);
    std::string text = "float waveindex=0;\r\nfloat protected=0;\r\nfloat zero=0;\r\n";
    text += stereo ? "movaps xmm0,in2;\r\nmovaps out0,xmm0;\r\nmovaps xmm1,in3;\r\nmovaps out1,xmm1;\r\n"
                   : "movaps xmm0,in2;\r\nmovaps out0,xmm0;\r\n";
    // The text carries the address of the pointer field, hence the two loads: the address first,
    // then the pointer it holds now. Without a wave it jumps to "end", which must stay ahead of
    // the pops because both registers are already pushed.
    text += "push eax;\r\npush ebx;\r\nmov eax," + samples + ";\r\nmov eax,[eax];\r\ncmp eax,0;\r\njz end;";
    // Clamping at zero makes an index of -3 write to sample 0. Only lane 0 is converted.
    text += "movaps xmm0,in1;\r\nmaxps xmm0,zero;\r\nmovaps protected,xmm0;\r\nfld protected[0];\r\n"
            "fistp waveindex[0];\r\n";
    // An index beyond the wave writes nothing; so does one too large for an integer (it converts to a negative).
    text += "mov eax,waveindex[0];\r\ncmp eax,0;\r\njl end;mov ebx,eax;\r\nmov eax," +
            AddressText(&wave.m_lastIndex) + ";\r\nmov eax,[eax];\r\ncmp ebx,eax;\r\njg end;";
    // Turns the index into a byte offset: 4 bytes for a mono sample, 8 for a stereo frame, so
    // index 5 gives 20 or 40.
    text += std::string("mov eax,waveindex[0];\r\n") + (stereo ? "shl eax,3;\r\n" : "shl eax,2;\r\n") +
            "mov ebx,eax;\r\nmov eax," + samples + ";\r\nmov eax,[eax];\r\nadd eax,ebx;\r\n";
    text += stereo ? "fld in2[0];\r\nfstp [eax];\r\nadd eax,4;\r\nfld in3[0];\r\nfstp [eax];\r\n"
                   : "fld in2[0];\r\nfstp [eax];\r\n";
    return text + "end:\r\npop ebx;\r\npop eax;\r\n";
}

CInstWaveWrite::CInstWaveWrite(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstWaveWrite(synth, parent, type, x, y, false)
{
}

CInstWaveWrite::CInstWaveWrite(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                               bool stereo)
    : CWaveComponent(synth, parent, type, x, y), m_stereo(stereo)
{
    // The text points into this object's own m_wave, so it serves this instance only.
    m_text = WaveWriteText(m_wave, stereo);
    Assemble();
}

std::string CInstWaveWrite::GetDisplayName()
{
    return "Wave Write";
}

std::string CInstWaveWrite::GetDescription()
{
    return "Writes a value to memory in a specified location";
}

void CInstWaveWrite::Initialise()
{
    // Starts at 1 because input 0 is the memory, which L2R_ReLink leaves alone as well.
    for (int input = 1; input < GetInputCount(); ++input)
        L2R_ReLink(NewUniqueId(), input);
    FetchMemory();
}

void CInstWaveWrite::L2R_ReLink(int wave, int connector)
{
    const int input = ConnectorIndex(connector);
    if (input > 0)
        AskInputForKind(wave, input, kKindMono);
}

void CInstWaveWrite::L2R_TriggerId(int /*wave*/, int connector)
{
    if (ConnectorIndex(connector) == 0)
        FetchMemory();
}

void CInstWaveWrite::OnRefresh()
{
    Initialise();
}

void CInstWaveWrite::FetchMemory()
{
    m_wave.Take(PullWave(), m_stereo ? 2 : 1);
}

CInstWaveWriteStereo::CInstWaveWriteStereo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                           int y)
    : CInstWaveWrite(synth, parent, type, x, y, true)
{
}

} // namespace korvane
