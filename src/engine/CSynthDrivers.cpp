// The engine's sound-card driver operations: which driver plays (none, DirectSound or ASIO), opened on the device
// selected in the schematic's device components. The driver is started and stopped under the engine lock and inside
// a device-change scope, so that a render waiting for the lock gives up instead of holding up the driver's stop.
#include "engine/AsioHost.h"
#include "engine/CDXLMain.h"
#include "engine/CSoundCardOutput.h"
#include "engine/CSynth.h"
#include "engine/NoDeviceMode.h"
#include "runtime/EngineLock.h"
#include "platform/MessageBox.h"

#include <cstdio>

namespace korvane {

// Switches playback between DirectSound and ASIO, with ActiveDriver recording which one runs. Each
// start first stops whatever is playing, and ActiveDriver names the new driver only once it has
// opened, so a failed start leaves None. The block callbacks read ActiveDriver and the two active
// ASIO pointers to choose between rendering and silence. The remaining functions answer queries
// about the selected device or the running driver.
std::atomic<bool> NoDeviceMode = false;

namespace {
constexpr int kAsioChannelsAsked = 32;
constexpr int kDirectSoundRate = 44100;
} // namespace

void CSynth::StartDirectSound()
{
    if (IsPluginOnlyMode() || NoDeviceMode || !HasDirectSoundDevice())
        return;
    // With no driver active, GetPlayingOutput returns null, so this reaches only the plug-in
    // compile, and only in PluginMode.
    if (ActiveDriver == SoundDriver::None)
        Recompile(true);
    // StopAsio takes its own scope and lock, so it runs before this function takes them.
    if (ActiveDriver == SoundDriver::Asio)
        StopAsio(true);
    CDeviceChangeScope change;
    CEngineLock lock;
    // A running DirectSound is closed and reopened, which makes a repeated call pick up a newly
    // selected device.
    if (ActiveDriver == SoundDriver::DirectSound) {
        CDXLMain::StopDirectSound();
        ActiveDriver = SoundDriver::None;
    }
    if (ActiveDriver == SoundDriver::None && CDXLMain::InitDirectSound(GetDirectSoundDevice()))
        ActiveDriver = SoundDriver::DirectSound;
}

void CSynth::StopDirectSound(bool tellComponent)
{
    if (IsPluginOnlyMode() || ActiveDriver != SoundDriver::DirectSound)
        return;
    CDeviceChangeScope change;
    CEngineLock lock;
    CDXLMain::StopDirectSound();
    ActiveDriver = SoundDriver::None;
    if (tellComponent && m_pDirectSoundOut)
        m_pDirectSoundOut->StopOutput();
}

void CSynth::StartAsio(bool preferInput)
{
    if (IsPluginOnlyMode() || NoDeviceMode || !m_pAsioOut)
        return;
    if (ActiveDriver == SoundDriver::None)
        Recompile(true);
    CDeviceChangeScope change;
    CEngineLock lock;
    if (ActiveDriver == SoundDriver::DirectSound) {
        CDXLMain::StopDirectSound();
        ActiveDriver = SoundDriver::None;
        if (m_pDirectSoundOut)
            m_pDirectSoundOut->StopOutput();
    }
    if (ActiveDriver == SoundDriver::Asio) {
        // Clearing the pointers before the stop makes AsioBufferSwitch write zeros instead of
        // reaching the components.
        ActiveAsioIn = nullptr;
        ActiveAsioOut = nullptr;
        AsioStop();
        ActiveDriver = SoundDriver::None;
    }
    if (ActiveDriver != SoundDriver::None)
        return;
    // An ASIO In without a selection leaves the choice to ASIO Out.
    const bool fromInput = preferInput && m_pAsioIn && m_pAsioIn->HasDeviceSelected();
    const int driver = fromInput ? m_pAsioIn->GetSelectedDevice() : m_pAsioOut->GetSelectedDevice();
    // A negative index means no selection. The previous driver has already been stopped by now, so
    // playback stays off.
    if (driver < 0)
        return;
    // Set before the start. Until ActiveDriver becomes Asio, a block callback still writes
    // silence.
    ActiveAsioIn = m_pAsioIn;
    ActiveAsioOut = m_pAsioOut;
    if (!AsioStart(driver, kAsioChannelsAsked, kAsioChannelsAsked, nullptr)) {
        ActiveAsioIn = nullptr;
        ActiveAsioOut = nullptr;
        return;
    }
    ActiveDriver = SoundDriver::Asio;
    // The component on the other side receives the opened index: with preferInput, In on device 2
    // and Out on 0, StartOutput gets 2.
    if (preferInput)
        m_pAsioOut->StartOutput(driver);
    else if (m_pAsioIn)
        m_pAsioIn->StartInput(driver);
}

void CSynth::StopAsio(bool tellComponents)
{
    if (IsPluginOnlyMode() || ActiveDriver != SoundDriver::Asio)
        return;
    CDeviceChangeScope change;
    CEngineLock lock;
    ActiveAsioIn = nullptr;
    ActiveAsioOut = nullptr;
    AsioStop();
    ActiveDriver = SoundDriver::None;
    if (!tellComponents)
        return;
    if (m_pAsioIn)
        m_pAsioIn->StopOutput();
    if (m_pAsioOut)
        m_pAsioOut->StopOutput();
}

void CSynth::SetDeviceSampleRate()
{
    // The cast drops any fraction of the ASIO rate. Without ASIO, even with no driver running, the
    // rate is 44100.
    if (ActiveDriver == SoundDriver::Asio)
        SetSampleRate(static_cast<int>(AsioGetSampleRate()));
    else
        SetSampleRate(kDirectSoundRate);
}

// Only reports the rate; the engine's own sample rate is left unchanged.
void CSynth::AllSampleRateChanged(double rate)
{
    char text[96];
    std::snprintf(text, sizeof text, "CSynth::AllSampleRateChanged> sampleRate=%f", rate);
    ShowMessage(text);
}

bool CSynth::HasDirectSoundDevice() const
{
    // Index 0 is a valid device; -1 stands for a missing component.
    return GetDirectSoundDevice() >= 0;
}

int CSynth::GetDirectSoundDevice() const
{
    return m_pDirectSoundOut ? m_pDirectSoundOut->GetSelectedDevice() : -1;
}

bool CSynth::HasAsioDevice() const
{
    return GetAsioDevice() >= 0;
}

int CSynth::GetAsioDevice() const
{
    // Out's selection wins, and In's counts only when Out has none: Out -1 and In 3 give 3.
    if (m_pAsioOut && m_pAsioOut->GetSelectedDevice() >= 0)
        return m_pAsioOut->GetSelectedDevice();
    return m_pAsioIn ? m_pAsioIn->GetSelectedDevice() : -1;
}

int CSynth::GetAsioBufferSize() const
{
    // The driver is queried only while ASIO plays; otherwise the result is 0, as in the three
    // getters below.
    return ActiveDriver == SoundDriver::Asio ? AsioGetBufferSize() : 0;
}

int CSynth::GetAsioMinSize() const
{
    return ActiveDriver == SoundDriver::Asio ? AsioGetMinBufferSize() : 0;
}

int CSynth::GetAsioMaxSize() const
{
    return ActiveDriver == SoundDriver::Asio ? AsioGetMaxBufferSize() : 0;
}

int CSynth::GetAsioGranularity() const
{
    return ActiveDriver == SoundDriver::Asio ? AsioGetBufferGranularity() : 0;
}

} // namespace korvane
