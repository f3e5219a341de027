// The module's pulls and pushes of values, drawing, mouse, presets and voices across its boundary.
#include "model/modules/CInstModuleBoundary.h"

#include "drawing/DrawContext.h"

namespace korvane {

// Finds the same connector as PullThrough but is more forgiving: a negative index gives null here.
// The result is borrowed from the inner component.
InputConnector* CInstModule::StringSource(int connector)
{
    const int i = BoundaryIndex(connector);
    if (i < 0 || i >= m_innerOutputs.GetSize())
        return nullptr;
    CInstAllOut* inner = m_innerOutputs[i];
    return inner ? inner->GetInputConnector(0) : nullptr;
}

// ---- Pulls ----

void CInstModule::R2L_SetCapture(int wave, CLink*, int connector)
{
    // The link argument stops here; the inner connector is told only the wave.
    PullThrough(connector, [&](InputConnector& c) { c.R2L_SetCapture(wave); });
}

void CInstModule::R2L_ReleaseCapture(int wave, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_ReleaseCapture(wave); });
}

float CInstModule::R2L_GetFloat(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetFloat(wave); });
}

int CInstModule::R2L_GetInt(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetInt(wave); });
}

std::string CInstModule::R2L_GetString(int wave, int connector, void*)
{
    // String pulls use StringSource in place of PullThrough, so a negative connector gives an
    // empty string and does not fault.
    InputConnector* source = StringSource(connector);
    return source ? source->R2L_GetString(wave) : std::string();
}

graphics::RectF* CInstModule::R2L_GetArea(int wave, int connector)
{
    // The pointer is handed on exactly as the inner connector returns it. The module makes no copy
    // and takes no ownership, which is true of the other pointer pulls here as well.
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetArea(wave); });
}

Colour CInstModule::R2L_GetColor(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetColor(wave); });
}

graphics::Pen* CInstModule::R2L_GetPen(int wave, float scale, int connector)
{
    // The scale goes through unchanged, since the boundary adds no zoom of its own.
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetPen(wave, scale); });
}

bool CInstModule::R2L_GetBoolean(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetBoolean(wave); });
}

graphics::Font* CInstModule::R2L_GetFont(int wave, float scale, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetFont(wave, scale); });
}

CKVBitmap* CInstModule::R2L_GetKVBitmap(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetKVBitmap(wave); });
}

graphics::StringFormat* CInstModule::R2L_GetStringFormat(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetStringFormat(wave); });
}

CFloatBuffer* CInstModule::R2L_GetGraph(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetGraph(wave); });
}

CInstCustom* CInstModule::R2L_GetInstCustom(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetInstCustom(wave); });
}

void CInstModule::R2L_Invalidate(int wave, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_Invalidate(wave); });
}

void CInstModule::R2L_InvalidateArea(int wave, graphics::Region* region, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_InvalidateArea(wave, region); });
}

void CInstModule::R2L_PresetChange(float value, CInstCustom* component, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_PresetChange(value, component); });
}

bool CInstModule::R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int connector)
{
    // The four references go straight to the inner connector, which fills them in. When there is
    // no connector to ask, this method leaves them as the caller set them, so they mean nothing
    // without a true result.
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetWndArea(wave, x, y, width, height); });
}

BitmapArrayValue* CInstModule::R2L_GetBitmapArray(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetBitmapArray(wave); });
}

graphics::Bitmap* CInstModule::R2L_GetBitmap(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetBitmap(wave); });
}

StringArrayValue* CInstModule::R2L_GetStringArray(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetStringArray(wave); });
}

IntArrayValue* CInstModule::R2L_GetIntArray(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetIntArray(wave); });
}

MemBuffer* CInstModule::R2L_GetMem(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetMem(wave); });
}

MemArrayValue* CInstModule::R2L_GetMemArray(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetMemArray(wave); });
}

graphics::RectF* CInstModule::R2L_GetViewArea(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetViewArea(wave); });
}

CDatabase* CInstModule::R2L_GetDataBase(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetDataBase(wave); });
}

float* CInstModule::R2L_GetColourMatrix(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetColourMatrix(wave); });
}

void CInstModule::R2L_BusGetNames(int wave, CStringArray* names, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_BusGetNames(wave, names); });
}

// Lets a wave through once per module, not once per output: if wave 7 comes in by output 0 and
// later by output 1, the second request ends here. L2R_ReLink records its waves in the same field,
// so a number used there is stopped here too.
void CInstModule::R2L_GetCompileInsts(int wave, ComponentList* list, int connector)
{
    if (wave == m_lastGatherWave)
        return;
    // Recorded before the request is passed on, so a path that leads back to this module during
    // the same wave ends and does not recurse.
    m_lastGatherWave = wave;
    PullThrough(connector, [&](InputConnector& c) { c.R2L_GetCompileInsts(wave, list); });
}

void CInstModule::R2L_SetInOutType(int wave, int kind, int connector)
{
    const int i = BoundaryIndex(connector);
    if (i >= m_innerOutputs.GetSize())
        return;
    // Unlike the pulls above, this asks the inner output component itself and not its connector 0,
    // and hands on the connector argument as it came.
    if (CInstAllOut* inner = m_innerOutputs.GetAt(i))
        inner->R2L_SetInOutType(wave, kind, connector);
}

// ---- Pushes ----

void CInstModule::L2R_TriggerId(int wave, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_TriggerId(wave); });
}

void CInstModule::L2R_BusTriggerId(std::string bus, int wave, int connector)
{
    // The bus name crosses the boundary unchanged, as it does in the other bus pushes.
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_BusTriggerId(bus, wave); });
}

void CInstModule::L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_MidiEvent(wave, status, channel, data1, data2); });
}

void CInstModule::L2R_MidiAllNotesOff(int wave, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_MidiAllNotesOff(wave); });
}

void CInstModule::L2R_GetCompileInsts(int wave, ComponentList* list, int connector)
{
    // No wave check is made in this direction, in contrast to R2L_GetCompileInsts: each arrival is
    // forwarded, and m_lastGatherWave is left alone.
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_GetCompileInsts(wave, list); });
}

void CInstModule::L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_BusGetCompileInsts(bus, wave, list); });
}

void CInstModule::L2R_GetGuiInsts(int wave, ComponentList* list, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_GetGuiInsts(wave, list); });
}

void CInstModule::L2R_GetPresetInsts(ComponentList* list, int connector)
{
    // This request carries no wave number, so nothing here can tell a repeated visit from a first
    // one.
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_GetPresetInsts(list); });
}

void CInstModule::L2R_MouseMessage(int wave, MouseMessage* message, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_MouseMessage(wave, message); });
}

void CInstModule::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                           int connector, void* drawContext, graphics::RectF* area)
{
    // The cast is unchecked, so a caller must pass either null or a real DrawContext. Null is
    // allowed and simply skips the offset.
    auto* context = static_cast<DrawContext*>(drawContext);
    // The offset grows by this module's base only while its inside is drawn, so nested modules add
    // up. With a base of 100 outside and 20 inside, the innermost drawing sees 120, then the
    // offset falls back to 100 and to 0. m_varBase must keep its value during the call, or the
    // subtraction would not undo the addition.
    if (context)
        context->m_varOffset += m_varBase;
    PushThrough(connector, [&](OutputConnector& c) {
        c.L2R_Draw(wave, graphics, originX, originY, scale, drawContext, area);
    });
    if (context)
        context->m_varOffset -= m_varBase;
}

bool CInstModule::L2R_HitTest(bool operate, int wave, float x, float y, int connector)
{
    return PushThrough(connector, [&](OutputConnector& c) { return c.L2R_HitTest(operate, wave, x, y); });
}

void CInstModule::L2R_SetLinkKind(int, int, int kind, int connector)
{
    // Only the kind matters at the boundary: it becomes the type of the inner input's output
    // connector, and the first two arguments are ignored.
    PushThrough(connector, [&](OutputConnector& c) { c.SetType(kind); });
}

void CInstModule::L2R_SetVstParameter(int wave, int parameter, float value, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_SetVstParameter(wave, parameter, value); });
}

void CInstModule::L2R_SetNProgs(int count, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_SetNProgs(count); });
}

void CInstModule::L2R_SetCurrentProg(int program, int connector, int force)
{
    // The force argument comes after the connector in this signature but directly after the
    // program in the connector's own call.
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_SetCurrentProg(program, force); });
}

void CInstModule::L2R_PresetSection(CPresetSection* section, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_PresetSection(section); });
}

void CInstModule::L2R_SaveCurrentProg(int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_SaveCurrentProg(); });
}

void CInstModule::L2R_SetLock(int value, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_SetLock(value); });
}

CParserRule* CInstModule::L2R_GetRule(int wave, int connector)
{
    return PushThrough(connector, [&](OutputConnector& c) { return c.L2R_GetRule(wave); });
}

void CInstModule::L2R_ReLinkStream(int wave, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_ReLinkStream(wave); });
}

void CInstModule::L2R_OffsetChange(int wave, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_OffsetChange(wave); });
}

// Does nothing, so a data change arriving at an outer input is not passed to the components
// inside.
void CInstModule::L2R_DataChange(int, int) {}

// Relinking takes one of two ways. Normally it goes inward like other pushes, but an inner input
// with a fixed audio kind turns it around and sends a type request out through the module's own
// input.
void CInstModule::L2R_ReLink(int wave, int connector)
{
    const int i = BoundaryIndex(connector);
    // The range is checked here because the entry itself is needed for the audio-kind test, before
    // PushThrough does its own lookup.
    CInstAllIn* inner = i >= 0 && i < m_innerInputs.GetSize() ? m_innerInputs[i] : nullptr;
    if (inner && inner->IsFixedAudioKind()) {
        // The inner input keeps its audio kind: the outside source is asked to adopt it, once per wave.
        if (wave == m_lastGatherWave)
            return;
        // This is the field R2L_GetCompileInsts uses, so either method can stop a later call of
        // the other that carries the same wave number. It is set before the outside is asked,
        // which ends a request that comes back round.
        m_lastGatherWave = wave;
        // Relies on the outer inputs and inner inputs being parallel lists: the index checked
        // against the inner list is used for the outer one.
        InputConnector* outer = m_inputs.GetAt(i).get();
        // The type request starts a wave of its own and does not reuse the number just recorded.
        outer->R2L_SetInOutType(NewUniqueId(), outer->GetType());
        return;
    }
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_ReLink(wave); });
}

void CInstModule::L2R_BusReLink(std::string bus, int wave, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_BusReLink(bus, wave); });
}

void CInstModule::L2R_BusOffsetChange(int wave, std::string bus, int connector)
{
    // The signature has the wave before the bus name, the reverse of the other bus pushes, but the
    // connector's call keeps that same order.
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_BusOffsetChange(wave, bus); });
}

void CInstModule::L2R_GetWirelessOuts(int wave, ComponentList* list, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_GetWirelessOuts(wave, list); });
}

int CInstModule::L2R_GetMouseCursor(int wave, int connector, float x, float y)
{
    const int i = BoundaryIndex(connector);
    // Tested ahead of PushThrough so that a missing inner input gives -1, not the general empty
    // answer. The order matters too: GetAt is reached only for an index below the size.
    if (i >= m_innerInputs.GetSize() || !m_innerInputs.GetAt(i))
        return -1;
    return PushThrough(connector, [&](OutputConnector& c) { return c.L2R_GetMouseCursor(wave, x, y); });
}

void CInstModule::L2R_ViewAreaChanged(int wave, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_ViewAreaChanged(wave); });
}

void CInstModule::L2R_RelinkInLinksChanged(int wave, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_RelinkInLinksChanged(wave); });
}

bool CInstModule::L2R_AmIRunning(int wave, int connector)
{
    return PushThrough(connector, [&](OutputConnector& c) { return c.L2R_AmIRunning(wave); });
}

void CInstModule::L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source, int connector)
{
    // The source component is passed on as it came, so the module does not put itself in its
    // place.
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_VoiceNew(wave, voice, note, velocity, source); });
}

void CInstModule::L2R_VoiceAttack(int wave, int voice, int note, float velocity, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_VoiceAttack(wave, voice, note, velocity); });
}

void CInstModule::L2R_VoiceUpdate(int wave, int voice, int note, float velocity, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_VoiceUpdate(wave, voice, note, velocity); });
}

void CInstModule::L2R_VoiceRelease(int wave, int voice, int note, float velocity, int connector)
{
    PushThrough(connector, [&](OutputConnector& c) { c.L2R_VoiceRelease(wave, voice, note, velocity); });
}

// ---- Connector queries ----

bool CInstModule::IsInputTemplate(std::int16_t index)
{
    // The index is used as it is, without BoundaryIndex, and a negative one gives false where a
    // push would fault. The same holds for the three queries below.
    if (index < 0 || index >= m_innerInputs.GetSize() || !m_innerInputs[index])
        return false;
    // Sides swap at the boundary: what enters the module's input leaves the inner component
    // through its output 0, so that output is the one to ask.
    return m_innerInputs[index]->IsOutputTemplate(0);
}

bool CInstModule::IsInputStream(std::int16_t index)
{
    if (index < 0 || index >= m_innerInputs.GetSize() || !m_innerInputs[index])
        return false;
    return m_innerInputs[index]->IsOutputStream(0);
}

bool CInstModule::IsOutputTemplate(std::int16_t index)
{
    if (index < 0 || index >= m_innerOutputs.GetSize() || !m_innerOutputs[index])
        return false;
    // The mirror case: the module's output is fed by input 0 of the inner output component, so the
    // question goes to that input.
    return m_innerOutputs[index]->IsInputTemplate(0);
}

bool CInstModule::IsOutputStream(std::int16_t index)
{
    // An index past the end or an empty entry counts as not being a stream, so callers need no
    // range check of their own.
    if (index < 0 || index >= m_innerOutputs.GetSize() || !m_innerOutputs[index])
        return false;
    return m_innerOutputs[index]->IsInputStream(0);
}

} // namespace korvane
