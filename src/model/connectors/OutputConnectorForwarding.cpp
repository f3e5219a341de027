// The plain traffic of an output connector: pulls handed to the owner with this output's index, and pushes
// delivered over every link in link order. Without an owner a pull answers its empty value.
#include "engine/BindingContext.h"
#include "model/CInstCustom.h"
#include "model/links/CLink.h"
#include "model/connectors/OutputConnector.h"
#include "model/connectors/OutputValueSlot.h"

namespace korvane {

template <typename Visit>
void OutputConnector::ForEachLink(Visit&& visit)
{
    // PushLinks() is evaluated once, before the first visit. Each pointer is dereferenced
    // unchecked, so the list must hold no null.
    for (CLink* link : PushLinks())
        visit(*link);
}

// ---- Pulls handed to the owner ----

void OutputConnector::R2L_AllocateOffsets(int wave, int* offset)
{
    // Float, Int and Boolean outputs have a cell of their own, so their place in the layout is
    // settled here and the owner is not asked.
    if (IsValueKind()) {
        OutputValueSlot& slot = GetValueSlot();
        // An output can be asked through several links in one wave. Without this return the second
        // request would move the slot to a new offset and take another 16 bytes.
        if (wave == slot.m_lastAllocationWave)
            return;
        slot.m_lastAllocationWave = wave;
        // The slot takes the running offset before that is moved on: with *offset at 32 the slot
        // starts at 32 and the next one at 48.
        slot.m_dataOffset = *offset;
        *offset += 16;
    } else if (m_pOwner) {
        m_pOwner->R2L_AllocateOffsets(wave, offset, Connector());
    }
}

void OutputConnector::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position)
{
    // Value kinds are forwarded too, since their slot needs no code from this method.
    if (m_pOwner)
        m_pOwner->R2L_Compile(wave, target, stage, buffer, position, Connector());
}

// Lists a value output in the context's m_dataOutputs, where R2L_InitDataAt binds it to a process
// at once. The wave counts as handled even when context is null.
void OutputConnector::R2L_InitData(int wave, BindingContext* context)
{
    if (IsValueKind()) {
        OutputValueSlot& slot = GetValueSlot();
        if (wave == slot.m_lastInitWave)
            return;
        slot.m_lastInitWave = wave;
        if (context)
            context->m_dataOutputs.push_back(this);
    } else if (m_pOwner) {
        m_pOwner->R2L_InitData(wave, context, Connector());
    }
}

// Binds one lane of a process to this output: registers as a listener, records the address of the
// cell in the process's data block and writes the current value there. R2L_AllocateOffsets has to
// run first, because the address is built from the slot's offset.
void OutputConnector::R2L_InitDataAt(int wave, CSoundProcess* process, int lane)
{
    if (!IsValueKind()) {
        if (m_pOwner)
            m_pOwner->R2L_InitDataAt(wave, process, lane, Connector());
        return;
    }
    OutputValueSlot& slot = GetValueSlot();
    // Only the latest wave and lane are remembered, so lanes 0 to 3 of one wave each get through.
    // The process is not compared: a call that differs from the one before only in its process
    // returns here.
    if (wave == slot.m_lastInitWave && lane == slot.m_lastLane)
        return;
    slot.m_lastInitWave = wave;
    slot.m_lastLane = lane;
    if (!process)
        return;
    // Runs once per binding, and LeaveSoundProcesses takes the registration back once per binding
    // as well.
    process->AddListener(this);
    // A lane is one 4-byte float inside the 16-byte slot: with the slot at offset 32, lane 2 lies
    // at byte 40 of the block.
    auto* address = reinterpret_cast<float*>(process->GetDataBlock() + lane * 4 + slot.m_dataOffset);
    // The slot owns the binding, through which WriteBindings later refreshes the cell. The first
    // value, written right after this, comes from GetFloat for all three value kinds, so Int and
    // Boolean outputs are stored as floats too.
    slot.m_bindings.push_back(std::make_unique<FloatBinding>(address, process, lane));
    *address = GetFloat(wave);
}

int OutputConnector::R2L_GetOffset()
{
    // The answer for a value kind is useful only after R2L_AllocateOffsets has placed the slot;
    // until then it is 0. A summing junction reads this offset to know which cell to add.
    if (IsValueKind())
        return GetValueSlot().m_dataOffset;
    return m_pOwner ? m_pOwner->R2L_GetOffset(Connector()) : 0;
}

graphics::RectF* OutputConnector::R2L_GetArea(int wave)
{
    // The owner's pointer is passed on as it is, without a copy. Null also stands for a missing
    // owner, so a caller has to check before use; the other pulls that return a pointer work the
    // same way.
    return m_pOwner ? m_pOwner->R2L_GetArea(wave, Connector()) : nullptr;
}

Colour OutputConnector::R2L_GetColor(int wave)
{
    // A missing owner answers 0, which the caller cannot tell from an owner that answered colour
    // 0.
    return m_pOwner ? m_pOwner->R2L_GetColor(wave, Connector()) : 0;
}

PointArray* OutputConnector::R2L_GetPointArray(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetPointArray(wave, Connector()) : nullptr;
}

graphics::StringFormat* OutputConnector::R2L_GetStringFormat(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetStringFormat(wave, Connector()) : nullptr;
}

CKVBitmap* OutputConnector::R2L_GetKVBitmap(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetKVBitmap(wave, Connector()) : nullptr;
}

CInstCustom* OutputConnector::R2L_GetInstCustom(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetInstCustom(wave, Connector()) : nullptr;
}

CFloatBuffer* OutputConnector::R2L_GetGraph(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetGraph(wave, Connector()) : nullptr;
}

CCode* OutputConnector::R2L_GetCode(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetCode(wave, Connector()) : nullptr;
}

BitmapArrayValue* OutputConnector::R2L_GetBitmapArray(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetBitmapArray(wave, Connector()) : nullptr;
}

graphics::Bitmap* OutputConnector::R2L_GetBitmap(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetBitmap(wave, Connector()) : nullptr;
}

StringArrayValue* OutputConnector::R2L_GetStringArray(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetStringArray(wave, Connector()) : nullptr;
}

IntArrayValue* OutputConnector::R2L_GetIntArray(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetIntArray(wave, Connector()) : nullptr;
}

MemBuffer* OutputConnector::R2L_GetMem(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetMem(wave, Connector()) : nullptr;
}

MemArrayValue* OutputConnector::R2L_GetMemArray(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetMemArray(wave, Connector()) : nullptr;
}

FloatArrayValue* OutputConnector::R2L_GetFloatArray(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetFloatArray(wave, Connector()) : nullptr;
}

CDatabase* OutputConnector::R2L_GetDataBase(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetDataBase(wave, Connector()) : nullptr;
}

float* OutputConnector::R2L_GetColourMatrix(int wave)
{
    // The answer is a bare float pointer without an element count, so the caller has to know how
    // many values it may read.
    return m_pOwner ? m_pOwner->R2L_GetColourMatrix(wave, Connector()) : nullptr;
}

graphics::Font* OutputConnector::R2L_GetFont(int wave, float scale)
{
    return m_pOwner ? m_pOwner->R2L_GetFont(wave, scale, Connector()) : nullptr;
}

graphics::Pen* OutputConnector::R2L_GetPen(int wave, float scale)
{
    return m_pOwner ? m_pOwner->R2L_GetPen(wave, scale, Connector()) : nullptr;
}

VstParameterInfo* OutputConnector::R2L_GetVstParamInfo(int wave, int parameter)
{
    return m_pOwner ? m_pOwner->R2L_GetVstParamInfo(wave, parameter, Connector()) : nullptr;
}

int OutputConnector::R2L_GetCodeSize(int wave, int stage)
{
    // Without an owner the size is 0, which agrees with R2L_Compile: that then appends nothing.
    return m_pOwner ? m_pOwner->R2L_GetCodeSize(wave, stage, Connector()) : 0;
}

void OutputConnector::R2L_Invalidate(int wave)
{
    if (m_pOwner)
        m_pOwner->R2L_Invalidate(wave, Connector());
}

void OutputConnector::R2L_InvalidateArea(int wave, graphics::Region* region)
{
    if (m_pOwner)
        m_pOwner->R2L_InvalidateArea(wave, region, Connector());
}

void OutputConnector::R2L_PresetChange(float value, CInstCustom* component)
{
    if (m_pOwner)
        m_pOwner->R2L_PresetChange(value, component, Connector());
}

void OutputConnector::R2L_GetHostedPlugins(int wave, ComponentList* list)
{
    if (m_pOwner)
        m_pOwner->R2L_GetHostedPlugins(wave, list, Connector());
}

void OutputConnector::R2L_SetCapture(int wave, CLink* link)
{
    // CLink::R2L_SetCapture passes itself as link, so the owner can tell which of the output's
    // links asked. The release carries only the wave and the output.
    if (m_pOwner)
        m_pOwner->R2L_SetCapture(wave, link, Connector());
}

void OutputConnector::R2L_ReleaseCapture(int wave)
{
    if (m_pOwner)
        m_pOwner->R2L_ReleaseCapture(wave, Connector());
}

bool OutputConnector::R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height)
{
    // Without an owner the && stops before the call, so x, y, width and height keep whatever the
    // caller had in them.
    return m_pOwner && m_pOwner->R2L_GetWndArea(wave, x, y, width, height, Connector());
}

graphics::RectF* OutputConnector::R2L_GetViewArea(int wave)
{
    return m_pOwner ? m_pOwner->R2L_GetViewArea(wave, Connector()) : nullptr;
}

void OutputConnector::R2L_BusGetNames(int wave, CStringArray* names)
{
    if (m_pOwner)
        m_pOwner->R2L_BusGetNames(wave, names, Connector());
}

bool OutputConnector::R2L_GetVstCanDo(int wave, std::string capability)
{
    // The string is this method's own copy and is not read again, so it can be moved on. The bus
    // pulls treat their bus name the same way.
    return m_pOwner && m_pOwner->R2L_GetVstCanDo(wave, std::move(capability), Connector());
}

void OutputConnector::R2L_BusAllocateOffsets(std::string bus, int wave, int* offset)
{
    // There is no value slot and no wave check on the bus path, so repeated requests in one wave
    // reach the owner each time.
    if (m_pOwner)
        m_pOwner->R2L_BusAllocateOffsets(std::move(bus), wave, offset, Connector());
}

void OutputConnector::R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                                     int* position)
{
    if (m_pOwner)
        m_pOwner->R2L_BusCompile(std::move(bus), wave, target, stage, buffer, position, Connector());
}

void OutputConnector::R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane)
{
    if (m_pOwner)
        m_pOwner->R2L_BusInitData(std::move(bus), wave, process, lane, Connector());
}

void OutputConnector::R2L_InitSound(std::string bus, int wave, BindingContext* context)
{
    if (m_pOwner)
        m_pOwner->R2L_InitSound(std::move(bus), wave, context, Connector());
}

int OutputConnector::R2L_BusGetOffset(std::string bus)
{
    // Offset 0 is the cell that unlinked inputs read, so a missing owner leads the reader to
    // silence and not to another output's data.
    return m_pOwner ? m_pOwner->R2L_BusGetOffset(std::move(bus), Connector()) : 0;
}

float OutputConnector::R2L_BusGetFloat(std::string bus, int wave)
{
    return m_pOwner ? m_pOwner->R2L_BusGetFloat(std::move(bus), wave, Connector()) : 0.0f;
}

int OutputConnector::R2L_BusGetInt(std::string bus, int wave)
{
    return m_pOwner ? m_pOwner->R2L_BusGetInt(std::move(bus), wave, Connector()) : 0;
}

std::string OutputConnector::R2L_BusGetString(std::string bus, int wave)
{
    // An empty string can mean a missing owner or an owner that answered nothing; the caller
    // cannot tell them apart.
    return m_pOwner ? m_pOwner->R2L_BusGetString(std::move(bus), wave, Connector()) : std::string();
}

graphics::RectF* OutputConnector::R2L_BusGetArea(std::string bus, int wave)
{
    return m_pOwner ? m_pOwner->R2L_BusGetArea(std::move(bus), wave, Connector()) : nullptr;
}

Colour OutputConnector::R2L_BusGetColor(std::string bus, int wave)
{
    return m_pOwner ? m_pOwner->R2L_BusGetColor(std::move(bus), wave, Connector()) : 0;
}

CFloatBuffer* OutputConnector::R2L_BusGetGraph(std::string bus, int wave)
{
    return m_pOwner ? m_pOwner->R2L_BusGetGraph(std::move(bus), wave, Connector()) : nullptr;
}

FloatArrayValue* OutputConnector::R2L_BusGetFloatArray(std::string bus, int wave)
{
    return m_pOwner ? m_pOwner->R2L_BusGetFloatArray(std::move(bus), wave, Connector()) : nullptr;
}

StringArrayValue* OutputConnector::R2L_BusGetStringArray(std::string bus, int wave)
{
    return m_pOwner ? m_pOwner->R2L_BusGetStringArray(std::move(bus), wave, Connector()) : nullptr;
}

float* OutputConnector::R2L_BusGetColourMatrix(std::string bus, int wave)
{
    return m_pOwner ? m_pOwner->R2L_BusGetColourMatrix(std::move(bus), wave, Connector()) : nullptr;
}

graphics::Pen* OutputConnector::R2L_BusGetPen(std::string bus, int wave, float scale)
{
    return m_pOwner ? m_pOwner->R2L_BusGetPen(std::move(bus), wave, scale, Connector()) : nullptr;
}

void OutputConnector::R2L_BusSetInOutType(std::string bus, int wave, int kind)
{
    if (m_pOwner)
        m_pOwner->R2L_BusSetInOutType(std::move(bus), wave, kind, Connector());
}

// ---- Pushes over every link ----

void OutputConnector::L2R_SetNProgs(int count)
{
    // A push does not consult m_pOwner, so it also works for an output without an owner. Capturing
    // by reference is enough because the lambda runs only during this call.
    ForEachLink([&](CLink& link) { link.L2R_SetNProgs(count); });
}

void OutputConnector::L2R_SetCurrentProg(int program, int force)
{
    ForEachLink([&](CLink& link) { link.L2R_SetCurrentProg(program, force); });
}

void OutputConnector::L2R_PresetSection(CPresetSection* section)
{
    // The links get the same section pointer in turn, so what one receiver changes in the section
    // is there for the next.
    ForEachLink([&](CLink& link) { link.L2R_PresetSection(section); });
}

void OutputConnector::L2R_SaveCurrentProg()
{
    ForEachLink([&](CLink& link) { link.L2R_SaveCurrentProg(); });
}

void OutputConnector::L2R_SetLock(int value)
{
    ForEachLink([&](CLink& link) { link.L2R_SetLock(value); });
}

void OutputConnector::L2R_SetVstParameter(int wave, int parameter, float value)
{
    ForEachLink([&](CLink& link) { link.L2R_SetVstParameter(wave, parameter, value); });
}

void OutputConnector::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                               void* drawContext, graphics::RectF* area)
{
    // The links share one graphics object, origin and scale, so drawing state that one receiver
    // leaves changed is what the next one finds.
    ForEachLink([&](CLink& link) { link.L2R_Draw(wave, graphics, originX, originY, scale, drawContext, area); });
}

void OutputConnector::L2R_GetGuiInsts(int wave, ComponentList* list)
{
    // The same list goes to each link in turn and gathers the results of all branches; duplicates
    // are not removed here.
    ForEachLink([&](CLink& link) { link.L2R_GetGuiInsts(wave, list); });
}

void OutputConnector::L2R_GetPresetInsts(ComponentList* list)
{
    ForEachLink([&](CLink& link) { link.L2R_GetPresetInsts(list); });
}

void OutputConnector::L2R_GetWirelessOuts(int wave, ComponentList* list)
{
    ForEachLink([&](CLink& link) { link.L2R_GetWirelessOuts(wave, list); });
}

void OutputConnector::L2R_ViewAreaChanged(int wave)
{
    ForEachLink([&](CLink& link) { link.L2R_ViewAreaChanged(wave); });
}

void OutputConnector::L2R_MidiEvent(int wave, int status, int channel, int data1, int data2)
{
    ForEachLink([&](CLink& link) { link.L2R_MidiEvent(wave, status, channel, data1, data2); });
}

void OutputConnector::L2R_MidiAllNotesOff(int wave)
{
    ForEachLink([&](CLink& link) { link.L2R_MidiAllNotesOff(wave); });
}

void OutputConnector::L2R_PolyDisplayCollect(int wave, ComponentList* list)
{
    ForEachLink([&](CLink& link) { link.L2R_PolyDisplayCollect(wave, list); });
}

void OutputConnector::L2R_PolyDisplayUpdate(int wave, CSoundProcess* process, int lane)
{
    ForEachLink([&](CLink& link) { link.L2R_PolyDisplayUpdate(wave, process, lane); });
}

void OutputConnector::L2R_OffsetChange(int wave)
{
    // The links get the same wave number, which lets a receiver reached through two of them
    // recognise the second call.
    ForEachLink([&](CLink& link) { link.L2R_OffsetChange(wave); });
}

void OutputConnector::L2R_ReLinkStream(int wave)
{
    ForEachLink([&](CLink& link) { link.L2R_ReLinkStream(wave); });
}

void OutputConnector::L2R_ReLink(int wave)
{
    ForEachLink([&](CLink& link) { link.L2R_ReLink(wave); });
}

void OutputConnector::L2R_RecordSet(int wave, CRecordset* records)
{
    ForEachLink([&](CLink& link) { link.L2R_RecordSet(wave, records); });
}

void OutputConnector::L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source)
{
    // Only the push for a new voice names a source component; attack, update and release carry
    // just voice, note and velocity.
    ForEachLink([&](CLink& link) { link.L2R_VoiceNew(wave, voice, note, velocity, source); });
}

void OutputConnector::L2R_VoiceAttack(int wave, int voice, int note, float velocity)
{
    ForEachLink([&](CLink& link) { link.L2R_VoiceAttack(wave, voice, note, velocity); });
}

void OutputConnector::L2R_VoiceUpdate(int wave, int voice, int note, float velocity)
{
    ForEachLink([&](CLink& link) { link.L2R_VoiceUpdate(wave, voice, note, velocity); });
}

void OutputConnector::L2R_VoiceRelease(int wave, int voice, int note, float velocity)
{
    ForEachLink([&](CLink& link) { link.L2R_VoiceRelease(wave, voice, note, velocity); });
}

// Each link receives its own copy of the bus name.
void OutputConnector::L2R_BusTriggerId(std::string bus, int wave)
{
    // Moving the name instead of copying it could leave the links after the first with an
    // unspecified string.
    ForEachLink([&](CLink& link) { link.L2R_BusTriggerId(bus, wave); });
}

void OutputConnector::L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list)
{
    ForEachLink([&](CLink& link) { link.L2R_BusGetCompileInsts(bus, wave, list); });
}

void OutputConnector::L2R_BusReLink(std::string bus, int wave)
{
    ForEachLink([&](CLink& link) { link.L2R_BusReLink(bus, wave); });
}

void OutputConnector::L2R_BusOffsetChange(int wave, std::string bus)
{
    // The wave comes before the name here, the reverse of the other bus pushes.
    ForEachLink([&](CLink& link) { link.L2R_BusOffsetChange(wave, bus); });
}

} // namespace korvane
