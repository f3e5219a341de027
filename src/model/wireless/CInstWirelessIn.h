#pragma once
// CInstWirelessIn: the receiving end of a wireless link, type id 402 "Wireless Input". Its consumers pull through it
// as if they were linked to the sources of its matched transmitters: a pull is answered from input connector 0 of
// the transmitters (sums for numbers, a concatenation for texts, the first transmitter for everything else), and
// pushes reach its output from the transmitters. Matching is the transmitters' work (CInstWirelessOut); the
// receiver registers nowhere. With several transmitters of an audio-rate kind it owns a sum slot and emits the code
// that adds their values, as an input connector does for several links.
#include "model/CInstCustom.h"
#include "model/connectors/StreamSumSlot.h"

#include <cstdint>
#include <span>
#include <vector>

namespace korvane {

class CInstWirelessOut;

class CInstWirelessIn : public CInstCustom {
public:
    CInstWirelessIn(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstWirelessIn() override;
    // Leaves every transmitter that lists it.
    void LeaveEngine() override;

    // ---- Overrides, in the order of the component interface ----
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    // Payload: the output kind as a byte, the flags byte and (from format version 58) the order index.
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;
    void OutputLinksChanged(int index) override;
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    void R2L_BusAllocateOffsets(std::string bus, int wave, int* offset, int connector) override;
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position, int connector) override;
    void R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                        int connector) override;
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    void R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane, int connector) override;
    void R2L_InitSound(std::string bus, int wave, BindingContext* context, int connector) override;
    int R2L_GetOffset(int connector) override;
    int R2L_BusGetOffset(std::string bus, int connector) override;
    void R2L_SetCapture(int wave, CLink* link, int connector) override;
    void R2L_ReleaseCapture(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    graphics::RectF* R2L_GetArea(int wave, int connector) override;
    Colour R2L_GetColor(int wave, int connector) override;
    graphics::Pen* R2L_GetPen(int wave, float scale, int connector) override;
    bool R2L_GetBoolean(int wave, int connector) override;
    graphics::Font* R2L_GetFont(int wave, float scale, int connector) override;
    CKVBitmap* R2L_GetKVBitmap(int wave, int connector) override;
    graphics::StringFormat* R2L_GetStringFormat(int wave, int connector) override;
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    float R2L_BusGetFloat(std::string bus, int wave, int connector) override;
    int R2L_BusGetInt(std::string bus, int wave, int connector) override;
    std::string R2L_BusGetString(std::string bus, int wave, int connector) override;
    graphics::RectF* R2L_BusGetArea(std::string bus, int wave, int connector) override;
    Colour R2L_BusGetColor(std::string bus, int wave, int connector) override;
    CFloatBuffer* R2L_BusGetGraph(std::string bus, int wave, int connector) override;
    graphics::Pen* R2L_BusGetPen(std::string bus, int wave, float scale, int connector) override;
    bool R2L_GetVstCanDo(int wave, std::string capability, int connector) override;
    CInstCustom* R2L_GetInstCustom(int wave, int connector) override;
    void R2L_Invalidate(int wave, int connector) override;
    void R2L_InvalidateArea(int wave, graphics::Region* region, int connector) override;
    void R2L_PresetChange(float value, CInstCustom* component, int connector) override;
    void AttachLinks() override;
    std::string GetDisplayName() override;
    std::string GetDescription() override;
    CInstCustom* Clone(CInstModule* target) override;
    bool IsOutputTemplate(std::int16_t index) override;
    void SetOutputType(int index, int kind) override;
    bool IsGenericModuleInput(int value) override;
    bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int connector) override;
    BitmapArrayValue* R2L_GetBitmapArray(int wave, int connector) override;
    graphics::Bitmap* R2L_GetBitmap(int wave, int connector) override;
    StringArrayValue* R2L_GetStringArray(int wave, int connector) override;
    IntArrayValue* R2L_GetIntArray(int wave, int connector) override;
    MemBuffer* R2L_GetMem(int wave, int connector) override;
    MemArrayValue* R2L_GetMemArray(int wave, int connector) override;
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;
    void L2R_ReLink(int wave, int connector) override;
    void R2L_SetInOutType(int wave, int kind, int connector) override;
    bool IsWirelessInput() override;
    bool IsOutputStream(std::int16_t index) override;
    graphics::RectF* R2L_GetViewArea(int wave, int connector) override;
    void InitialiseQuiet() override;
    FloatArrayValue* R2L_BusGetFloatArray(std::string bus, int wave, int connector) override;
    StringArrayValue* R2L_BusGetStringArray(std::string bus, int wave, int connector) override;
    void R2L_BusSetInOutType(std::string bus, int wave, int kind, int connector) override;
    float* R2L_GetColourMatrix(int wave, int connector) override;
    float* R2L_BusGetColourMatrix(std::string bus, int wave, int connector) override;
    void R2L_BusGetNames(int wave, CStringArray* names, int connector) override;

    // ---- Matching (driven by the transmitters) ----
    // Appends a transmitter that passes MatchesTransmitter; false otherwise.
    bool AddTransmitter(CInstWirelessOut* transmitter);
    // The transmitter's input kind equals this output kind (as 16-bit values) and the captions are byte-equal.
    bool MatchesTransmitter(CInstWirelessOut* transmitter);
    void ForgetTransmitters();
    // Takes every entry equal to the transmitter out of the transmitter list.
    void RemoveTransmitter(CInstWirelessOut* transmitter);
    const std::vector<CInstWirelessOut*>& GetTransmitters() const { return m_transmitters; }

    // ---- The editor's front-panel services ----
    // Whether the component is among the GUI components reached down output connector 0.
    bool HasGuiItem(CInstCustom* item);
    // The areas (grid units, the panel's frame) of the panel items reached down output connector 0, in the order
    // they are reached; components that are no panel items are left out.
    void CollectGuiItemRects(std::vector<graphics::RectF>& rects);
    // The union of those areas; all zero when there are none.
    void GetGuiItemsBounds(graphics::RectF& bounds);

    bool IsStreamKind();
    bool IsFixedAudioKind();
    // Output connector 0 exists and carries a kind whose single values are summed: none, Poly, Mono, Template,
    // PolyBoolean, PolyInt or Mono4.
    bool IsSummableKind();
    void DrawSymbol(graphics::Graphics* graphics, float x, float y, float scale);

    // Position among the receivers of a View transmitter; -1 at creation.
    std::int16_t m_orderIndex = -1;
    // kWirelessFixedKind, kWirelessStreamAdaptive.
    std::uint8_t m_flags = 0;

private:
    // The GUI components reached down output connector 0.
    ComponentList GuiItems();
    int OutputKind();
    // Input connector 0 of each transmitter, in list order.
    std::vector<InputConnector*> Sources();
    InputConnector* FirstSource();
    // Adopts the consumers' kind, releases an unchosen kind, follows the audio kind; names itself "Properties".
    void AdaptKindAndName();
    // Sends R2L_SetInOutType(new wave, kind) up through the first transmitter's input connector.
    void SetFirstSourceKind(int kind);

    // Matched transmitters in the engine's registration order.
    std::vector<CInstWirelessOut*> m_transmitters;
    // The sum slot of several transmitters (its offset is the receiver's sum offset), and the bus sum slots.
    StreamSumSlot m_sum{-1};
    InputBusCache m_bus;
    // Last wave number of L2R_ReLink; -1 at creation.
    int m_relinkId = -1;
};

} // namespace korvane
