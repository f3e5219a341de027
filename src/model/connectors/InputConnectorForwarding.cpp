// The plain traffic of an input connector: pulls answered by the first link, requests sent over every link, and
// pushes delivered to the owner with this input's index. Without an owner a delivery does nothing.
#include "model/CInstCustom.h"
#include "model/links/CLink.h"
#include "model/connectors/InputConnector.h"

namespace korvane {

// ---- Pulls answered by the first link ----

graphics::RectF* InputConnector::R2L_GetArea(int wave)
{
    // Link 0 is first in link order, so MoveLink or SortLinks can change which source answers. An
    // unlinked input answers null, here and in the other pointer pulls below, so callers have to
    // test for it.
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetArea(wave);
}

Colour InputConnector::R2L_GetColor(int wave)
{
    // Colour 0 stands for "no link" and cannot be told from a source that really answers 0.
    return m_links.IsEmpty() ? 0 : m_links[0]->R2L_GetColor(wave);
}

graphics::Pen* InputConnector::R2L_GetPen(int wave, float scale)
{
    // The source's pointer is handed on as it is. This input neither keeps nor frees it, and the
    // scale reaches the source unchanged.
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetPen(wave, scale);
}

PointArray* InputConnector::R2L_GetPointArray(int wave)
{
    // Points from further links are ignored, not appended.
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetPointArray(wave);
}

graphics::Font* InputConnector::R2L_GetFont(int wave, float scale)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetFont(wave, scale);
}

CKVBitmap* InputConnector::R2L_GetKVBitmap(int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetKVBitmap(wave);
}

graphics::StringFormat* InputConnector::R2L_GetStringFormat(int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetStringFormat(wave);
}

CFloatBuffer* InputConnector::R2L_GetGraph(int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetGraph(wave);
}

CCode* InputConnector::R2L_GetCode(int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetCode(wave);
}

VstParameterInfo* InputConnector::R2L_GetVstParamInfo(int wave, int parameter)
{
    // The parameter number is not checked or translated here; it means whatever the source takes
    // it to mean.
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetVstParamInfo(wave, parameter);
}

CInstCustom* InputConnector::R2L_GetInstCustom(int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetInstCustom(wave);
}

BitmapArrayValue* InputConnector::R2L_GetBitmapArray(int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetBitmapArray(wave);
}

graphics::Bitmap* InputConnector::R2L_GetBitmap(int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetBitmap(wave);
}

StringArrayValue* InputConnector::R2L_GetStringArray(int wave)
{
    // Unlike R2L_GetString, which joins the text of all links, this leaves the lists of later
    // links unread.
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetStringArray(wave);
}

IntArrayValue* InputConnector::R2L_GetIntArray(int wave)
{
    // No element-wise sum is made here, in contrast to the float arrays.
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetIntArray(wave);
}

MemBuffer* InputConnector::R2L_GetMem(int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetMem(wave);
}

MemArrayValue* InputConnector::R2L_GetMemArray(int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetMemArray(wave);
}

CDatabase* InputConnector::R2L_GetDataBase(int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetDataBase(wave);
}

float* InputConnector::R2L_GetColourMatrix(int wave)
{
    // A bare pointer with no length beside it: caller and source have to agree on the size.
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetColourMatrix(wave);
}

// Virtual, so a derived input can supply its own view area instead of the first link's.
graphics::RectF* InputConnector::R2L_GetViewArea(int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_GetViewArea(wave);
}

std::string InputConnector::DebugText()
{
    // An unlinked input gives an empty text, which looks the same as a source with nothing to say.
    return m_links.IsEmpty() ? std::string() : m_links[0]->DebugText();
}

// ---- Requests over every link ----

void InputConnector::R2L_Invalidate(int wave)
{
    // ForEachLink walks by index and rereads the size at each step. A visit that removed its own
    // link would make the walk skip the next one, so the calls made here must leave the list
    // alone.
    ForEachLink([&](CLink& link) { link.R2L_Invalidate(wave); });
}

void InputConnector::R2L_InvalidateArea(int wave, graphics::Region* region)
{
    // Every link receives the same region pointer, not a region of its own.
    ForEachLink([&](CLink& link) { link.R2L_InvalidateArea(wave, region); });
}

void InputConnector::R2L_GetHostedPlugins(int wave, ComponentList* list)
{
    // All links get the same list. Nothing is filtered here, so two links from one source ask that
    // source twice with the same wave.
    ForEachLink([&](CLink& link) { link.R2L_GetHostedPlugins(wave, list); });
}

void InputConnector::R2L_PresetChange(float value, CInstCustom* component)
{
    // No wave travels with this request, so a component reached by two paths cannot recognise the
    // second visit by its number.
    ForEachLink([&](CLink& link) { link.R2L_PresetChange(value, component); });
}

void InputConnector::R2L_SetCapture(int wave)
{
    ForEachLink([&](CLink& link) { link.R2L_SetCapture(wave); });
}

void InputConnector::R2L_ReleaseCapture(int wave)
{
    ForEachLink([&](CLink& link) { link.R2L_ReleaseCapture(wave); });
}

void InputConnector::R2L_SetInOutType(int wave, int kind)
{
    ForEachLink([&](CLink& link) { link.R2L_SetInOutType(wave, kind); });
}

void InputConnector::R2L_BusGetNames(int wave, CStringArray* names)
{
    // The links are asked in link order with one shared array, so that order can decide the order
    // of the names.
    ForEachLink([&](CLink& link) { link.R2L_BusGetNames(wave, names); });
}

// ---- Pushes delivered to the owner ----

void InputConnector::L2R_TriggerId(int wave)
{
    // The index tells the owner which input was reached. It has to match the connector's place in
    // the owner's array, or the push is taken for another input's; UnparkOrCreate sets it again
    // whenever a connector returns.
    if (m_pOwner)
        m_pOwner->L2R_TriggerId(wave, m_index);
}

void InputConnector::L2R_MidiEvent(int wave, int status, int channel, int data1, int data2)
{
    if (m_pOwner)
        m_pOwner->L2R_MidiEvent(wave, status, channel, data1, data2, m_index);
}

void InputConnector::L2R_MidiAllNotesOff(int wave)
{
    if (m_pOwner)
        m_pOwner->L2R_MidiAllNotesOff(wave, m_index);
}

void InputConnector::L2R_PolyDisplayCollect(int wave, ComponentList* list)
{
    if (m_pOwner)
        m_pOwner->L2R_PolyDisplayCollect(wave, list, m_index);
}

void InputConnector::L2R_PolyDisplayUpdate(int wave, CSoundProcess* process, int lane)
{
    if (m_pOwner)
        m_pOwner->L2R_PolyDisplayUpdate(wave, process, lane, m_index);
}

void InputConnector::L2R_GetGuiInsts(int wave, ComponentList* list)
{
    if (m_pOwner)
        m_pOwner->L2R_GetGuiInsts(wave, list, m_index);
}

void InputConnector::L2R_GetPresetInsts(ComponentList* list)
{
    // Carries no wave, unlike L2R_GetGuiInsts, so the index is the only thing added to the list.
    if (m_pOwner)
        m_pOwner->L2R_GetPresetInsts(list, m_index);
}

void InputConnector::L2R_MouseMessage(int wave, MouseMessage* message)
{
    // The owner gets the caller's message object itself, so changes made to it downstream are
    // visible to the sender.
    if (m_pOwner)
        m_pOwner->L2R_MouseMessage(wave, message, m_index);
}

void InputConnector::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                              void* drawContext, graphics::RectF* area)
{
    // The index goes before the draw context and area here, not last as in L2R_MouseMessage.
    if (m_pOwner)
        m_pOwner->L2R_Draw(wave, graphics, originX, originY, scale, m_index, drawContext, area);
}

bool InputConnector::L2R_HitTest(bool operate, int wave, float x, float y)
{
    // Without an owner nothing can be hit, so the answer is false.
    return m_pOwner && m_pOwner->L2R_HitTest(operate, wave, x, y, m_index);
}

void InputConnector::L2R_SetVstParameter(int wave, int parameter, float value)
{
    if (m_pOwner)
        m_pOwner->L2R_SetVstParameter(wave, parameter, value, m_index);
}

void InputConnector::L2R_SetNProgs(int count)
{
    if (m_pOwner)
        m_pOwner->L2R_SetNProgs(count, m_index);
}

void InputConnector::L2R_SetCurrentProg(int program, int force)
{
    // The index sits between program and force. All three convert freely to int, so a swapped
    // order would still compile.
    if (m_pOwner)
        m_pOwner->L2R_SetCurrentProg(program, m_index, force);
}

void InputConnector::L2R_PresetSection(CPresetSection* section)
{
    if (m_pOwner)
        m_pOwner->L2R_PresetSection(section, m_index);
}

void InputConnector::L2R_SaveCurrentProg()
{
    if (m_pOwner)
        m_pOwner->L2R_SaveCurrentProg(m_index);
}

void InputConnector::L2R_SetLock(int value)
{
    if (m_pOwner)
        m_pOwner->L2R_SetLock(value, m_index);
}

CParserRule* InputConnector::L2R_GetRule(int wave)
{
    // Null means there is no owner, or that the owner itself answered null.
    return m_pOwner ? m_pOwner->L2R_GetRule(wave, m_index) : nullptr;
}

void InputConnector::L2R_ReLinkStream(int wave)
{
    if (m_pOwner)
        m_pOwner->L2R_ReLinkStream(wave, m_index);
}

void InputConnector::L2R_OffsetChange(int wave)
{
    // Passes on the wave it was given and draws no new one, so the notice stays part of the
    // sender's wave.
    if (m_pOwner)
        m_pOwner->L2R_OffsetChange(wave, m_index);
}

void InputConnector::L2R_ReLink(int wave)
{
    // Tests only for an owner. LinksChanged, which starts the same push with a fresh id, also
    // requires a synth.
    if (m_pOwner)
        m_pOwner->L2R_ReLink(wave, m_index);
}

void InputConnector::L2R_GetWirelessOuts(int wave, ComponentList* list)
{
    if (m_pOwner)
        m_pOwner->L2R_GetWirelessOuts(wave, list, m_index);
}

int InputConnector::L2R_GetMouseCursor(int wave, float x, float y)
{
    // The index comes before the coordinates. Swapped with x it would still compile, because int
    // and float convert silently. Without an owner the cursor is 0.
    return m_pOwner ? m_pOwner->L2R_GetMouseCursor(wave, m_index, x, y) : 0;
}

void InputConnector::L2R_ViewAreaChanged(int wave)
{
    if (m_pOwner)
        m_pOwner->L2R_ViewAreaChanged(wave, m_index);
}

void InputConnector::L2R_RelinkInLinksChanged(int wave)
{
    // Relays a wave that came in over a link; LinksChanged sends the same notice to the owner
    // directly when this input's own links change.
    if (m_pOwner)
        m_pOwner->L2R_RelinkInLinksChanged(wave, m_index);
}

void InputConnector::L2R_RecordSet(int wave, CRecordset* records)
{
    if (m_pOwner)
        m_pOwner->L2R_RecordSet(wave, records, m_index);
}

bool InputConnector::L2R_AmIRunning(int wave)
{
    // An input without an owner counts as not running.
    return m_pOwner && m_pOwner->L2R_AmIRunning(wave, m_index);
}

void InputConnector::L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source)
{
    // The only one of the four voice pushes that names a source component; the index follows it as
    // the last argument.
    if (m_pOwner)
        m_pOwner->L2R_VoiceNew(wave, voice, note, velocity, source, m_index);
}

void InputConnector::L2R_VoiceAttack(int wave, int voice, int note, float velocity)
{
    if (m_pOwner)
        m_pOwner->L2R_VoiceAttack(wave, voice, note, velocity, m_index);
}

void InputConnector::L2R_VoiceUpdate(int wave, int voice, int note, float velocity)
{
    // Voice and note are neighbouring ints, so their order has to be kept by hand through each of
    // these calls.
    if (m_pOwner)
        m_pOwner->L2R_VoiceUpdate(wave, voice, note, velocity, m_index);
}

void InputConnector::L2R_VoiceRelease(int wave, int voice, int note, float velocity)
{
    if (m_pOwner)
        m_pOwner->L2R_VoiceRelease(wave, voice, note, velocity, m_index);
}

void InputConnector::L2R_BusTriggerId(std::string bus, int wave)
{
    // The name arrives by value and is moved on, which spares a second copy. It must not be read
    // after this call.
    if (m_pOwner)
        m_pOwner->L2R_BusTriggerId(std::move(bus), wave, m_index);
}

void InputConnector::L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list)
{
    // No kind test is made and the links are not asked, in contrast to L2R_GetCompileInsts, which
    // does both.
    if (m_pOwner)
        m_pOwner->L2R_BusGetCompileInsts(std::move(bus), wave, list, m_index);
}

void InputConnector::L2R_BusReLink(std::string bus, int wave)
{
    if (m_pOwner)
        m_pOwner->L2R_BusReLink(std::move(bus), wave, m_index);
}

void InputConnector::L2R_BusOffsetChange(int wave, std::string bus)
{
    // Here the wave comes first and the bus name second, the reverse of the other bus pushes; the
    // owner's method takes them in this order too.
    if (m_pOwner)
        m_pOwner->L2R_BusOffsetChange(wave, std::move(bus), m_index);
}

} // namespace korvane
