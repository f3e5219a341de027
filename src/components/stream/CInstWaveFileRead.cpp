/*
 * Loads audio into two fixed arrays and plays them in a loop with generated code that holds the
 * addresses of this object's arrays and position. LoadFile and LoadData both fill the arrays and
 * zero what remains, so the loop can run over the full length whatever was loaded. Since the
 * addresses never change, loading needs no new assembly.
 */
#include "components/stream/CInstWaveFileRead.h"

#include "components/data/DataPins.h"
#include "components/data/WaveDecoding.h"
#include "platform/Archive.h"
#include "runtime/AddressText.h"

#include <algorithm>
#include <vector>

namespace korvane {

using streamtext::AddressText;

CInstWaveFileRead::CInstWaveFileRead(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y)
{
    m_text = ProgramText();
    Assemble();
}

CInstWaveFileRead::~CInstWaveFileRead() = default;

std::string CInstWaveFileRead::ProgramText() const
{
    const std::string position = "mov eax," + AddressText(&m_position) + ";\r\n";
    // The mask wraps the position and the shift makes it a byte offset: position 65537 gives frame
    // 1, offset 4. The offset is pushed because eax is reused for each channel's address. The
    // stored position itself is never wrapped; the mask keeps the index in range even after the
    // integer overflows.
    return position + "mov eax,[eax];\r\nand eax,65535;\r\nshl eax,2;\r\npush eax;\r\nadd eax," + AddressText(m_left) +
           ";\r\nfld [eax];\r\nfstp out0[0];\r\npop eax;\r\npush eax;\r\nadd eax," + AddressText(m_right) +
           ";\r\nfld [eax];\r\nfstp out1[0];\r\npop eax;\r\n" + position + "inc [eax];\r\n";
}

std::string CInstWaveFileRead::GetDisplayName()
{
    return "Wave File";
}

std::string CInstWaveFileRead::GetDescription()
{
    return "";
}

void CInstWaveFileRead::L2R_TriggerId(int /*wave*/, int connector)
{
    if (ConnectorIndex(connector) == 0)
        LoadFile();
}

void CInstWaveFileRead::LoadFile()
{
    m_reader = std::make_unique<CRiffWaveFile>();
    const std::string path = datapins::PullString(*this, 0);
    if (m_reader->Open(path, CRiffWaveFile::kModeRead) != CRiffWaveFile::kOk)
        return;
    m_path = path;
    const WaveFormat& format = *m_reader->GetFormat();
    m_samplesPerSec = static_cast<int>(format.samplesPerSec);
    m_channels = format.channels;
    m_dataSize = m_reader->GetSize();
    // A frame is two 16-bit samples, 4 bytes: 400000 bytes make 100000 frames, cut to 65536.
    const int frames = static_cast<int>(std::min<std::uint32_t>(m_dataSize / 4, kMaxFrames));
    std::vector<std::uint8_t> data(static_cast<std::size_t>(frames) * 4);
    std::uint32_t got = 0;
    if (m_reader->ResetFile() != CRiffWaveFile::kOk ||
        m_reader->Read(data.data(), static_cast<std::uint32_t>(data.size()), &got) != CRiffWaveFile::kOk)
        got = 0;
    // Frames the file did not deliver stay silent.
    std::fill(std::begin(m_left), std::end(m_left), 0.0f);
    std::fill(std::begin(m_right), std::end(m_right), 0.0f);
    // The division drops an incomplete last frame: 10 bytes give 2 frames.
    for (std::uint32_t i = 0; i < got / 4; ++i) {
        m_left[i] = wavedata::Sample16(&data[4 * i]);
        m_right[i] = wavedata::Sample16(&data[4 * i + 2]);
    }
    // The count decides how much SaveData writes, not the loop length; a short file is followed by
    // silence until the position wraps.
    m_frameCount = frames;
}

void CInstWaveFileRead::SaveData(CArchive& ar)
{
    ar << static_cast<std::int32_t>(m_frameCount);
    for (int i = 0; i < m_frameCount; ++i)
        ar << m_left[i] << m_right[i];
}

void CInstWaveFileRead::LoadData(CArchive& ar, int /*version*/)
{
    const std::int32_t count = ar.ReadInt();
    if (count < 0)
        CArchive::ThrowFormatError("Wave File: negative stored frame count");
    // Each stored frame is two 32-bit floats, hence 8 bytes.
    datapins::CheckStoredCount(ar, count, 8, "Wave File");
    // More frames than the channels hold are read and left out, so the record after them stays in step.
    for (std::int32_t i = 0; i < count; ++i) {
        const float left = ar.ReadFloat();
        const float right = ar.ReadFloat();
        if (i < kMaxFrames) {
            m_left[i] = left;
            m_right[i] = right;
        }
    }
    // The count is limited before the fills, which start at that index: a stored 70000 becomes
    // 65536 and leaves nothing to clear, while a smaller count wipes the rest of an earlier load.
    m_frameCount = std::min<std::int32_t>(count, kMaxFrames);
    std::fill(m_left + m_frameCount, std::end(m_left), 0.0f);
    std::fill(m_right + m_frameCount, std::end(m_right), 0.0f);
}

} // namespace korvane
