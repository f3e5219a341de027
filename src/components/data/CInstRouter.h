#pragma once
// CInstRouter: the routing shared by the Selector and the Multiplexer. Every value pull, request and bus pull that
// arrives at an output goes to the input that PullRoute names (none: the empty answer), and every push that
// arrives at an input leaves through the output that PushRoute names (none: dropped). Both route by a selection
// that the Index at input 0 sets, recomputed with each operation's own wave. The common connection kind of the
// data connectors starts as Template and is taken from the first link made.
#include "components/data/CInstGrownBlock.h"
#include "model/connectors/ConnectorParking.h"

#include <functional>
#include <string>

namespace korvane {

class CInstRouter : public CInstGrownBlock {
public:
    using CInstGrownBlock::CInstGrownBlock;

    // ---- Value pulls at an output ----
    float R2L_GetFloat(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    bool R2L_GetBoolean(int wave, int connector) override;
    graphics::RectF* R2L_GetArea(int wave, int connector) override;
    Colour R2L_GetColor(int wave, int connector) override;
    graphics::Pen* R2L_GetPen(int wave, float scale, int connector) override;
    graphics::Font* R2L_GetFont(int wave, float scale, int connector) override;
    PointArray* R2L_GetPointArray(int wave, int connector) override;
    CKVBitmap* R2L_GetKVBitmap(int wave, int connector) override;
    graphics::StringFormat* R2L_GetStringFormat(int wave, int connector) override;
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    float* R2L_GetColourMatrix(int wave, int connector) override;
    BitmapArrayValue* R2L_GetBitmapArray(int wave, int connector) override;
    graphics::Bitmap* R2L_GetBitmap(int wave, int connector) override;
    StringArrayValue* R2L_GetStringArray(int wave, int connector) override;
    IntArrayValue* R2L_GetIntArray(int wave, int connector) override;
    MemBuffer* R2L_GetMem(int wave, int connector) override;
    MemArrayValue* R2L_GetMemArray(int wave, int connector) override;
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;

    // ---- Requests at an output ----
    void R2L_Invalidate(int wave, int connector) override;
    void R2L_InvalidateArea(int wave, graphics::Region* region, int connector) override;
    void R2L_SetCapture(int wave, CLink* link, int connector) override;
    bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int connector) override;
    graphics::RectF* R2L_GetViewArea(int wave, int connector) override;
    // The selection is computed with a new wave first.
    void R2L_PresetChange(float value, CInstCustom* component, int connector) override;

    // ---- Bus pulls at an output, with the channel name ----
    float R2L_BusGetFloat(std::string bus, int wave, int connector) override;
    int R2L_BusGetInt(std::string bus, int wave, int connector) override;
    std::string R2L_BusGetString(std::string bus, int wave, int connector) override;
    graphics::RectF* R2L_BusGetArea(std::string bus, int wave, int connector) override;
    Colour R2L_BusGetColor(std::string bus, int wave, int connector) override;
    graphics::Pen* R2L_BusGetPen(std::string bus, int wave, float scale, int connector) override;
    FloatArrayValue* R2L_BusGetFloatArray(std::string bus, int wave, int connector) override;
    StringArrayValue* R2L_BusGetStringArray(std::string bus, int wave, int connector) override;
    float* R2L_BusGetColourMatrix(std::string bus, int wave, int connector) override;
    void R2L_BusSetInOutType(std::string bus, int wave, int kind, int connector) override;
    // ---- Bus requests to every input that BroadcastInputs names ----
    void R2L_BusAllocateOffsets(std::string bus, int wave, int* offset, int connector) override;
    void R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane, int connector) override;
    void R2L_InitSound(std::string bus, int wave, BindingContext* context, int connector) override;
    void R2L_BusGetNames(int wave, CStringArray* names, int connector) override;

    // ---- Pushes at an input ----
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    bool L2R_HitTest(bool operate, int wave, float x, float y, int connector) override;
    void L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source, int connector) override;
    void L2R_VoiceAttack(int wave, int voice, int note, float velocity, int connector) override;
    void L2R_VoiceUpdate(int wave, int voice, int note, float velocity, int connector) override;
    void L2R_VoiceRelease(int wave, int voice, int note, float velocity, int connector) override;

    int GetSelection() const { return m_selection; }
    // The common kind of the data connectors.
    int GetKind() const { return m_kind; }

protected:
    // The input a pull or request arriving at the output reaches; null for none.
    virtual InputConnector* PullRoute(int wave, int connector) = 0;
    // The output a push arriving at the input leaves through; null when it is dropped.
    virtual OutputConnector* PushRoute(int wave, int connector) = 0;
    // The inputs every bus layout and initialisation request reaches.
    virtual void ForBroadcastInputs(const std::function<void(InputConnector&)>& visit) = 0;
    // The Index pulled with the wave, clamped to 0 .. highest, stored and answered.
    int ComputeSelection(int wave, int highest);
    // The block: the rounded box `height` units high, a line 0.4 units wide in the colour from the box's left edge
    // at row `leftY` to its right edge at row `rightY` (grid units below y; none without a selection), the
    // connectors and the type record's drawing.
    void DrawRouteBlock(graphics::Graphics& graphics, float x, float y, float zoom, float height, float leftY,
                        float rightY, graphics::ARGB colour);
    // The kind request's typing of the data connectors.
    virtual void TakeKind(int wave, int kind) = 0;
    void R2L_SetInOutType(int wave, int kind, int connector) override;

    // The route line's colour when no connector's kind gives one.
    static constexpr graphics::ARGB kDefaultRouteColour = 0xC8404040;

    // -2: not computed yet.
    int m_selection = -2;
    int m_kind = 20;

private:
    template <typename Result, typename Pull>
    Result Pulled(int wave, int connector, Pull pull)
    {
        InputConnector* input = PullRoute(wave, connector);
        return input ? pull(*input) : Result{};
    }
    template <typename Request>
    void Requested(int wave, int connector, Request request)
    {
        if (InputConnector* input = PullRoute(wave, connector))
            request(*input);
    }
    template <typename Push>
    void Pushed(int wave, int connector, Push push)
    {
        if (OutputConnector* output = PushRoute(wave, connector))
            push(*output);
    }
};

} // namespace korvane
