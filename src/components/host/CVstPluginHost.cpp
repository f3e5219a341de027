/*
 * Carries traffic both ways between the host and a VST 2 plug-in. Load opens the library, lets its
 * entry build a record, checks that record and brings the plug-in to a running state; from then on
 * Dispatch hands opcodes to it. In the other direction HostAudioMaster gives the fixed answers
 * itself and leaves the rest to Answer, on the wrapper it finds through the record. MIDI and
 * display requests go on to Ask, which calls Deliver on the spot or records them in m_calls for
 * later.
 */
#include "components/host/CVstPluginHost.h"

#include "components/host/CInstVstPlugin.h"
#include "runtime/EngineLock.h"

#include <cstring>

namespace korvane {

namespace {

constexpr int kOpeningBlockSize = 11025;
constexpr double kDefaultSampleRate = 44100.0;
constexpr vst::VstIntPtr kHostVersion = 7;
constexpr vst::VstIntPtr kHostId = 0x616F6678; // 'aofx'
constexpr vst::VstIntPtr kTempoAt = 960000;    // 96 beats per minute times 10000
constexpr vst::VstIntPtr kParameterQuantization = 1001;
constexpr vst::VstIntPtr kVendorVersion = 90;
constexpr vst::VstIntPtr kLanguageEnglish = 1;
constexpr const char* kHostName = "Korvane";
// Texts the plug-in writes into host buffers get this much room.
constexpr std::size_t kTextRoom = 256;

// The wrapper behind a plug-in's record, or null before it is stored there.
CVstPluginHost* WrapperOf(vst::AEffect* effect)
{
    return effect ? static_cast<CVstPluginHost*>(effect->user) : nullptr;
}

} // namespace

// Both separators count, and a name without a dot is kept whole. "/opt/a.b/Echo.v2.so" gives
// "Echo": the dot in the folder name is cut off with the folder before the first dot is looked
// for.
std::string PluginNameFromPath(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    const std::string file = separator == std::string::npos ? path : path.substr(separator + 1);
    return file.substr(0, file.find('.'));
}

CVstPluginHost::CVstPluginHost(CInstVstPlugin* owner)
    : m_pushes(owner ? &owner->GetEnginePushes() : nullptr)
{
    // Without an owner m_calls stays empty and Ask has nothing to record into. Even with one,
    // m_owner stays null here until ReachOwner sets it.
    if (m_pushes)
        m_calls.emplace(*m_pushes, [this](const CPluginThreadCalls::Call& call) { Deliver(call); });
    m_time.sampleRate = kDefaultSampleRate;
    m_time.tempo = 120.0;
    m_time.timeSigNumerator = 4;
    m_time.timeSigDenominator = 4;
    m_time.smpteFrameRate = 1;
}

CVstPluginHost::~CVstPluginHost()
{
    // Nothing the plug-in recorded is delivered once it closes: a delivery under way ends first.
    m_calls.reset();
    if (m_loaded) {
        m_loaded = false;
        // Cleared before the two closing calls, so that whatever the plug-in asks while it is
        // suspended and closed finds no wrapper. After effClose it would be too late, as a plug-in
        // may free its record there.
        m_effect->user = nullptr;
        Dispatch(vst::effMainsChanged, 0, 0);
        Dispatch(vst::effClose);
    }
    Unload();
}

void CVstPluginHost::Unload()
{
    // The record is forgotten before the library closes, because its dispatcher points into the
    // library's code.
    m_loaded = false;
    m_effect = nullptr;
    m_library.Close();
}

int CVstPluginHost::Load(const std::string& path)
{
    Unload();
    if (!m_library.Open(path))
        return kNotLoadable;
    // Either entry name will do; "main" wins when a library exports both.
    auto entry = reinterpret_cast<vst::VstPluginMainProc>(m_library.Symbol("main"));
    if (!entry)
        entry = reinterpret_cast<vst::VstPluginMainProc>(m_library.Symbol("VSTPluginMain"));
    if (!entry) {
        Unload();
        return kNoEntry;
    }
    // The plug-in may call back before this returns. The wrapper is not in the record yet, so only
    // the answers HostAudioMaster gives without one are available to it here.
    vst::AEffect* effect = entry(&HostAudioMaster);
    // A record the host cannot drive safely counts as no plug-in.
    if (!vst::RecordFault(effect).empty()) {
        Unload();
        return kNoPlugin;
    }
    m_effect = effect;
    // Stored before effOpen, so that requests the plug-in makes while it opens, such as the time
    // information or the block size, reach Answer.
    m_effect->user = this;
    Dispatch(vst::effOpen);
    Dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(m_time.sampleRate));
    Dispatch(vst::effSetBlockSize, 0, kOpeningBlockSize);
    Dispatch(vst::effMainsChanged, 0, 1);
    Dispatch(vst::effSetBlockSize, 0, kBlockSize);
    Dispatch(vst::effMainsChanged, 0, 1);

    char name[kTextRoom] = {};
    // An answer of 0 means the plug-in gave no name, and the file name is used. The last byte is
    // set to 0 afterwards, so at most 255 characters are read even if the plug-in filled the
    // buffer.
    const bool named = Dispatch(vst::effGetEffectName, 0, 0, name) != 0;
    name[kTextRoom - 1] = 0;
    m_name = named ? std::string(name) : PluginNameFromPath(path);

    m_synth = (m_effect->flags & vst::effFlagsIsSynth) != 0;
    m_numInputs = m_effect->numInputs;
    m_numOutputs = m_effect->numOutputs;
    // Set last: until then SetSampleRate only stores a rate, without suspending a plug-in that is
    // still being opened.
    m_loaded = true;
    return kLoaded;
}

vst::VstIntPtr CVstPluginHost::Dispatch(std::int32_t opcode, std::int32_t index, vst::VstIntPtr value,
                                        void* pointer, float opt)
{
    // Gives 0 while no record is held, which a caller cannot tell from a plug-in that answers 0.
    return m_effect ? m_effect->dispatcher(m_effect, opcode, index, value, pointer, opt) : 0;
}

bool CVstPluginHost::CanDo(const std::string& text)
{
    // The dispatcher takes a pointer to non-const memory, so the text is copied. The buffer starts
    // zeroed and its last byte is never written, which keeps a text cut at 255 characters
    // terminated.
    char buffer[kTextRoom] = {};
    std::strncpy(buffer, text.c_str(), kTextRoom - 1);
    return Dispatch(vst::effCanDo, 0, 0, buffer) > 0;
}

void CVstPluginHost::SetSampleRate(double rate)
{
    if (rate <= 0.0 || rate == m_time.sampleRate)
        return;
    // Kept even when nothing is loaded, because Load passes this rate to the plug-in it opens.
    m_time.sampleRate = rate;
    if (!m_loaded)
        return;
    Dispatch(vst::effMainsChanged, 0, 0);
    Dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    Dispatch(vst::effMainsChanged, 0, 1);
}

vst::VstIntPtr CVstPluginHost::HostAudioMaster(vst::AEffect* effect, std::int32_t opcode, std::int32_t,
                                               vst::VstIntPtr, void* pointer, float)
{
    // These answers need no wrapper, so they also hold for calls made from the entry, when there
    // may be no record at all.
    switch (opcode) {
    case vst::audioMasterVersion:
        return kHostVersion;
    case vst::audioMasterCurrentId:
        return kHostId;
    case vst::audioMasterTempoAt:
        return kTempoAt;
    case vst::audioMasterGetParameterQuantization:
        return kParameterQuantization;
    case vst::audioMasterGetVendorString:
    case vst::audioMasterGetProductString:
        if (pointer)
            std::memcpy(pointer, kHostName, std::strlen(kHostName) + 1);
        return 0;
    case vst::audioMasterGetVendorVersion:
        return kVendorVersion;
    case vst::audioMasterCanDo: {
        // Only the two texts about sending events and MIDI get 1; a null text or any other gets
        // -1, the "no" of this protocol.
        const char* text = static_cast<const char*>(pointer);
        return text && (std::strcmp(text, "sendVstEvents") == 0 || std::strcmp(text, "sendVstMidiEvent") == 0)
                   ? 1
                   : -1;
    }
    case vst::audioMasterGetLanguage:
        return kLanguageEnglish;
    default:
        break;
    }
    CVstPluginHost* wrapper = WrapperOf(effect);
    return wrapper ? wrapper->Answer(opcode, pointer) : 0;
}

bool CVstPluginHost::Ask(const CPluginThreadCalls::Call& call)
{
    // With the engine lock held by this thread the owner can be called directly. Otherwise the
    // call must not wait for that lock, so it is recorded. A call with no owner to reach counts as
    // handled, not as dropped, and gives true.
    if (EngineLockHeldHere()) {
        Deliver(call);
        return true;
    }
    // What comes before the owner's pins exist, or once it has left, reaches nothing.
    if (!m_calls || !m_owner)
        return true;
    return m_calls->Record(call);
}

void CVstPluginHost::Deliver(const CPluginThreadCalls::Call& call)
{
    // The atomic is read once, so that the pointer tested is the one used even if LeaveOwner runs
    // in between.
    CInstVstPlugin* owner = m_owner;
    if (!owner)
        return;
    // A status byte of 0x93 is split into the message kind 0x90 and the channel number 3.
    if (call.display)
        owner->UpdateDisplay();
    else
        owner->SendMidiFromPlugin(call.status & 0xF0, call.status & 0x0F, call.data1, call.data2);
}

bool CVstPluginHost::SendMidi(const vst::VstEvents* list)
{
    // A null or empty list gives true, and so do entries that are null or not MIDI: only a dropped
    // call turns the result false.
    bool sent = true;
    for (int i = 0; list && i < list->numEvents; ++i) {
        const vst::VstEvent* event = list->events[i];
        if (!event || event->type != vst::kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
        // Ask stands on the left of the && so that the later events are still sent after one was
        // dropped. The data bytes lose their top bit: 0xC8 becomes 0x48.
        sent = Ask({false, static_cast<std::uint8_t>(midi->midiData[0]),
                    static_cast<std::uint8_t>(midi->midiData[1] & 0x7F),
                    static_cast<std::uint8_t>(midi->midiData[2] & 0x7F)}) &&
               sent;
    }
    return sent;
}

vst::VstIntPtr CVstPluginHost::Answer(std::int32_t opcode, void* pointer)
{
    switch (opcode) {
    case vst::audioMasterGetTime:
        // The plug-in gets the address of the member itself, not a copy, so it sees what
        // AdvanceTime and SetSampleRate write there. The address holds only as long as the wrapper
        // lives.
        return reinterpret_cast<vst::VstIntPtr>(&m_time);
    case vst::audioMasterProcessEvents:
        return SendMidi(static_cast<const vst::VstEvents*>(pointer)) ? 1 : 0;
    case vst::audioMasterNeedIdle:
        m_needsIdle = true;
        return 1;
    case vst::audioMasterGetSampleRate:
        // The answer is an integer, so a fraction of the rate is cut off.
        return static_cast<vst::VstIntPtr>(m_time.sampleRate);
    case vst::audioMasterGetBlockSize:
        return kBlockSize;
    case vst::audioMasterUpdateDisplay:
        return Ask({true}) ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace korvane
