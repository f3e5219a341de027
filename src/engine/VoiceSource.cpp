/*
 * Prepares the components fed by a voice source and starts voices on them. CollectVoiceConsumers
 * gathers and compiles what the source's outputs reach; its result is the consumer list that
 * StartVoiceProcess takes to size, register and run a new CSoundProcess.
 */
#include "engine/VoiceSource.h"

#include "engine/CInstPolyToMono.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "model/connectors/OutputConnector.h"

#include <algorithm>

namespace korvane {

std::vector<CInstCustom*> CollectVoiceConsumers(CInstCustom& source, CSynth* synth, int wave)
{
    ComponentList list{&source};
    for (auto& output : source.m_outputs)
        output->L2R_GetCompileInsts(wave, &list);
    // The source was only the seed of the list and must not be compiled as its own consumer.
    list.erase(list.begin());
    CSoundProcess* active = synth ? synth->GetActiveSoundProcess() : nullptr;
    std::uint8_t* block = active ? active->GetDataBlock() : nullptr;
    for (CInstCustom* consumer : std::vector<CInstCustom*>(list))
        consumer->vCompile(wave, block);
    return std::vector<CInstCustom*>(list.begin(), list.end());
}

CSoundProcess* StartVoiceProcess(CInstCustom& source, CSynth* synth, const std::vector<CInstCustom*>& consumers,
                                 std::vector<CSoundProcess*>& processes,
                                 const std::function<void(CSoundProcess&)>& openChannels)
{
    // Checked for every consumer before anything is created, so a refusal leaves nothing to undo.
    for (CInstCustom* consumer : consumers) {
        const auto* section = dynamic_cast<const CInstPolyToMono*>(consumer);
        if (section && !section->HasRoomForProcess())
            return nullptr;
    }
    // The block must suit the most demanding consumer: values 40, 96 and 64 give 96, and no
    // consumers give 0.
    int size = 0;
    for (CInstCustom* consumer : consumers)
        size = std::max(size, consumer->GetVoiceLaneValue(source.NewUniqueId()));
    // Sections that did not fit a data block take no voices.
    CSoundProcess* process = CSoundProcess::TryCreate(synth, size);
    if (!process)
        return nullptr;
    openChannels(*process);
    processes.push_back(process);
    process->AddOwner(&source);
    const int id = source.NewUniqueId();
    // All consumers get their lanes initialised and the process added before the later loop runs
    // any voice code, so none runs while another is still unprepared.
    for (CInstCustom* consumer : consumers) {
        if (synth) {
            for (int lane = 0; lane < CSoundProcess::kChannelCount; ++lane)
                consumer->InitVoiceLane(id, process, lane);
        }
        consumer->AddVoiceProcess(process);
    }
    if (synth) {
        for (CInstCustom* consumer : consumers)
            consumer->RunVoiceCode(source.NewUniqueId(), process);
    }
    return process;
}

} // namespace korvane
