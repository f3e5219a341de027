// The plain traffic of a link: pulls handed to the start connector, pushes handed to the end connector. A
// message with no connector at the far end answers its empty value.
#include "model/links/CLink.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "runtime/CPushNesting.h"

#include <type_traits>

namespace korvane {

namespace {
// Plain pulls through links nested on this thread.
thread_local int t_pullNesting = 0;

// Holds one level of the thread's pull count for as long as it lives. A pull on another thread has
// its own count and takes nothing from this one.
class PullNestingScope {
public:
    // The test comes before the increment: counts 0 to 999 let a pull in, so 1,000 can be nested,
    // and the next one finds 1,000 and is refused.
    PullNestingScope() : m_entered(t_pullNesting < CLink::kMaxPullNesting)
    {
        if (m_entered)
            ++t_pullNesting;
    }
    ~PullNestingScope()
    {
        // A refused scope gives back nothing, because it took nothing. Without this test, each
        // refusal would lower the count below the number of live scopes and the limit would drift
        // upwards. As a destructor it also runs when an exception leaves the pull.
        if (m_entered)
            --t_pullNesting;
    }
    // A copy would give the same level back a second time.
    PullNestingScope(const PullNestingScope&) = delete;
    PullNestingScope& operator=(const PullNestingScope&) = delete;
    bool Entered() const { return m_entered; }

private:
    // Fixed at construction, since the count alone cannot tell the destructor whether this scope
    // raised it.
    bool m_entered;
};
} // namespace

// The return type is deduced from the body, so this definition has to stay above the methods that
// call it. Result follows the callable: null for a pointer, 0 for a number, false for a bool, a
// default-constructed object otherwise, and nothing for void.
template <typename Ask>
auto CLink::PullFromStart(Ask&& ask)
{
    using Result = std::invoke_result_t<Ask, OutputConnector&>;
    // Tested before a level is taken, so an unconnected link does not use up nesting depth.
    if (!m_pStart)
        return Result();
    // Must be a named local: it lives until the call below has returned, so everything pulled
    // further up the chain on this thread counts as nested inside it.
    PullNestingScope scope;
    // Only the innermost pull is cut off. The pulls around it carry on with the empty value and
    // give their levels back as they return.
    if (!scope.Entered())
        return Result();
    // The callable is run at most once per pull. The bus methods depend on that, as their
    // callables move the name out of the parameter.
    return ask(*m_pStart);
}

// The mirror of PullFromStart, with the same empty answers, but limited by CPushNesting instead of
// the pull count. Pushes therefore use up none of the 1,000 pull levels.
template <typename Deliver>
auto CLink::PushToEnd(Deliver&& deliver)
{
    using Result = std::invoke_result_t<Deliver, InputConnector&>;
    if (!m_pEnd)
        return Result();
    // The object has to stay in scope during the delivery, so that pushes made from within it find
    // this one still open.
    const CPushNesting nesting;
    // A refused push is dropped here: it is neither queued nor repeated, and a void push gives its
    // caller no sign of it.
    if (!nesting.Entered())
        return Result();
    return deliver(*m_pEnd);
}

// ---- Pulls towards the start connector ----

void CLink::R2L_AllocateOffsets(int wave, int* offset)
{
    // Capturing by reference is fine because the callable runs before this method returns. When
    // nothing is asked, *offset keeps the caller's value.
    PullFromStart([&](OutputConnector& start) { start.R2L_AllocateOffsets(wave, offset); });
}

void CLink::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position)
{
    // The link writes no code of its own. When the pull goes nowhere, the buffer and *position
    // stay as they were.
    PullFromStart([&](OutputConnector& start) { start.R2L_Compile(wave, target, stage, buffer, position); });
}

void CLink::R2L_InitData(int wave, BindingContext* context)
{
    PullFromStart([&](OutputConnector& start) { start.R2L_InitData(wave, context); });
}

void CLink::R2L_InitDataAt(int wave, CSoundProcess* process, int lane)
{
    // Takes a process and a lane where R2L_InitData takes a binding context; the bus pair
    // R2L_BusInitData and R2L_InitSound differ in the same way.
    PullFromStart([&](OutputConnector& start) { start.R2L_InitDataAt(wave, process, lane); });
}

int CLink::R2L_GetOffset()
{
    // No wave number travels with this pull, so round a cycle the link has just the nesting limit
    // to stop it. The 0 of an unconnected link looks the same as a real offset of 0.
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetOffset(); });
}

float CLink::R2L_GetFloat(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.GetFloat(wave); });
}

graphics::RectF* CLink::R2L_GetArea(int wave)
{
    // The pointer is handed on as it comes: the link neither copies nor frees the object. Callers
    // must expect null, as with the other pointer pulls below.
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetArea(wave); });
}

Colour CLink::R2L_GetColor(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetColor(wave); });
}

graphics::Pen* CLink::R2L_GetPen(int wave, float scale)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetPen(wave, scale); });
}

PointArray* CLink::R2L_GetPointArray(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetPointArray(wave); });
}

graphics::Font* CLink::R2L_GetFont(int wave, float scale)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetFont(wave, scale); });
}

CKVBitmap* CLink::R2L_GetKVBitmap(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetKVBitmap(wave); });
}

graphics::StringFormat* CLink::R2L_GetStringFormat(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetStringFormat(wave); });
}

CFloatBuffer* CLink::R2L_GetGraph(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetGraph(wave); });
}

CCode* CLink::R2L_GetCode(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetCode(wave); });
}

VstParameterInfo* CLink::R2L_GetVstParamInfo(int wave, int parameter)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetVstParamInfo(wave, parameter); });
}

CInstCustom* CLink::R2L_GetInstCustom(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetInstCustom(wave); });
}

void CLink::R2L_Invalidate(int wave)
{
    // A notice rather than a question: R2L names the direction, towards the start connector, and
    // not that a value comes back.
    PullFromStart([&](OutputConnector& start) { start.R2L_Invalidate(wave); });
}

void CLink::R2L_InvalidateArea(int wave, graphics::Region* region)
{
    PullFromStart([&](OutputConnector& start) { start.R2L_InvalidateArea(wave, region); });
}

void CLink::R2L_GetHostedPlugins(int wave, ComponentList* list)
{
    // The link adds nothing to the list itself, so without a start the list keeps what the caller
    // had in it.
    PullFromStart([&](OutputConnector& start) { start.R2L_GetHostedPlugins(wave, list); });
}

void CLink::R2L_PresetChange(float value, CInstCustom* component)
{
    // Carries no wave number, so a repeat cannot be recognised here; the nesting limit still
    // applies.
    PullFromStart([&](OutputConnector& start) { start.R2L_PresetChange(value, component); });
}

void CLink::R2L_SetInOutType(int wave, int kind)
{
    PullFromStart([&](OutputConnector& start) { start.R2L_SetInOutType(wave, kind); });
}

bool CLink::R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height)
{
    // On false from an unconnected or refused pull the four references are not written, so callers
    // must test the result before they use them.
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetWndArea(wave, x, y, width, height); });
}

BitmapArrayValue* CLink::R2L_GetBitmapArray(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetBitmapArray(wave); });
}

graphics::Bitmap* CLink::R2L_GetBitmap(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetBitmap(wave); });
}

StringArrayValue* CLink::R2L_GetStringArray(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetStringArray(wave); });
}

IntArrayValue* CLink::R2L_GetIntArray(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetIntArray(wave); });
}

MemBuffer* CLink::R2L_GetMem(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetMem(wave); });
}

MemArrayValue* CLink::R2L_GetMemArray(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetMemArray(wave); });
}

FloatArrayValue* CLink::R2L_GetFloatArray(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetFloatArray(wave); });
}

int CLink::R2L_GetCodeSize(int wave, int stage)
{
    // The 0 of an unconnected link means that it contributes no code, which fits R2L_Compile
    // leaving the position alone in that case.
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetCodeSize(wave, stage); });
}

graphics::RectF* CLink::R2L_GetViewArea(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetViewArea(wave); });
}

CDatabase* CLink::R2L_GetDataBase(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetDataBase(wave); });
}

float* CLink::R2L_GetColourMatrix(int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetColourMatrix(wave); });
}

void CLink::R2L_BusGetNames(int wave, CStringArray* names)
{
    PullFromStart([&](OutputConnector& start) { start.R2L_BusGetNames(wave, names); });
}

int CLink::GetSourceType() const
{
    // Reads the connector directly: this method is const and PullFromStart is not. It takes no
    // nesting level, so it still answers when pulls are being refused.
    return m_pStart ? m_pStart->GetType() : 0;
}

std::string CLink::DebugText()
{
    // An empty text can mean no start, a refused pull or an empty answer from the connector.
    return PullFromStart([&](OutputConnector& start) { return start.DebugText(); });
}

void CLink::R2L_BusAllocateOffsets(std::string bus, int wave, int* offset)
{
    // The name arrives by value and is moved on, which saves a copy at each link of a chain. The
    // move sits inside the callable, so it happens only when a connector is really asked.
    PullFromStart([&](OutputConnector& start) { start.R2L_BusAllocateOffsets(std::move(bus), wave, offset); });
}

void CLink::R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                           int* position)
{
    PullFromStart([&](OutputConnector& start) {
        start.R2L_BusCompile(std::move(bus), wave, target, stage, buffer, position);
    });
}

void CLink::R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane)
{
    PullFromStart([&](OutputConnector& start) { start.R2L_BusInitData(std::move(bus), wave, process, lane); });
}

void CLink::R2L_InitSound(std::string bus, int wave, BindingContext* context)
{
    // A bus message despite its name: the bus comes first, as in the methods around it.
    PullFromStart([&](OutputConnector& start) { start.R2L_InitSound(std::move(bus), wave, context); });
}

int CLink::R2L_BusGetOffset(std::string bus)
{
    // Like R2L_GetOffset it has no wave number and answers 0 without a start.
    return PullFromStart([&](OutputConnector& start) { return start.R2L_BusGetOffset(std::move(bus)); });
}

float CLink::R2L_BusGetFloat(std::string bus, int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_BusGetFloat(std::move(bus), wave); });
}

int CLink::R2L_BusGetInt(std::string bus, int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_BusGetInt(std::move(bus), wave); });
}

std::string CLink::R2L_BusGetString(std::string bus, int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_BusGetString(std::move(bus), wave); });
}

graphics::RectF* CLink::R2L_BusGetArea(std::string bus, int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_BusGetArea(std::move(bus), wave); });
}

Colour CLink::R2L_BusGetColor(std::string bus, int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_BusGetColor(std::move(bus), wave); });
}

CFloatBuffer* CLink::R2L_BusGetGraph(std::string bus, int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_BusGetGraph(std::move(bus), wave); });
}

graphics::Pen* CLink::R2L_BusGetPen(std::string bus, int wave, float scale)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_BusGetPen(std::move(bus), wave, scale); });
}

FloatArrayValue* CLink::R2L_BusGetFloatArray(std::string bus, int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_BusGetFloatArray(std::move(bus), wave); });
}

StringArrayValue* CLink::R2L_BusGetStringArray(std::string bus, int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_BusGetStringArray(std::move(bus), wave); });
}

float* CLink::R2L_BusGetColourMatrix(std::string bus, int wave)
{
    return PullFromStart([&](OutputConnector& start) { return start.R2L_BusGetColourMatrix(std::move(bus), wave); });
}

void CLink::R2L_BusSetInOutType(std::string bus, int wave, int kind)
{
    PullFromStart([&](OutputConnector& start) { start.R2L_BusSetInOutType(std::move(bus), wave, kind); });
}

bool CLink::R2L_GetVstCanDo(int wave, std::string capability)
{
    // An unconnected link answers false, so the caller sees the capability as not supported.
    return PullFromStart([&](OutputConnector& start) { return start.R2L_GetVstCanDo(wave, std::move(capability)); });
}

// ---- Pushes towards the end connector ----

void CLink::L2R_MidiEvent(int wave, int status, int channel, int data1, int data2)
{
    // The wave number goes on unchanged. Unlike L2R_TriggerId, the plain pushes do not count its
    // repeats; if links form a cycle, the push nesting limit ends it.
    PushToEnd([&](InputConnector& end) { end.L2R_MidiEvent(wave, status, channel, data1, data2); });
}

void CLink::L2R_MidiAllNotesOff(int wave)
{
    PushToEnd([&](InputConnector& end) { end.L2R_MidiAllNotesOff(wave); });
}

void CLink::L2R_PolyDisplayCollect(int wave, ComponentList* list)
{
    PushToEnd([&](InputConnector& end) { end.L2R_PolyDisplayCollect(wave, list); });
}

void CLink::L2R_PolyDisplayUpdate(int wave, CSoundProcess* process, int lane)
{
    PushToEnd([&](InputConnector& end) { end.L2R_PolyDisplayUpdate(wave, process, lane); });
}

void CLink::L2R_GetGuiInsts(int wave, ComponentList* list)
{
    PushToEnd([&](InputConnector& end) { end.L2R_GetGuiInsts(wave, list); });
}

void CLink::L2R_GetPresetInsts(ComponentList* list)
{
    // Has no wave number, and neither do the program, preset section and lock messages below, so
    // the receiver cannot use one to recognise a message that reaches it twice.
    PushToEnd([&](InputConnector& end) { end.L2R_GetPresetInsts(list); });
}

void CLink::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                     void* drawContext, graphics::RectF* area)
{
    // Drawing runs along the wires too: the graphics object, the context and the area are passed
    // through untouched, and an unconnected link draws nothing.
    PushToEnd([&](InputConnector& end) { end.L2R_Draw(wave, graphics, originX, originY, scale, drawContext, area); });
}

bool CLink::L2R_HitTest(bool operate, int wave, float x, float y)
{
    // False covers both a miss and a link without an end, so a caller can go on to its next link
    // either way.
    return PushToEnd([&](InputConnector& end) { return end.L2R_HitTest(operate, wave, x, y); });
}

int CLink::L2R_GetLinkedType(int wave)
{
    // The 0 for no end is the same value that GetSourceType gives for no start.
    return PushToEnd([&](InputConnector& end) { return end.L2R_GetLinkedType(wave); });
}

void CLink::L2R_SetVstParameter(int wave, int parameter, float value)
{
    PushToEnd([&](InputConnector& end) { end.L2R_SetVstParameter(wave, parameter, value); });
}

void CLink::L2R_SetNProgs(int count)
{
    PushToEnd([&](InputConnector& end) { end.L2R_SetNProgs(count); });
}

void CLink::L2R_SetCurrentProg(int program, int force)
{
    PushToEnd([&](InputConnector& end) { end.L2R_SetCurrentProg(program, force); });
}

void CLink::L2R_PresetSection(CPresetSection* section)
{
    PushToEnd([&](InputConnector& end) { end.L2R_PresetSection(section); });
}

void CLink::L2R_SaveCurrentProg()
{
    PushToEnd([&](InputConnector& end) { end.L2R_SaveCurrentProg(); });
}

void CLink::L2R_SetLock(int value)
{
    PushToEnd([&](InputConnector& end) { end.L2R_SetLock(value); });
}

CParserRule* CLink::L2R_GetRule(int wave)
{
    // Null without an end or past the limit, so callers must test it before use.
    return PushToEnd([&](InputConnector& end) { return end.L2R_GetRule(wave); });
}

void CLink::L2R_ReLinkStream(int wave)
{
    PushToEnd([&](InputConnector& end) { end.L2R_ReLinkStream(wave); });
}

void CLink::L2R_OffsetChange(int wave)
{
    PushToEnd([&](InputConnector& end) { end.L2R_OffsetChange(wave); });
}

void CLink::L2R_ReLink(int wave)
{
    PushToEnd([&](InputConnector& end) { end.L2R_ReLink(wave); });
}

void CLink::L2R_GetWirelessOuts(int wave, ComponentList* list)
{
    PushToEnd([&](InputConnector& end) { end.L2R_GetWirelessOuts(wave, list); });
}

int CLink::L2R_GetMouseCursor(int wave, float x, float y)
{
    return PushToEnd([&](InputConnector& end) { return end.L2R_GetMouseCursor(wave, x, y); });
}

void CLink::L2R_ViewAreaChanged(int wave)
{
    PushToEnd([&](InputConnector& end) { end.L2R_ViewAreaChanged(wave); });
}

void CLink::L2R_RelinkInLinksChanged(int wave)
{
    PushToEnd([&](InputConnector& end) { end.L2R_RelinkInLinksChanged(wave); });
}

void CLink::L2R_RecordSet(int wave, CRecordset* records)
{
    PushToEnd([&](InputConnector& end) { end.L2R_RecordSet(wave, records); });
}

bool CLink::L2R_AmIRunning(int wave)
{
    // A link without an end answers false and so never reports anything as running.
    return PushToEnd([&](InputConnector& end) { return end.L2R_AmIRunning(wave); });
}

void CLink::L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source)
{
    // Of the four voice messages only this one names its source; the later ones identify the voice
    // by number and note alone.
    PushToEnd([&](InputConnector& end) { end.L2R_VoiceNew(wave, voice, note, velocity, source); });
}

void CLink::L2R_VoiceAttack(int wave, int voice, int note, float velocity)
{
    PushToEnd([&](InputConnector& end) { end.L2R_VoiceAttack(wave, voice, note, velocity); });
}

void CLink::L2R_VoiceUpdate(int wave, int voice, int note, float velocity)
{
    PushToEnd([&](InputConnector& end) { end.L2R_VoiceUpdate(wave, voice, note, velocity); });
}

void CLink::L2R_VoiceRelease(int wave, int voice, int note, float velocity)
{
    // Takes the same path as the other voice messages, with no retry: if the nesting limit refuses
    // it, the end connector does not hear of this release through this link.
    PushToEnd([&](InputConnector& end) { end.L2R_VoiceRelease(wave, voice, note, velocity); });
}

void CLink::L2R_BusTriggerId(std::string bus, int wave)
{
    // Leaves m_lastL2RId and m_triggerRepeats alone: the repeats of a bus trigger are not counted
    // and do not set the loop mark.
    PushToEnd([&](InputConnector& end) { end.L2R_BusTriggerId(std::move(bus), wave); });
}

void CLink::L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list)
{
    // Makes no once-per-wave check here, unlike L2R_GetCompileInsts, so a second request with the
    // same wave is passed on again.
    PushToEnd([&](InputConnector& end) { end.L2R_BusGetCompileInsts(std::move(bus), wave, list); });
}

void CLink::L2R_BusReLink(std::string bus, int wave)
{
    PushToEnd([&](InputConnector& end) { end.L2R_BusReLink(std::move(bus), wave); });
}

void CLink::L2R_BusOffsetChange(int wave, std::string bus)
{
    // Takes the wave before the bus, the reverse of the other bus methods, and the connector's
    // method has the same order.
    PushToEnd([&](InputConnector& end) { end.L2R_BusOffsetChange(wave, std::move(bus)); });
}

} // namespace korvane
