/*
 * Plays the host's side of VST 2: it loads a plug-in library, creates the plug-in and renders
 * audio through it block by block. Load finds the entry function and Attach turns it into an
 * opened plug-in; rendering and the name calls need that to have succeeded. Each block gives the
 * plug-in the time, the MIDI events due and a sine on its inputs, then hands the outputs to a
 * sink. Calls from the plug-in arrive in Master, which finds the host object and lets it answer.
 * m_position runs on across render calls and dates the MIDI the plug-in sends back.
 */
#include "vst/CRenderHost.h"

#include "platform/VstRecordCheck.h"
#include "vst/VstEventBlock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvane {

namespace {

// The host whose plug-in is being created: its record does not point back to the host yet.
thread_local CRenderHost* t_creating = nullptr;

constexpr const char* kHostCapabilities[] = {"sendVstEvents",     "sendVstMidiEvent",   "sendVstTimeInfo",
                                             "receiveVstEvents",  "receiveVstMidiEvent", "sizeWindow"};

} // namespace

CRenderHost::CRenderHost(int sampleRate, int blockSize, double tempo)
    : m_sampleRate(sampleRate), m_blockSize(blockSize), m_tempo(tempo)
{
}

// The plug-in is closed here, in the body, because the members are destroyed afterwards, m_library
// among them, and the plug-in's code lives in that library.
CRenderHost::~CRenderHost()
{
    Close();
}

void CRenderHost::Close()
{
    if (!m_effect)
        return;
    if (m_started)
        Dispatch(vst::effMainsChanged, 0, 0);
    // The plug-in frees itself on effClose, so the pointer is dropped right after it and a second
    // Close finds nothing to do.
    Dispatch(vst::effClose);
    m_effect = nullptr;
}

bool CRenderHost::Load(const std::string& path)
{
    if (!m_library.Open(path)) {
        m_error = "cannot load " + path + ": " + m_library.Error();
        return false;
    }
    auto entry = reinterpret_cast<vst::VstPluginMainProc>(m_library.Symbol("VSTPluginMain"));
    // Older VST 2 plug-ins export their entry under this name.
    if (!entry)
        entry = reinterpret_cast<vst::VstPluginMainProc>(m_library.Symbol("main"));
    if (!entry) {
        m_error = path + " has neither \"VSTPluginMain\" nor \"main\"";
        return false;
    }
    return Attach(entry);
}

bool CRenderHost::Attach(vst::VstPluginMainProc entry)
{
    Close();
    // The plug-in may call Master from inside its entry, before there is a record to carry the
    // host pointer; t_creating lets those calls find this host.
    t_creating = this;
    m_effect = entry(&Master);
    t_creating = nullptr;
    if (const std::string fault = vst::RecordFault(m_effect); !fault.empty()) {
        // Cleared so that neither Close nor the destructor dispatches through a record that failed
        // the check.
        m_effect = nullptr;
        m_error = "the plug-in's entry gave no plug-in a host can drive: " + fault;
        return false;
    }
    // Must come before effOpen: t_creating is null again, so from here on the plug-in's calls
    // reach this host only through the user field.
    m_effect->user = this;
    Dispatch(vst::effOpen);
    // Rate and block size are given while the plug-in is still switched off; Resume turns it on at
    // the first render.
    Dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(m_sampleRate));
    Dispatch(vst::effSetBlockSize, 0, m_blockSize);
    return true;
}

// Needs an attached plug-in, since m_effect is used without a test.
vst::VstIntPtr CRenderHost::Dispatch(std::int32_t opcode, std::int32_t index, vst::VstIntPtr value, void* ptr,
                                     float opt)
{
    return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
}

std::string CRenderHost::Text(std::int32_t opcode, std::int32_t index)
{
    // Zeroed, so a plug-in that ignores the opcode yields an empty string. The size leaves room
    // for one that writes past the short lengths VST 2 allows, and the last byte is set to zero
    // afterwards in case the text fills the buffer.
    char text[256] = {};
    Dispatch(opcode, index, 0, text);
    text[sizeof text - 1] = 0;
    return text;
}

std::string CRenderHost::EffectName()
{
    return Text(vst::effGetEffectName);
}

std::string CRenderHost::VendorName()
{
    return Text(vst::effGetVendorString);
}

std::string CRenderHost::ProductName()
{
    return Text(vst::effGetProductString);
}

bool CRenderHost::IsSynth() const
{
    return m_effect && (m_effect->flags & vst::effFlagsIsSynth);
}

vst::VstIntPtr CRenderHost::Master(vst::AEffect* effect, std::int32_t opcode, std::int32_t, vst::VstIntPtr value,
                                   void* ptr, float)
{
    CRenderHost* host = effect && effect->user ? static_cast<CRenderHost*>(effect->user) : t_creating;
    // Answered even when no host is found, because a plug-in's entry commonly asks for the version
    // first and gives up on 0.
    if (opcode == vst::audioMasterVersion)
        return vst::kVstVersion;
    return host ? host->Answer(opcode, value, ptr) : 0;
}

vst::VstIntPtr CRenderHost::Answer(std::int32_t opcode, vst::VstIntPtr, void* ptr)
{
    switch (opcode) {
    case vst::audioMasterGetSampleRate:
        return m_sampleRate;
    case vst::audioMasterGetBlockSize:
        return m_blockSize;
    case vst::audioMasterWantMidi:
        return 1;
    case vst::audioMasterGetTime:
        // The plug-in receives a pointer to the host's own record, which Render rewrites before
        // each block.
        return reinterpret_cast<vst::VstIntPtr>(&m_time);
    case vst::audioMasterCanDo: {
        const std::string text = ptr ? static_cast<const char*>(ptr) : "";
        return std::find(std::begin(kHostCapabilities), std::end(kHostCapabilities), text) !=
                       std::end(kHostCapabilities)
                   ? 1
                   : -1;
    }
    case vst::audioMasterProcessEvents: {
        const auto* list = static_cast<const vst::VstEvents*>(ptr);
        for (int i = 0; list && i < list->numEvents; ++i) {
            const vst::VstEvent* event = list->events[i];
            if (!event || event->type != vst::kVstMidiType)
                continue;
            const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
            // Offsets count from the start of the current block, and m_position moves on only
            // after the block is done. An event at offset 10 in a block starting at 1024 is
            // therefore stored at 1034.
            m_received.push_back({m_position + midi->deltaFrames, static_cast<std::uint8_t>(midi->midiData[0]),
                                  static_cast<std::uint8_t>(midi->midiData[1]),
                                  static_cast<std::uint8_t>(midi->midiData[2])});
        }
        return 1;
    }
    default:
        return 0;
    }
}

void CRenderHost::Resume()
{
    if (m_started)
        return;
    // The value 1 switches the plug-in on, and Close sends 0 to switch it off.
    Dispatch(vst::effMainsChanged, 0, 1);
    m_started = true;
}

std::vector<std::vector<float>> CRenderHost::Render(const std::vector<TimedMidiEvent>& events, std::int64_t frames)
{
    // The full length is allocated at once; the sink below copies each block to its place, and for
    // a shorter last block just the valid samples.
    std::vector<std::vector<float>> outputs(static_cast<std::size_t>(std::max(m_effect->numOutputs, 0)),
                                            std::vector<float>(static_cast<std::size_t>(frames)));
    std::int64_t done = 0;
    Render(events, frames, [&](const std::vector<std::vector<float>>& blocks, int count) {
        for (std::size_t c = 0; c < outputs.size(); ++c)
            std::copy_n(blocks[c].begin(), count, outputs[c].begin() + done);
        done += count;
    });
    return outputs;
}

void CRenderHost::Render(const std::vector<TimedMidiEvent>& events, std::int64_t frames, const BlockSink& sink)
{
    const int inputCount = std::max(m_effect->numInputs, 0);
    const int outputCount = std::max(m_effect->numOutputs, 0);
    std::vector<std::vector<float>> inputBlocks(static_cast<std::size_t>(inputCount),
                                                std::vector<float>(static_cast<std::size_t>(m_blockSize)));
    std::vector<std::vector<float>> outputBlocks(static_cast<std::size_t>(outputCount),
                                                 std::vector<float>(static_cast<std::size_t>(m_blockSize)));
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    // The pointers stay good for the whole render because the blocks are not resized after this.
    for (auto& block : inputBlocks)
        inputPointers.push_back(block.data());
    for (auto& block : outputBlocks)
        outputPointers.push_back(block.data());
    Resume();
    // A record without outputs may give no process call; its blocks still take the events.
    const vst::AEffectProcessProc process = vst::ProcessCall(*m_effect);
    // Moves forward only, so the events must be sorted by sample: a late one in front would hold
    // back all those behind it.
    auto next = events.begin();
    vst::VstEventBlock block;
    std::vector<vst::VstMidiEvent> pending;
    for (std::int64_t done = 0; done < frames; done += m_blockSize) {
        // The last block may be shorter: 1000 frames in blocks of 512 give 512 and 488. The block
        // size must be above zero for the loop to advance.
        const int count = static_cast<int>(std::min<std::int64_t>(m_blockSize, frames - done));
        m_time.samplePos = static_cast<double>(m_position);
        m_time.sampleRate = m_sampleRate;
        m_time.tempo = m_tempo;
        // Samples to seconds to quarter notes: 48000 samples at 48000 Hz and tempo 120 are 1
        // second, so 2 quarter notes.
        m_time.ppqPos = static_cast<double>(m_position) / m_sampleRate * m_tempo / 60.0;
        m_time.timeSigNumerator = 4;
        m_time.timeSigDenominator = 4;
        // The changed flag is set in the first block of each render. CPluginEffect takes a new
        // play state only when it sees that flag.
        m_time.flags = vst::kVstTransportPlaying | vst::kVstTempoValid | vst::kVstPpqPosValid |
                       vst::kVstTimeSigValid | (done == 0 ? vst::kVstTransportChanged : 0);
        pending.clear();
        // Event times count from the start of this render, not from m_position. With blocks of
        // 512, an event at 600 waits for the second block and gets offset 88; a negative time is
        // raised to 0.
        while (next != events.end() && next->sample < done + count) {
            pending.push_back(vst::MakeMidiEvent(next->status, next->data1, next->data2,
                                                 static_cast<int>(std::max<std::int64_t>(next->sample - done, 0))));
            ++next;
        }
        block.Assign(pending);
        // Sent even when the list is empty: CPluginEffect passes its waiting MIDI to the host in
        // processEvents, so each block gives it the chance.
        Dispatch(vst::effProcessEvents, 0, 0, block.Get());
        for (int c = 0; c < inputCount; ++c) {
            for (int i = 0; i < count; ++i) {
                // The time comes from m_position, so the sine continues without a jump from block
                // to block and from one render to the next.
                const double t = static_cast<double>(m_position + i) / m_sampleRate;
                inputBlocks[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = static_cast<float>(
                    kInputAmplitude * std::sin(2.0 * std::numbers::pi * kInputFrequency * t));
            }
        }
        // The accumulating process call adds to what the buffers hold, so the previous block must
        // be wiped. A record without a process call then yields silence.
        for (auto& out : outputBlocks)
            std::fill(out.begin(), out.end(), 0.0f);
        if (process)
            process(m_effect, inputPointers.data(), outputPointers.data(), count);
        // The same buffers serve the next block, so the sink must take what it needs during the
        // call, and only the first count samples of each output.
        sink(outputBlocks, count);
        m_position += count;
    }
}

} // namespace korvane
