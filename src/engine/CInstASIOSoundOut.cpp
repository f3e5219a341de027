/*
 * Registers one component as its synth's ASIO output, keeps its inputs matched to the channels of
 * the ASIO host, and fills the host's float buffers. The registration is held in two pointers,
 * m_pAsioOut on the synth and the global ActiveAsioOut. Code that clears them first checks that
 * they still point at this object, so a component that has been replaced cannot unhook its
 * successor. When audio is wanted, FillAsioBuffers renders piece by piece into the channel buffers
 * of the base class and copies them out.
 */
#include "engine/CInstASIOSoundOut.h"

#include "engine/AsioHost.h"
#include "engine/AsioPanelButton.h"
#include "engine/CSynth.h"
#include "runtime/EngineLock.h"

#include <algorithm>
#include <cstring>

namespace korvane {

CInstASIOSoundOut::CInstASIOSoundOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CDeviceOutputBase(synth, parent, type, x, y, "CInstASIOSoundOut", kInputSlots, kBufferFrames)
{
    m_selectedColour = 0xFF000080;
    m_markerColour = 0xFF8080FF;
    m_showMarker = 0;
    m_itemsLeft = 0;
    UpdateItems();
    if (m_pSynth) {
        // The lock spans the registration and StartOutput, so code taking the same lock sees
        // either neither or both.
        CEngineLock lock;
        m_pSynth->m_pAsioOut = this;
        if (m_pSynth->HasAsioDevice() && ActiveDriver == SoundDriver::Asio) {
            ActiveAsioOut = this;
            StartOutput(m_pSynth->GetAsioDevice());
        }
    }
    SyncChannelInputs();
    for (int j = 0; j < GetOutputCount(); ++j) {
        m_outputs[j]->m_index = static_cast<std::uint8_t>(j);
        m_outputs[j]->m_x = static_cast<std::uint8_t>(static_cast<int>(m_width));
    }
}

CInstASIOSoundOut::~CInstASIOSoundOut()
{
    // Called here because a virtual call from a base destructor would no longer reach this class's
    // LeaveEngine.
    LeaveEngineOnce();
}

void CInstASIOSoundOut::LeaveEngine()
{
    CEngineLock lock;
    if (m_pSynth && m_pSynth->m_pAsioOut == this)
        m_pSynth->m_pAsioOut = nullptr;
    if (ActiveAsioOut == this)
        ActiveAsioOut = nullptr;
    CDeviceOutputBase::LeaveEngine();
}

std::string CInstASIOSoundOut::GetDisplayName()
{
    return "ASIO Out";
}

std::string CInstASIOSoundOut::GetDescription()
{
    return "Allows you to send mono data to an output on an ASIO device connected to your PC";
}

std::unique_ptr<InputConnector> CInstASIOSoundOut::MakeInput(int index)
{
    // Inputs sit two units apart: index 0 gives 3 and index 1 gives 5, the same spacing GetHeight
    // allows for.
    return std::make_unique<InputConnector>(this, 0, 2 * index + 3);
}

void CInstASIOSoundOut::SyncChannelInputs()
{
    SyncChannelConnectors<InputConnector>(
        m_inputs, m_sparePool, AsioGetOutputCount(), [this](int index) { return MakeInput(index); },
        [](int channel) { return AsioGetOutputChannelName(channel); });
}

bool CInstASIOSoundOut::InputPlays(int i) const
{
    return m_inputs[i]->GetType() != kKindTemplate;
}

void CInstASIOSoundOut::Initialise()
{
    if (GetFirstSelected() >= 0)
        SyncChannelInputs();
    if (m_pSynth)
        L2R_ReLink(NewUniqueId(), 0);
}

void CInstASIOSoundOut::InputLinksChanged(int)
{
    if (GetFirstSelected() >= 0)
        SyncChannelInputs();
}

void CInstASIOSoundOut::DetachLinks()
{
    if (m_pSynth && m_pSynth->m_pAsioOut == this) {
        CAsioInput* input = m_pSynth->m_pAsioIn;
        // Both directions share the host, so it keeps running while an ASIO input component still
        // has a device selected.
        if (!input || !input->HasDeviceSelected())
            m_pSynth->StopAsio(false);
        m_pSynth->m_pAsioOut = nullptr;
        if (ActiveAsioOut == this)
            ActiveAsioOut = nullptr;
        m_pSynth->UpdateCpuLoad(0.0f, 0.0f);
        m_pSynth->SetDeviceSampleRate();
    }
    CDeviceOutputBase::DetachLinks();
}

void CInstASIOSoundOut::AttachLinks()
{
    CDeviceOutputBase::AttachLinks();
    if (!m_pSynth)
        return;
    // Taken without a check, so the component attached last is the registered one.
    m_pSynth->m_pAsioOut = this;
    if (m_pSynth->HasAsioDevice()) {
        m_pSynth->StartAsio(false);
        m_pSynth->SetDeviceSampleRate();
    }
    m_pSynth->Refresh(true, false, false);
}

void CInstASIOSoundOut::OnMouse(MouseMessage& message)
{
    PanelButtonMouse(*this, GetHeight(), message);
}

bool CInstASIOSoundOut::HitTestControl(float x, float y)
{
    return PanelButtonHitTest(*this, GetHeight(), x, y);
}

void CInstASIOSoundOut::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    CListSelectorBase::DrawAlternate(graphics, px, py, zoom);
    if (graphics)
        DrawPanelButton(*graphics, *this, GetHeight(), px, py, zoom);
}

void CInstASIOSoundOut::SaveData(CArchive& ar)
{
    CListSelectorBase::SaveData(ar);
    ar << static_cast<std::int32_t>(GetInputCount());
}

void CInstASIOSoundOut::LoadData(CArchive& ar, int version)
{
    CListSelectorBase::LoadData(ar, version);
    // The loop below only appends: with 2 inputs present and 5 stored it adds 3, and a smaller or
    // negative count changes nothing.
    const int count = std::min<std::int32_t>(ar.ReadInt(), kInputSlots);
    while (GetInputCount() < count)
        AppendChannelConnector<InputConnector>(m_inputs, m_sparePool, [this](int index) { return MakeInput(index); });
}

void CInstASIOSoundOut::Select(int i)
{
    if (i < 0 || i >= GetItemCount())
        return;
    CListSelectorBase::Select(i);
    if (!m_pSynth)
        return;
    m_pSynth->StartAsio(false);
    // Must follow StartAsio, because channel count and names are asked of the host, and precede
    // Refresh, so that the refresh meets the new set of inputs.
    SyncChannelInputs();
    m_pSynth->Refresh(true, false, false);
    m_pSynth->SetDeviceSampleRate();
}

void CInstASIOSoundOut::Deselect(int i)
{
    if (i < 0 || i >= GetItemCount())
        return;
    if (m_pSynth) {
        m_pSynth->StopAsio(true);
        m_pSynth->UpdateCpuLoad(0.0f, 0.0f);
        m_pSynth->SetDeviceSampleRate();
    }
    CListSelectorBase::Deselect(i);
}

void CInstASIOSoundOut::UpdateItems()
{
    AsioListDrivers(m_items);
}

int CInstASIOSoundOut::GetHeight()
{
    // With 10 inputs the pins need 23; a list 12 high gives 14, so the result is 23.
    return std::max(CListSelectorBase::GetHeight() + 2, 2 * GetInputCount() + 3);
}

void CInstASIOSoundOut::StartOutput(int driver)
{
    // SelectQuietly is used because Select would start the host again.
    SelectQuietly(driver);
    SyncChannelInputs();
}

void CInstASIOSoundOut::Compile(int id)
{
    CompileInto(id, true);
}

void CInstASIOSoundOut::FillAsioBuffers(float**, float** outputs, int, int outputCount, int frames, int)
{
    const auto silence = [&](int from) {
        for (int c = from; c < outputCount; ++c)
            std::fill(outputs[c], outputs[c] + frames, 0.0f);
    };
    if ((m_pSynth && m_pSynth->m_closing) || !m_compiled) {
        silence(0);
        return;
    }
    const int channels = std::min(outputCount, kInputSlots);
    // Each piece starts at frame 0 of the channel buffers, so done shifts only the destination:
    // after 256 frames, the next piece lands at outputs[c] + 256.
    RenderInPieces(frames, channels, [&](int done, int count) {
        for (int c = 0; c < channels; ++c)
            std::memcpy(outputs[c] + done, GetChannelBuffer(c), static_cast<std::size_t>(count) * sizeof(float));
    });
    // With 40 host channels this clears 32 to 39; with 2 it does nothing.
    silence(channels);
}

} // namespace korvane
