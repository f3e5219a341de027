/*
 * Feeds driver input into the graph through buffers shared by two sides: CopyInputBlock fills them
 * once per block, and a generated program reads one sample per channel at each frame and moves a
 * common read position on. The program contains the addresses of the buffers and counters, and is
 * rebuilt when the outputs change. A compile then takes it through layout, code and initial
 * values, in that order. Selecting a driver starts it before the outputs are matched to its
 * channels.
 */
#include "engine/CInstASIOIn.h"

#include "assembler/CAssCode.h"
#include "assembler/CCode.h"
#include "assembler/CVar.h"
#include "runtime/AddressText.h"
#include "engine/AsioHost.h"
#include "engine/AsioPanelButton.h"
#include "engine/CCompileTarget.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "engine/DeviceChoice.h"
#include "runtime/EngineLock.h"

#include <algorithm>
#include <cstring>

namespace korvane {

namespace {

constexpr int kInitialOutputs = 2;
constexpr int kCellSize = 16;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

CInstASIOIn::CInstASIOIn(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CListSelectorBase(synth, parent, type, x, y), m_pSynth(GetSynth()),
      m_channelBuffers(kChannels, std::vector<float>(kBufferFrames, 0.0f))
{
    m_showMarker = 0;
    m_selectedColour = 0xFF000080;
    m_markerColour = 0xFF8080FF;
    UpdateItems();
    BuildProgram(kInitialOutputs);
    if (m_pSynth) {
        CEngineLock lock;
        // The synth keeps one ASIO input, so the latest component takes the place. If the ASIO
        // driver is already running, the component joins it at once.
        m_pSynth->m_pAsioIn = this;
        if (m_pSynth->HasAsioDevice() && ActiveDriver == SoundDriver::Asio) {
            ActiveAsioIn = this;
            StartInput(m_pSynth->GetAsioDevice());
        }
    }
}

CInstASIOIn::~CInstASIOIn()
{
    LeaveEngineOnce();
}

void CInstASIOIn::LeaveEngine()
{
    CEngineLock lock;
    // Another component may have registered since, and its entry must stay.
    if (m_pSynth && m_pSynth->m_pAsioIn == this)
        m_pSynth->m_pAsioIn = nullptr;
    if (ActiveAsioIn == this)
        ActiveAsioIn = nullptr;
    CListSelectorBase::LeaveEngine();
}

std::string CInstASIOIn::GetDisplayName()
{
    return "ASIO In";
}

std::string CInstASIOIn::GetDescription()
{
    return "Allows you to use input data from any ASIO device connected to your PC";
}

std::string CInstASIOIn::GetEmptyText()
{
    return "<no devices>";
}

std::unique_ptr<OutputConnector> CInstASIOIn::MakeOutput(int index)
{
    // Outputs sit two units apart, at 3, 5, 7 and so on; GetHeight counts on this spacing.
    return std::make_unique<OutputConnector>(this, static_cast<int>(m_width), 2 * index + 3, kKindMono);
}

void CInstASIOIn::SyncChannelOutputs()
{
    SyncChannelConnectors<OutputConnector>(
        m_outputs, m_sparePool, AsioGetInputCount(), [this](int index) { return MakeOutput(index); },
        [](int channel) { return AsioGetInputChannelName(channel); });
}

void CInstASIOIn::BuildProgram(int k)
{
    using streamtext::AddressText;
    const std::string readPosition = AddressText(&m_readPosition);
    // Loads the read position and turns it into a byte offset: position 10 becomes 40, as a float
    // has 4 bytes.
    std::string text = "mov eax," + readPosition + ";\r\n";
    text += "mov eax,[eax];\r\n";
    text += "shl eax,2;\r\n";
    for (int i = 0; i < k; ++i) {
        // Outputs beyond the buffers read the last channel's buffer, never past the buffers.
        const int channel = std::min(i, kChannels - 1);
        // Saved and restored around each channel, because adding the buffer address destroys the
        // shared offset.
        text += "push eax;\r\n";
        text += "add eax," + AddressText(m_channelBuffers[static_cast<std::size_t>(channel)].data()) + ";\r\n";
        text += "fld [eax];\r\n";
        text += "fstp out" + std::to_string(i) + "[0];\r\n";
        text += "pop eax;\r\n";
    }
    // Advanced after all channels are read, so they deliver the same frame. With a block of 512,
    // position 511 becomes 512, is no longer less than the length and returns to 0.
    text += "mov eax," + readPosition + ";\r\n";
    text += "inc [eax];\r\n";
    text += "mov eax," + AddressText(&m_blockFrames) + ";\r\n";
    text += "push ebx;\r\n";
    text += "mov ebx,[eax];\r\n";
    text += "mov eax," + readPosition + ";\r\n";
    text += "mov eax,[eax];\r\n";
    text += "cmp eax,ebx;\r\n";
    text += "jl end;";
    text += "mov eax," + readPosition + ";\r\n";
    text += "mov [eax],0;\r\n";
    text += "end:";
    text += "pop ebx;\r\n";
    m_text = text;
    // The new code object has no cell offsets from earlier passes, so a layout pass must come
    // before it is compiled.
    CEngineLock lock;
    m_pCode.reset();
    m_pCode = AssembleCode(m_text, this);
}

void CInstASIOIn::Initialise()
{
    // Without a selected driver the present outputs and program stay, including outputs restored
    // by LoadData.
    if (GetFirstSelected() < 0)
        return;
    SyncChannelOutputs();
    BuildProgram(GetOutputCount());
}

void CInstASIOIn::OutputLinksChanged(int)
{
    Initialise();
}

void CInstASIOIn::DetachLinks()
{
    if (m_pSynth && m_pSynth->m_pAsioIn == this) {
        CAsioOutput* output = m_pSynth->m_pAsioOut;
        // ASIO In and ASIO Out share the driver, so it keeps running while the output has a device
        // selected.
        if (!output || !output->HasDeviceSelected())
            m_pSynth->StopAsio(false);
        // Unregistered before the sample rate is set again, so that the synth no longer finds this
        // component.
        m_pSynth->m_pAsioIn = nullptr;
        if (ActiveAsioIn == this)
            ActiveAsioIn = nullptr;
        m_pSynth->SetDeviceSampleRate();
    }
    CListSelectorBase::DetachLinks();
}

void CInstASIOIn::AttachLinks()
{
    CListSelectorBase::AttachLinks();
    if (!m_pSynth)
        return;
    m_pSynth->m_pAsioIn = this;
    if (m_pSynth->HasAsioDevice())
        m_pSynth->StartAsio(false);
    m_pSynth->SetDeviceSampleRate();
}

void CInstASIOIn::OnMouse(MouseMessage& message)
{
    PanelButtonMouse(*this, GetHeight(), message);
}

void CInstASIOIn::ApplyUndoValue(const CStringArray& values)
{
    ApplyDeviceChoice(*this, values);
}

bool CInstASIOIn::HitTestControl(float x, float y)
{
    return PanelButtonHitTest(*this, GetHeight(), x, y);
}

void CInstASIOIn::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    CListSelectorBase::DrawAlternate(graphics, px, py, zoom);
    if (graphics)
        DrawPanelButton(*graphics, *this, GetHeight(), px, py, zoom);
}

void CInstASIOIn::SaveData(CArchive& ar)
{
    CListSelectorBase::SaveData(ar);
    ar << static_cast<std::int32_t>(GetOutputCount());
}

void CInstASIOIn::LoadData(CArchive& ar, int version)
{
    CListSelectorBase::LoadData(ar, version);
    // Capped at the 32 buffers. Outputs are only added: a stored count of 8 with 2 present appends
    // 6, while a smaller count changes nothing.
    const int count = std::min<std::int32_t>(ar.ReadInt(), kChannels);
    if (GetOutputCount() >= count)
        return;
    while (GetOutputCount() < count)
        AppendChannelConnector<OutputConnector>(m_outputs, m_sparePool, [this](int index) { return MakeOutput(index); });
    BuildProgram(GetOutputCount());
}

void CInstASIOIn::R2L_AllocateOffsets(int wave, int* offset, int)
{
    // Several links can lead here in one pass; a second allocation would move cells already handed
    // out.
    if (wave == m_layoutId)
        return;
    m_layoutId = wave;
    m_outOffsets.clear();
    for (int i = 0; i < GetOutputCount(); ++i) {
        if (m_pCode)
            m_pCode->SetVarOffset("out" + std::to_string(i), *offset);
        m_outOffsets.push_back(*offset);
        *offset += kCellSize;
    }
    if (!m_pCode)
        return;
    // Variables follow the output cells. From offset 160, two outputs take 160 and 176, and the
    // first variable gets 192. Names starting with "out" are skipped because their cells were set
    // above.
    for (int v = 0; v < m_pCode->GetVarCount(); ++v) {
        CVar& var = *m_pCode->GetVar(v);
        if (StartsWith(var.GetName(), "in") || StartsWith(var.GetName(), "out"))
            continue;
        var.SetDataOffset(*offset);
        m_pCode->SetVarOffset(var.GetName(), *offset);
        *offset += kCellSize;
    }
}

void CInstASIOIn::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                              int)
{
    // Each stage has its own id because one wave visits all stages. A stage outside 0 to 3 makes
    // at() throw.
    int& compileId = m_compileIds.at(static_cast<std::size_t>(stage));
    if (wave == compileId)
        return;
    compileId = wave;
    // Stage 0 is marked as visited but adds no code.
    if (stage > 0 && m_pCode)
        target->Append(buffer, position, m_pCode->GetStageCode(stage), m_pCode->GetStageLength(stage));
}

void CInstASIOIn::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int)
{
    if (wave == m_initId || !m_pCode)
        return;
    m_initId = wave;
    for (int v = 0; v < m_pCode->GetVarCount(); ++v) {
        const CVar& var = *m_pCode->GetVar(v);
        // Each variable has four 4-byte lanes, so lane 2 is written 8 bytes into its cell. This
        // needs the offsets set by the layout pass.
        if (!StartsWith(var.GetName(), "in"))
            var.WriteInitialValue(process->GetDataBlock() + var.GetDataOffset() + 4 * lane);
    }
}

int CInstASIOIn::R2L_GetOffset(int connector)
{
    const int index = ConnectorIndex(connector);
    // Before the first layout the list is empty, so every request from a connector ends here.
    if (index >= static_cast<int>(m_outOffsets.size()))
        throw CInvalidArgException("ASIO In output " + std::to_string(index) + " has no cell");
    return m_outOffsets[static_cast<std::size_t>(index)];
}

void CInstASIOIn::Select(int i)
{
    if (!m_pSynth || i < 0 || i >= GetItemCount())
        return;
    // The order matters: the choice is stored before the driver starts, the driver's channels
    // determine the outputs, the program is written for those outputs, and the recompile picks it
    // up.
    CListSelectorBase::Select(i);
    m_pSynth->StartAsio(true);
    SyncChannelOutputs();
    BuildProgram(GetOutputCount());
    m_pSynth->Recompile(true);
    m_pSynth->SetDeviceSampleRate();
}

void CInstASIOIn::Deselect(int i)
{
    if (i < 0 || i >= GetItemCount())
        return;
    // Tested before the base class removes the selection, since only the driver in use may be
    // stopped.
    if (m_pSynth && i == GetFirstSelected()) {
        m_pSynth->StopAsio(true);
        m_pSynth->SetDeviceSampleRate();
    }
    CListSelectorBase::Deselect(i);
}

void CInstASIOIn::UpdateItems()
{
    AsioListDrivers(m_items);
}

int CInstASIOIn::GetHeight()
{
    // Leaves room for the last connector: 8 outputs need at least 19, and the eighth sits at 17.
    return std::max(CListSelectorBase::GetHeight() + 2, 2 * GetOutputCount() + 3);
}

void CInstASIOIn::StartInput(int driver)
{
    // Does not go through Select, which would start the driver again and recompile.
    SelectQuietly(driver);
    SyncChannelOutputs();
    BuildProgram(GetOutputCount());
}

void CInstASIOIn::CopyInputBlock(float** inputs, float**, int inputCount, int, int frames, int)
{
    // A block of 40000 frames is cut to 32768, the buffer length. The program wraps at this same
    // value, so it never reads past the copied samples.
    m_blockFrames = std::clamp(frames, 1, kBufferFrames);
    // After a change to shorter blocks the old position may lie outside: 600 with a block of 512
    // restarts at 0. A position still inside is kept.
    if (m_readPosition >= m_blockFrames)
        m_readPosition = 0;
    // Buffers of channels the driver does not supply keep their contents.
    const int channels = std::min(inputCount, kChannels);
    for (int c = 0; c < channels; ++c)
        std::memcpy(m_channelBuffers[static_cast<std::size_t>(c)].data(), inputs[c],
                    static_cast<std::size_t>(m_blockFrames) * sizeof(float));
}

} // namespace korvane
