#pragma once
// InputConnector: one input pin of a component. It keeps the links that end here in link order. A pull that the
// owner sends to its input goes out over the links to their start connectors; several links combine (floats and
// ints summed, strings concatenated, booleans ORed; most object pulls take the first link's answer). A push that
// arrives over a link is delivered to the owner with this input's index.
#include "model/InterfaceTypes.h"
#include "model/connectors/StreamSumSlot.h"
#include "platform/Array.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace korvane {

class InputConnectionTypeRecord;

class InputConnector {
public:
    InputConnector(CInstCustom* owner, int x, int y);
    virtual ~InputConnector();
    InputConnector(const InputConnector&) = delete;
    InputConnector& operator=(const InputConnector&) = delete;

    // ---- Identity ----
    // Points the connector at the registry's input prototype of the kind; answers the kind.
    int SetType(int kind);
    void SetTypeRecord(InputConnectionTypeRecord* record) { m_pType = record; }
    InputConnectionTypeRecord* GetTypeRecord() const { return m_pType; }
    // The connection kind; 0 without a record.
    int GetType() const;
    bool GetLinkStyle(int& alpha, int& red, int& green, int& blue) const;
    std::string GetBusName() const;
    // The kind of the output at the start of the first link; 0 without one. The wave is not used.
    int GetSourceType(int wave) const;
    int GetGridX() const;
    int GetGridY() const;
    int GridX() const;
    int GridY() const;
    CInstCustom* GetOwner() const { return m_pOwner; }

    // ---- Drawing (grid units times the zoom) ----
    // The glyph of the connection kind at the owner position (x, y) plus the connector's offset; nothing
    // without a record.
    void Draw(graphics::Graphics* graphics, float zoom, float x, float y) const;
    // The glyph's shadow at the offset plus the owner position rounded to whole grid units.
    void DrawShadow(graphics::Graphics* graphics, float zoom, float x, float y) const;

    // ---- Link list ----
    // Appends the link and answers the index at which it was appended.
    int AddLink(CLink* link, bool renumber, bool useSavedPositions);
    void RemoveLink(CLink* link);
    // Puts a link back at its saved end position, then renumbers.
    void InsertLink(CLink* link);
    // Moves a link within the order; -1 means the last link. False, changing nothing, for a position that does
    // not exist.
    bool MoveLink(int from, int to);
    void SortLinks();
    void DetachLinks();
    // Each link leaves its start connector and the container and is deleted.
    void DeleteLinks();
    void AttachLinks();
    // The notice to the owner after links were added, removed or reordered.
    void LinksChanged();
    int GetLinkCount() const { return m_links.GetSize(); }
    CLink* GetLink(int index) const { return m_links.GetAt(index); }

    // ---- Pulls that combine all links ----
    float R2L_GetFloat(int wave);
    int R2L_GetInt(int wave);
    bool R2L_GetBoolean(int wave);
    std::string R2L_GetString(int wave);
    int R2L_GetCodeSize(int wave, int stage);

    // ---- Pulls answered by the first link ----
    graphics::RectF* R2L_GetArea(int wave);
    Colour R2L_GetColor(int wave);
    graphics::Pen* R2L_GetPen(int wave, float scale);
    PointArray* R2L_GetPointArray(int wave);
    graphics::Font* R2L_GetFont(int wave, float scale);
    CKVBitmap* R2L_GetKVBitmap(int wave);
    graphics::StringFormat* R2L_GetStringFormat(int wave);
    CFloatBuffer* R2L_GetGraph(int wave);
    CCode* R2L_GetCode(int wave);
    VstParameterInfo* R2L_GetVstParamInfo(int wave, int parameter);
    CInstCustom* R2L_GetInstCustom(int wave);
    BitmapArrayValue* R2L_GetBitmapArray(int wave);
    graphics::Bitmap* R2L_GetBitmap(int wave);
    StringArrayValue* R2L_GetStringArray(int wave);
    IntArrayValue* R2L_GetIntArray(int wave);
    MemBuffer* R2L_GetMem(int wave);
    MemArrayValue* R2L_GetMemArray(int wave);
    CDatabase* R2L_GetDataBase(int wave);
    float* R2L_GetColourMatrix(int wave);
    virtual graphics::RectF* R2L_GetViewArea(int wave);
    std::string DebugText();

    // ---- Stream compile path (Poly, Mono, Mono4, Stream, Template, PolyBoolean, PolyInt and no kind) ----
    // With one link each request is forwarded; with several the input owns a 16-byte sum slot, passes each request
    // on to every link once per wave, and in stage 1 appends the code that sums the links' slots into its own.
    void R2L_AllocateOffsets(int wave, int* offset);
    // The data offset of the value this input reads: the source's with one link, the sum slot's with several, 0
    // without links or for other kinds.
    int R2L_GetOffset();
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position);
    void R2L_InitData(int wave, BindingContext* context);
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane);
    // Forwarded to every link, every time.
    void R2L_InitSound(std::string bus, int wave, BindingContext* context);
    // True for the kinds that take part in the stream compile path.
    bool IsStreamPath() const;
    // One link: the source's own array. Several: their element-wise sum, owned by this input until the next call.
    FloatArrayValue* R2L_GetFloatArray(int wave);

    // ---- Bus entries: one sum slot per entry name with several links ----
    void R2L_BusAllocateOffsets(std::string bus, int wave, int* offset);
    void R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                        int* position);
    void R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane);
    int R2L_BusGetOffset(std::string bus);
    float R2L_BusGetFloat(std::string bus, int wave);
    // The links' ints summed in single precision, truncated toward zero.
    int R2L_BusGetInt(std::string bus, int wave);
    std::string R2L_BusGetString(std::string bus, int wave);
    // First link only.
    graphics::RectF* R2L_BusGetArea(std::string bus, int wave);
    Colour R2L_BusGetColor(std::string bus, int wave);
    CFloatBuffer* R2L_BusGetGraph(std::string bus, int wave);
    graphics::Pen* R2L_BusGetPen(std::string bus, int wave, float scale);
    float* R2L_BusGetColourMatrix(std::string bus, int wave);
    FloatArrayValue* R2L_BusGetFloatArray(std::string bus, int wave);
    StringArrayValue* R2L_BusGetStringArray(std::string bus, int wave);
    bool R2L_GetVstCanDo(int wave, std::string capability);
    // Over every link.
    void R2L_BusSetInOutType(std::string bus, int wave, int kind);

    // The records, made on first use.
    InputBusCache& GetBusCache();
    StreamSumSlot& GetStreamSumSlot();

    // ---- Requests sent over every link ----
    void R2L_Invalidate(int wave);
    void R2L_InvalidateArea(int wave, graphics::Region* region);
    void R2L_GetHostedPlugins(int wave, ComponentList* list);
    void R2L_PresetChange(float value, CInstCustom* component);
    void R2L_SetCapture(int wave);
    void R2L_ReleaseCapture(int wave);
    void R2L_SetInOutType(int wave, int kind);
    void R2L_BusGetNames(int wave, CStringArray* names);
    // Tries the links in order, restoring the four values before each; true at the first that answers true.
    virtual bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height);
    // Audio kinds: the links' sources collect themselves.
    virtual void R2L_GetCompileInsts(int wave, ComponentList* list);

    // ---- Pushes delivered to the owner with this input's index ----
    void L2R_TriggerId(int wave);
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2);
    void L2R_MidiAllNotesOff(int wave);
    void L2R_PolyDisplayCollect(int wave, ComponentList* list);
    void L2R_PolyDisplayUpdate(int wave, CSoundProcess* process, int lane);
    void L2R_GetGuiInsts(int wave, ComponentList* list);
    void L2R_GetPresetInsts(ComponentList* list);
    void L2R_MouseMessage(int wave, MouseMessage* message);
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, void* drawContext,
                  graphics::RectF* area);
    bool L2R_HitTest(bool operate, int wave, float x, float y);
    // The input's own kind unless it is none or Template; then the kind the owner's consumers want.
    int L2R_GetLinkedType(int wave);
    void L2R_SetVstParameter(int wave, int parameter, float value);
    void L2R_SetNProgs(int count);
    void L2R_SetCurrentProg(int program, int force);
    void L2R_PresetSection(CPresetSection* section);
    void L2R_SaveCurrentProg();
    void L2R_SetLock(int value);
    CParserRule* L2R_GetRule(int wave);
    void L2R_ReLinkStream(int wave);
    void L2R_OffsetChange(int wave);
    void L2R_ReLink(int wave);
    void L2R_GetWirelessOuts(int wave, ComponentList* list);
    virtual int L2R_GetMouseCursor(int wave, float x, float y);
    virtual void L2R_ViewAreaChanged(int wave);
    void L2R_RelinkInLinksChanged(int wave);
    void L2R_RecordSet(int wave, CRecordset* records);
    bool L2R_AmIRunning(int wave);
    void L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source);
    void L2R_VoiceAttack(int wave, int voice, int note, float velocity);
    void L2R_VoiceUpdate(int wave, int voice, int note, float velocity);
    void L2R_VoiceRelease(int wave, int voice, int note, float velocity);
    // Audio kinds only: the owner, then the sources behind this input.
    void L2R_GetCompileInsts(int wave, ComponentList* list);
    void L2R_BusTriggerId(std::string bus, int wave);
    void L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list);
    void L2R_BusReLink(std::string bus, int wave);
    void L2R_BusOffsetChange(int wave, std::string bus);

    // Links ending here, in link order; the module's container owns them.
    CArray<CLink*> m_links;
    CInstCustom* m_pOwner;
    std::string m_name;
    InputConnectionTypeRecord* m_pType = nullptr;
    // Offsets of the pin from the owner's grid position, grid units.
    std::int16_t m_x;
    std::int16_t m_y;
    // Position in the owner's input array; passed to the owner with every delivery.
    std::uint8_t m_index = 0;
    // Bus and stream-sum bookkeeping, made on first use.
    std::unique_ptr<InputBusCache> m_pBusCache;
    std::unique_ptr<StreamSumSlot> m_pStreamSum;

private:
    std::span<CLink* const> Links() const { return m_links.Items(); }
    // Visits every link in link order (the caller includes the link's declaration).
    template <typename Visit>
    void ForEachLink(Visit&& visit)
    {
        for (int i = 0; i < m_links.GetSize(); ++i)
            visit(*m_links[i]);
    }
};

} // namespace korvane
