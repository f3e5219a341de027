// The pushes a wireless output hands on: what arrives at its input goes out of the output connector of every
// receiver, where that connector's own delivery over its links applies.
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "model/connectors/OutputConnector.h"

namespace korvane {

// Answers connector 0 of the receiver at index. The index is not checked here, so it must be below
// m_receivers.size(). The result can be null, which the loops further down test before they use
// it.
OutputConnector* CInstWirelessOut::ReceiverOutput(std::size_t index)
{
    return m_receivers[index]->GetOutputConnector(0);
}

// The unnamed last int is accepted and dropped, because the connector's own push takes no such
// argument; the forwards below do the same with theirs. A call with wave 3 reaches a receiver's
// connector as L2R_TriggerId(3).
void CInstWirelessOut::L2R_TriggerId(int wave, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_TriggerId(wave); });
}

void CInstWirelessOut::L2R_BusTriggerId(std::string bus, int wave, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_BusTriggerId(bus, wave); });
}

void CInstWirelessOut::L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_MidiEvent(wave, status, channel, data1, data2); });
}

void CInstWirelessOut::L2R_MidiAllNotesOff(int wave, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_MidiAllNotesOff(wave); });
}

// The connectors are handed the same list pointer, so what the branches behind several receivers
// gather meets in the caller's one list.
void CInstWirelessOut::L2R_GetCompileInsts(int wave, ComponentList* list, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_GetCompileInsts(wave, list); });
}

void CInstWirelessOut::L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_BusGetCompileInsts(bus, wave, list); });
}

void CInstWirelessOut::L2R_GetGuiInsts(int wave, ComponentList* list, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_GetGuiInsts(wave, list); });
}

void CInstWirelessOut::L2R_GetPresetInsts(ComponentList* list, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_GetPresetInsts(list); });
}

// Origin, scale and area go on unchanged, so what lies behind the receivers is drawn in the
// coordinates this output was given, with no shift for a receiver's own position.
void CInstWirelessOut::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                                int, void* drawContext, graphics::RectF* area)
{
    ForEachReceiverOutput([&](OutputConnector& output) {
        output.L2R_Draw(wave, graphics, originX, originY, scale, drawContext, area);
    });
}

void CInstWirelessOut::L2R_SetVstParameter(int wave, int parameter, float value, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_SetVstParameter(wave, parameter, value); });
}

void CInstWirelessOut::L2R_SetNProgs(int count, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_SetNProgs(count); });
}

// Here the dropped int sits in the middle, so force moves up one place: L2R_SetCurrentProg(5, 0,
// 1) goes on as L2R_SetCurrentProg(5, 1). Keep this in mind when changing either parameter list,
// as both are plain ints and a mix-up would still compile.
void CInstWirelessOut::L2R_SetCurrentProg(int program, int, int force)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_SetCurrentProg(program, force); });
}

void CInstWirelessOut::L2R_PresetSection(CPresetSection* section, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_PresetSection(section); });
}

void CInstWirelessOut::L2R_SaveCurrentProg(int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_SaveCurrentProg(); });
}

void CInstWirelessOut::L2R_SetLock(int value, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_SetLock(value); });
}

void CInstWirelessOut::L2R_ReLinkStream(int wave, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_ReLinkStream(wave); });
}

void CInstWirelessOut::L2R_OffsetChange(int wave, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_OffsetChange(wave); });
}

void CInstWirelessOut::L2R_BusReLink(std::string bus, int wave, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_BusReLink(bus, wave); });
}

void CInstWirelessOut::L2R_ViewAreaChanged(int wave, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_ViewAreaChanged(wave); });
}

void CInstWirelessOut::L2R_RelinkInLinksChanged(int wave, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_RelinkInLinksChanged(wave); });
}

// The source pointer is passed on as it came, so behind the wireless hop it still names the
// component the caller gave and not this output.
void CInstWirelessOut::L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_VoiceNew(wave, voice, note, velocity, source); });
}

void CInstWirelessOut::L2R_VoiceAttack(int wave, int voice, int note, float velocity, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_VoiceAttack(wave, voice, note, velocity); });
}

void CInstWirelessOut::L2R_VoiceUpdate(int wave, int voice, int note, float velocity, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_VoiceUpdate(wave, voice, note, velocity); });
}

void CInstWirelessOut::L2R_VoiceRelease(int wave, int voice, int note, float velocity, int)
{
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_VoiceRelease(wave, voice, note, velocity); });
}

// ---- Pushes with their own rule ----

void CInstWirelessOut::L2R_MouseMessage(int wave, MouseMessage* message, int)
{
    // Runs from the last receiver to the first. The test comes before the decrement, so the
    // unsigned index stops at 0 instead of wrapping, and an empty list skips the loop.
    for (std::size_t i = m_receivers.size(); i-- > 0;) {
        // The list may shrink while a message is being handled, so the index is tested again. If
        // five receivers drop to two while index 4 is served, indexes 3 and 2 are skipped and the
        // loop goes on with 1.
        if (i >= m_receivers.size())
            continue;
        if (OutputConnector* output = ReceiverOutput(i))
            output->L2R_MouseMessage(wave, message);
    }
}

int CInstWirelessOut::L2R_GetMouseCursor(int wave, int, float x, float y)
{
    // Asks in the same last-to-first order as the mouse messages. The value -1 means "no cursor",
    // also for a receiver without a connector: with answers 2, -1, -1 for indexes 0 to 2, the loop
    // passes 2 and 1 and returns 2.
    for (std::size_t i = m_receivers.size(); i-- > 0;) {
        OutputConnector* output = ReceiverOutput(i);
        const int cursor = output ? output->L2R_GetMouseCursor(wave, x, y) : -1;
        if (cursor != -1)
            return cursor;
    }
    return -1;
}

bool CInstWirelessOut::L2R_HitTest(bool operate, int wave, float x, float y, int)
{
    // Asks from the first receiver on and stops at the first hit, so later receivers do not see
    // the test, nor its operate flag, once one has answered true.
    for (std::size_t i = 0; i < m_receivers.size(); ++i) {
        OutputConnector* output = ReceiverOutput(i);
        if (output && output->L2R_HitTest(operate, wave, x, y))
            return true;
    }
    return false;
}

bool CInstWirelessOut::L2R_AmIRunning(int wave, int)
{
    // One running branch is enough for true; without receivers the answer is false.
    for (std::size_t i = 0; i < m_receivers.size(); ++i) {
        OutputConnector* output = ReceiverOutput(i);
        if (output && output->L2R_AmIRunning(wave))
            return true;
    }
    return false;
}

CParserRule* CInstWirelessOut::L2R_GetRule(int wave, int)
{
    // A rule is a single result that cannot be merged, so the first receiver alone is asked, even
    // when its answer is null and others follow. The empty test must come first, because
    // ReceiverOutput(0) needs an element.
    if (m_receivers.empty())
        return nullptr;
    OutputConnector* output = ReceiverOutput(0);
    return output ? output->L2R_GetRule(wave) : nullptr;
}

} // namespace korvane
