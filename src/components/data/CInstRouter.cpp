/*
 * Passes each operation that reaches a routing component on to one connector, or to a set of
 * inputs. Pulls and requests at an output go through Pulled or Requested, which ask PullRoute for
 * an input; pushes at an input ask PushRoute for an output. The bus layout, initialisation and
 * name requests take no route and visit the inputs that ForBroadcastInputs gives. These hooks
 * belong to the subclass, and the selection they route by is kept in m_selection, which
 * DrawRouteBlock reads for its line.
 */
#include "components/data/CInstRouter.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pen.h"
#include "registry/ComponentTypeRecord.h"

#include <algorithm>

namespace korvane {

// Pulls the Index with the caller's own wave, so the selection belongs to the same operation as
// the pull or push being routed.
int CInstRouter::ComputeSelection(int wave, int highest)
{
    const int index = m_inputs[0]->R2L_GetInt(wave);
    // The lower bound is applied last and so wins over the upper one. With highest 2, an index of
    // 7 gives 2 and -3 gives 0; with highest -1 the result is 0 whatever the index, so the stored
    // selection is not negative after this call.
    m_selection = std::max(std::min(index, highest), 0);
    return m_selection;
}

void CInstRouter::R2L_SetInOutType(int wave, int kind, int)
{
    // A wave that AcceptWave refuses leaves both the kind and the connectors as they were. The
    // kind is stored before TakeKind hands it to the data connectors.
    if (!AcceptWave(wave))
        return;
    m_kind = kind;
    TakeKind(wave, kind);
}

// ---- Value pulls ----

#define KORVANE_ROUTED_PULL(Result, Name, Parameters, Arguments)                                                 \
    Result CInstRouter::Name Parameters                                                                        \
    {                                                                                                          \
        return Pulled<Result>(wave, connector, [&](InputConnector& input) { return input.Name Arguments; });   \
    }
// Each line defines one override from its full parameter list and the arguments the input
// receives. The list must name wave and connector, because the macro body uses both to find the
// route. The connector is not passed on, nor is the context pointer of R2L_GetString.
// R2L_GetPen(wave, 2.0f, connector) thus becomes input.R2L_GetPen(wave, 2.0f). Without a route the
// answer is Result{}: 0, false, an empty string or a null pointer, so callers of the pointer pulls
// must expect null.
KORVANE_ROUTED_PULL(float, R2L_GetFloat, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(int, R2L_GetInt, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(std::string, R2L_GetString, (int wave, int connector, void*), (wave))
KORVANE_ROUTED_PULL(bool, R2L_GetBoolean, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(graphics::RectF*, R2L_GetArea, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(Colour, R2L_GetColor, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(graphics::Pen*, R2L_GetPen, (int wave, float scale, int connector), (wave, scale))
KORVANE_ROUTED_PULL(graphics::Font*, R2L_GetFont, (int wave, float scale, int connector), (wave, scale))
KORVANE_ROUTED_PULL(PointArray*, R2L_GetPointArray, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(CKVBitmap*, R2L_GetKVBitmap, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(graphics::StringFormat*, R2L_GetStringFormat, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(CFloatBuffer*, R2L_GetGraph, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(float*, R2L_GetColourMatrix, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(BitmapArrayValue*, R2L_GetBitmapArray, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(graphics::Bitmap*, R2L_GetBitmap, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(StringArrayValue*, R2L_GetStringArray, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(IntArrayValue*, R2L_GetIntArray, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(MemBuffer*, R2L_GetMem, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(MemArrayValue*, R2L_GetMemArray, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(FloatArrayValue*, R2L_GetFloatArray, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(graphics::RectF*, R2L_GetViewArea, (int wave, int connector), (wave))
KORVANE_ROUTED_PULL(float, R2L_BusGetFloat, (std::string bus, int wave, int connector), (bus, wave))
KORVANE_ROUTED_PULL(int, R2L_BusGetInt, (std::string bus, int wave, int connector), (bus, wave))
KORVANE_ROUTED_PULL(std::string, R2L_BusGetString, (std::string bus, int wave, int connector), (bus, wave))
KORVANE_ROUTED_PULL(graphics::RectF*, R2L_BusGetArea, (std::string bus, int wave, int connector), (bus, wave))
KORVANE_ROUTED_PULL(Colour, R2L_BusGetColor, (std::string bus, int wave, int connector), (bus, wave))
KORVANE_ROUTED_PULL(graphics::Pen*, R2L_BusGetPen, (std::string bus, int wave, float scale, int connector),
                    (bus, wave, scale))
KORVANE_ROUTED_PULL(FloatArrayValue*, R2L_BusGetFloatArray, (std::string bus, int wave, int connector), (bus, wave))
KORVANE_ROUTED_PULL(StringArrayValue*, R2L_BusGetStringArray, (std::string bus, int wave, int connector),
                    (bus, wave))
KORVANE_ROUTED_PULL(float*, R2L_BusGetColourMatrix, (std::string bus, int wave, int connector), (bus, wave))
#undef KORVANE_ROUTED_PULL

// ---- Requests ----

void CInstRouter::R2L_Invalidate(int wave, int connector)
{
    // The lambda captures by reference, which holds because Requested runs it before returning and
    // does not store it.
    Requested(wave, connector, [&](InputConnector& input) { input.R2L_Invalidate(wave); });
}

void CInstRouter::R2L_InvalidateArea(int wave, graphics::Region* region, int connector)
{
    Requested(wave, connector, [&](InputConnector& input) { input.R2L_InvalidateArea(wave, region); });
}

void CInstRouter::R2L_SetCapture(int wave, CLink*, int connector)
{
    // The link argument is dropped; the input receives the wave alone.
    Requested(wave, connector, [&](InputConnector& input) { input.R2L_SetCapture(wave); });
}

bool CInstRouter::R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int connector)
{
    // Without a route this answers false and leaves x, y, width and height untouched, so they mean
    // something only after a true answer.
    return Pulled<bool>(wave, connector,
                        [&](InputConnector& input) { return input.R2L_GetWndArea(wave, x, y, width, height); });
}

void CInstRouter::R2L_PresetChange(float value, CInstCustom* component, int connector)
{
    // A preset change carries no wave, so a new id is made just to find the route; the input gets
    // only the value and the component.
    Requested(NewUniqueId(), connector, [&](InputConnector& input) { input.R2L_PresetChange(value, component); });
}

void CInstRouter::R2L_BusSetInOutType(std::string bus, int wave, int kind, int connector)
{
    // Unlike R2L_SetInOutType, this reaches the routed input alone and leaves m_kind unchanged.
    Requested(wave, connector, [&](InputConnector& input) { input.R2L_BusSetInOutType(bus, wave, kind); });
}

void CInstRouter::R2L_BusAllocateOffsets(std::string bus, int wave, int* offset, int)
{
    // The visited inputs share one offset counter, so the order of the visits decides the layout.
    // Going to the broadcast inputs rather than the routed one gives unselected branches their
    // offsets too.
    ForBroadcastInputs([&](InputConnector& input) { input.R2L_BusAllocateOffsets(bus, wave, offset); });
}

void CInstRouter::R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane, int)
{
    // Initialises the same inputs that received offsets, whatever the selection is.
    ForBroadcastInputs([&](InputConnector& input) { input.R2L_BusInitData(bus, wave, process, lane); });
}

void CInstRouter::R2L_InitSound(std::string bus, int wave, BindingContext* context, int)
{
    ForBroadcastInputs([&](InputConnector& input) { input.R2L_InitSound(bus, wave, context); });
}

void CInstRouter::R2L_BusGetNames(int wave, CStringArray* names, int)
{
    // The inputs are handed the same list one after another, and nothing here sorts it or removes
    // duplicates.
    ForBroadcastInputs([&](InputConnector& input) { input.R2L_BusGetNames(wave, names); });
}

// ---- Pushes ----

void CInstRouter::L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector)
{
    // The event keeps its wave on the way out, so components further on see it as the same
    // operation.
    Pushed(wave, connector, [&](OutputConnector& output) { output.L2R_MidiEvent(wave, status, channel, data1, data2); });
}

void CInstRouter::L2R_MouseMessage(int wave, MouseMessage* message, int connector)
{
    Pushed(wave, connector, [&](OutputConnector& output) { output.L2R_MouseMessage(wave, message); });
}

void CInstRouter::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                           int connector, void* drawContext, graphics::RectF* area)
{
    // The origin, scale and area go on unchanged; a drawing that arrives at an input without a
    // route leaves nothing.
    Pushed(wave, connector, [&](OutputConnector& output) {
        output.L2R_Draw(wave, graphics, originX, originY, scale, drawContext, area);
    });
}

bool CInstRouter::L2R_HitTest(bool operate, int wave, float x, float y, int connector)
{
    // Pushed has no result to give back, so the route is asked for directly. A null route counts
    // as no hit, in line with L2R_Draw, which draws nothing for such an input.
    OutputConnector* output = PushRoute(wave, connector);
    return output && output->L2R_HitTest(operate, wave, x, y);
}

void CInstRouter::L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source, int connector)
{
    // The route is asked for again at each voice event and is not remembered per voice.
    Pushed(wave, connector, [&](OutputConnector& output) { output.L2R_VoiceNew(wave, voice, note, velocity, source); });
}

void CInstRouter::L2R_VoiceAttack(int wave, int voice, int note, float velocity, int connector)
{
    Pushed(wave, connector, [&](OutputConnector& output) { output.L2R_VoiceAttack(wave, voice, note, velocity); });
}

void CInstRouter::L2R_VoiceUpdate(int wave, int voice, int note, float velocity, int connector)
{
    Pushed(wave, connector, [&](OutputConnector& output) { output.L2R_VoiceUpdate(wave, voice, note, velocity); });
}

void CInstRouter::L2R_VoiceRelease(int wave, int voice, int note, float velocity, int connector)
{
    Pushed(wave, connector, [&](OutputConnector& output) { output.L2R_VoiceRelease(wave, voice, note, velocity); });
}

void CInstRouter::DrawRouteBlock(graphics::Graphics& graphics, float x, float y, float zoom, float height,
                                 float leftY, float rightY, graphics::ARGB colour)
{
    // The box is filled first so that the line and the connectors lie on top of it.
    FillBox(graphics, x, y, height, zoom, true);
    // The value -2 stands for a selection not computed yet, and then there is no row to start the
    // line from.
    if (m_selection >= 0) {
        const graphics::Pen line(colour, 0.4f * zoom);
        // Positions are in grid units until multiplied by zoom here. With zoom 2, y 10 and leftY 5
        // the line starts at 30.
        graphics.DrawLine(&line, x * zoom, (y + leftY) * zoom, (x + kBoxWidth) * zoom, (y + rightY) * zoom);
    }
    DrawConnectorsAt(&graphics, zoom, x, y);
    if (m_pType)
        m_pType->Draw(graphics, zoom, x, y);
}

} // namespace korvane
