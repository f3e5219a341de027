/*
 * Registers one component as its synth's DirectSound output and converts its first two channel
 * buffers to interleaved 16-bit samples on request. The synth's m_pDirectSoundOut names the
 * current component: the constructor and AttachLinks claim it, while DetachLinks and LeaveEngine
 * give it up only if it is still this one. Choosing a device marks it in the list and then starts
 * the stream. The inputs do not depend on the device, as the constructor tops them up to a stereo
 * pair.
 */
#include "engine/CInstDirectSoundOut.h"

#include "engine/AsioSampleConversion.h"
#include "engine/CDXLMain.h"
#include "engine/CSynth.h"
#include "runtime/EngineLock.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "registry/ConnectionKind.h"

#include <algorithm>

namespace korvane {

namespace {
constexpr int kStereoInputs = 2;
} // namespace

CInstDirectSoundOut::CInstDirectSoundOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                         int y)
    : CDeviceOutputBase(synth, parent, type, x, y, "CInstDirectSoundOut", kInputSlots, kBufferFrames)
{
    m_selectedColour = 0xFF000080;
    m_markerColour = 0xFF8080FF;
    m_showMarker = 0;
    m_itemsLeft = 0;
    UpdateItems();
    if (m_pSynth) {
        CEngineLock lock;
        // A negative index means that no device is in use. Otherwise the device is only marked,
        // since Select would start the stream again.
        const int playing = m_pSynth->GetDirectSoundDevice();
        m_pSynth->m_pDirectSoundOut = this;
        if (playing >= 0)
            SelectQuietly(playing);
    }
    while (GetInputCount() < kStereoInputs) {
        const int i = GetInputCount();
        // The two inputs get positions 3 and 5. The index is read before Add, which raises the
        // count.
        auto input = std::make_unique<InputConnector>(this, 0, 2 * i + 3);
        input->SetType(kKindMono);
        input->m_index = static_cast<std::uint8_t>(i);
        m_inputs.Add(std::move(input));
    }
    for (int j = 0; j < GetOutputCount(); ++j) {
        m_outputs[j]->m_index = static_cast<std::uint8_t>(j);
        m_outputs[j]->m_x = static_cast<std::uint8_t>(static_cast<int>(m_width));
    }
}

CInstDirectSoundOut::~CInstDirectSoundOut()
{
    LeaveEngineOnce();
}

void CInstDirectSoundOut::LeaveEngine()
{
    // Held through the base class's LeaveEngine as well, so the pointer and the base state change
    // under one lock.
    CEngineLock lock;
    if (m_pSynth && m_pSynth->m_pDirectSoundOut == this)
        m_pSynth->m_pDirectSoundOut = nullptr;
    CDeviceOutputBase::LeaveEngine();
}

std::string CInstDirectSoundOut::GetDisplayName()
{
    return "Direct Sound Out";
}

std::string CInstDirectSoundOut::GetDescription()
{
    return "Allows you to send mono data to an output on a DirectSound device connected to your PC.\r\n"
           "Click to select the device you want to use";
}

void CInstDirectSoundOut::Initialise()
{
    if (m_pSynth)
        L2R_ReLink(NewUniqueId(), 0);
}

void CInstDirectSoundOut::DetachLinks()
{
    // A component that has been replaced must not stop the stream its successor is using.
    if (m_pSynth && m_pSynth->m_pDirectSoundOut == this) {
        m_pSynth->StopDirectSound(false);
        m_pSynth->m_pDirectSoundOut = nullptr;
        m_pSynth->UpdateCpuLoad(0.0f, 0.0f);
        m_pSynth->SetDeviceSampleRate();
    }
    CDeviceOutputBase::DetachLinks();
}

void CInstDirectSoundOut::AttachLinks()
{
    CDeviceOutputBase::AttachLinks();
    if (!m_pSynth)
        return;
    m_pSynth->m_pDirectSoundOut = this;
    // The stream starts only if a device was chosen; the refresh and the sample rate update are
    // done either way.
    if (m_pSynth->HasDirectSoundDevice())
        m_pSynth->StartDirectSound();
    m_pSynth->Refresh(true, false, false);
    m_pSynth->SetDeviceSampleRate();
}

void CInstDirectSoundOut::Select(int i)
{
    if (i < 0 || i >= GetItemCount())
        return;
    CListSelectorBase::Select(i);
    if (!m_pSynth)
        return;
    m_pSynth->StartDirectSound();
    m_pSynth->Refresh(true, false, false);
    m_pSynth->SetDeviceSampleRate();
}

void CInstDirectSoundOut::Deselect(int i)
{
    if (i < 0 || i >= GetItemCount())
        return;
    if (m_pSynth) {
        // The stream is stopped while the device is still marked; the list drops the selection
        // last.
        m_pSynth->StopDirectSound(false);
        m_pSynth->UpdateCpuLoad(0.0f, 0.0f);
        m_pSynth->SetDeviceSampleRate();
    }
    CListSelectorBase::Deselect(i);
}

void CInstDirectSoundOut::UpdateItems()
{
    // Old entries are dropped before the query, so none of them can outlast it.
    m_items.clear();
    CDXLMain::ListOutputDevices(m_items);
}

int CInstDirectSoundOut::GetHeight()
{
    // Two inputs need 2 * 2 + 3 = 7, so the component is at least 7 high even with a short list.
    return std::max(CListSelectorBase::GetHeight(), 2 * GetInputCount() + 3);
}

void CInstDirectSoundOut::Compile(int id)
{
    CompileInto(id, true);
}

void CInstDirectSoundOut::FillOutputBlock(int count, std::int16_t* out)
{
    if (!m_compiled) {
        // A negative count becomes 0; otherwise the end pointer would lie before the start.
        std::fill(out, out + std::max(count, 0), std::int16_t{0});
        return;
    }
    const float* left = GetChannelBuffer(0);
    const float* right = GetChannelBuffer(1);
    // count is taken as even, two values per frame: 1024 values are 512 frames, and frame 3 goes
    // to out[6] and out[7]. Each piece is read from the start of the same two buffers.
    RenderInPieces(count / 2, kStereoInputs, [&](int done, int frames) {
        for (int i = 0; i < frames; ++i) {
            out[2 * (done + i)] = FloatToInt16(left[i]);
            out[2 * (done + i) + 1] = FloatToInt16(right[i]);
        }
    });
}

} // namespace korvane
