#pragma once
// Stream components for engine tests: a component whose program is a given text (its pins come from the type
// record), records of the passes that reached it, and a hook that runs inside its compile; a frames component that
// counts its call-backs. PluginModeScope makes the engines built while it lives compile as an exported plug-in's do.
#include "engine/CFramesBase.h"
#include "engine/CInstDynBase2.h"

#include <functional>
#include <string>
#include <vector>

namespace korvane::test {

class StreamTestComponent : public CInstDynBase2 {
public:
    StreamTestComponent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, std::string text);

    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
    void InitLane(int wave, CSoundProcess* process, int lane, int connector) override;

    // Runs at every compile request that reaches the component, before the base does its work.
    std::function<void(int stage)> m_onCompile;
    // Passes that did work: layouts, stage copies (stage numbers in order) and InitLane calls (lanes in order).
    int m_layouts = 0;
    std::vector<int> m_compiledStages;
    std::vector<int> m_initLanes;
};

class SchematicBuilder;

// A stream test component with Mono pins running the text, placed in the builder's root module.
StreamTestComponent& AddStream(SchematicBuilder& schematic, int inputs, int outputs, const std::string& text);

// A frames component: records the data block base and the sample counter cell it saw at every call-back.
class FramesTestComponent : public CFramesBase {
public:
    FramesTestComponent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type);

    void ProcessFrame() override;
    void AllocateFrameState(int* offset) override;
    void InitFrameLane(std::uint8_t* dataBlock, int lane) override;

    std::vector<std::uint8_t*> m_frameBases;
    int m_stateOffset = -1;
    std::vector<int> m_initLanes;
};

// While it lives, PluginMode is set (engines compile their graphs); the previous value comes back afterwards.
class PluginModeScope {
public:
    PluginModeScope();
    ~PluginModeScope();
    PluginModeScope(const PluginModeScope&) = delete;
    PluginModeScope& operator=(const PluginModeScope&) = delete;

private:
    bool m_previous;
};

} // namespace korvane::test
