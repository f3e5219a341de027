#pragma once
// CRenderHost: a VST 2 host that renders offline. It loads any i386 VST 2 plug-in library (entry "VSTPluginMain",
// else "main") or takes an entry directly, answers the plug-in's calls as a host does (version 2400, the rate and
// block size, time information with the transport playing from the first block, its wish for MIDI and the
// capabilities it has), sends MIDI events at their sample offsets, feeds an effect's inputs a sine of amplitude 0.25,
// and collects the outputs and the MIDI the plug-in sends back.
#include "platform/SharedLibrary.h"
#include "platform/VstInterface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvane {

struct TimedMidiEvent {
    std::int64_t sample = 0;
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;

    bool operator==(const TimedMidiEvent&) const = default;
};

class CRenderHost {
public:
    static constexpr float kInputAmplitude = 0.25f;
    static constexpr float kInputFrequency = 440.0f;

    CRenderHost(int sampleRate, int blockSize, double tempo);
    ~CRenderHost();
    CRenderHost(const CRenderHost&) = delete;
    CRenderHost& operator=(const CRenderHost&) = delete;

    // False, with the reason in Error(), when the library does not load, has no entry or gives no plug-in, or a
    // record that a host cannot drive (no dispatcher, no process call for its outputs, counts beyond a host's).
    bool Load(const std::string& path);
    bool Attach(vst::VstPluginMainProc entry);
    const std::string& Error() const { return m_error; }

    vst::AEffect* Effect() const { return m_effect; }
    // A dispatcher call as a host makes it.
    vst::VstIntPtr Dispatch(std::int32_t opcode, std::int32_t index = 0, vst::VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f);
    // A text call (names, labels, displays) into a zeroed buffer.
    std::string Text(std::int32_t opcode, std::int32_t index = 0);
    std::string EffectName();
    std::string VendorName();
    std::string ProductName();
    bool IsSynth() const;

    // Switches the plug-in on (effMainsChanged 1), as a host does before it plays or restores a plug-in's state;
    // Render does it when it has not been done.
    void Resume();
    // Each block of output as it is rendered: one vector per output channel, of which the first count frames hold
    // the block.
    using BlockSink = std::function<void(const std::vector<std::vector<float>>& outputs, int count)>;
    // Renders frames samples, sending the events (sorted by sample) at their offsets, and hands each block to the
    // sink as it is made.
    void Render(const std::vector<TimedMidiEvent>& events, std::int64_t frames, const BlockSink& sink);
    // The same, answering all the output channels at once.
    std::vector<std::vector<float>> Render(const std::vector<TimedMidiEvent>& events, std::int64_t frames);
    // The MIDI the plug-in sent, stamped with the block's first sample plus the event's offset.
    const std::vector<TimedMidiEvent>& ReceivedMidi() const { return m_received; }

private:
    static vst::VstIntPtr Master(vst::AEffect* effect, std::int32_t opcode, std::int32_t index, vst::VstIntPtr value,
                                 void* ptr, float opt);
    vst::VstIntPtr Answer(std::int32_t opcode, vst::VstIntPtr value, void* ptr);
    void Close();

    int m_sampleRate;
    int m_blockSize;
    double m_tempo;
    SharedLibrary m_library;
    vst::AEffect* m_effect = nullptr;
    std::string m_error;
    vst::VstTimeInfo m_time{};
    std::int64_t m_position = 0;
    bool m_started = false;
    std::vector<TimedMidiEvent> m_received;
};

} // namespace korvane
