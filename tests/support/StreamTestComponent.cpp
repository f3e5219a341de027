/*
 * Puts thin recording layers over the stream and frames bases, so that a test can see which passes
 * reached a component and which did work. The stream overrides compare the wave with the id the
 * base keeps, note the result and then hand the request on to the base. The frames component only
 * logs its call-backs and reserves one slot, and the scope object swaps a process-wide flag.
 */
#include "support/StreamTestComponent.h"

#include "engine/CSynth.h"
#include "registry/ConnectionKind.h"
#include "support/TestComponent.h"

namespace korvane::test {

StreamTestComponent& AddStream(SchematicBuilder& schematic, int inputs, int outputs, const std::string& text)
{
    ComponentTypeRecord* record = schematic.Record(500, std::vector<PinSpec>(static_cast<std::size_t>(inputs), {kKindMono}),
                                                   std::vector<PinSpec>(static_cast<std::size_t>(outputs), {kKindMono}));
    return schematic.Emplace<StreamTestComponent>(record, text);
}

StreamTestComponent::StreamTestComponent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type,
                                         std::string text)
    : CInstDynBase2(synth, parent, type, 0, 0)
{
    // Assemble takes no argument, so the program text has to be in its member first.
    m_text = std::move(text);
    Assemble();
}

void StreamTestComponent::R2L_AllocateOffsets(int wave, int* offset, int connector)
{
    // Compared ahead of the base call, since afterwards the id could already equal the wave and
    // the layout would go uncounted.
    if (wave != m_allocId)
        ++m_layouts;
    CInstDynBase2::R2L_AllocateOffsets(wave, offset, connector);
}

void StreamTestComponent::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                                      int* position, int connector)
{
    // The hook comes before the wave check, so it also sees repeated requests that add nothing to
    // m_compiledStages.
    if (m_onCompile)
        m_onCompile(stage);
    if (wave != m_compileIds.at(static_cast<std::size_t>(stage)))
        m_compiledStages.push_back(stage);
    CInstDynBase2::R2L_Compile(wave, target, stage, buffer, position, connector);
}

void StreamTestComponent::InitLane(int, CSoundProcess*, int lane, int)
{
    m_initLanes.push_back(lane);
}

FramesTestComponent::FramesTestComponent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type)
    : CFramesBase(synth, parent, type, 0, 0)
{
}

void FramesTestComponent::ProcessFrame()
{
    m_frameBases.push_back(FrameDataBase);
}

void FramesTestComponent::AllocateFrameState(int* offset)
{
    // Takes one 16-byte slot: an *offset of 48 is remembered as the state's place and moves on to
    // 64.
    m_stateOffset = *offset;
    *offset += 16;
}

void FramesTestComponent::InitFrameLane(std::uint8_t*, int lane)
{
    m_initLanes.push_back(lane);
}

// The exchange sets the flag and fetches its old value in one step. Nested scopes unwind in order:
// an inner one saves true and puts true back.
PluginModeScope::PluginModeScope() : m_previous(PluginMode.exchange(true)) {}

PluginModeScope::~PluginModeScope()
{
    PluginMode = m_previous;
}

} // namespace korvane::test
