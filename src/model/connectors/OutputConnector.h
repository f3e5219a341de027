#pragma once
// OutputConnector: one output pin of a component. It keeps the links that start here in link order; a pull that
// arrives over a link is handed to the owner with this output's index, and a push that the owner sends out of
// this output is delivered over every link. A consumer of another kind pulls through the typed conversions
// GetFloat, GetInt, GetBoolean and GetString, which ask the owner according to this output's own kind.
#include "model/InterfaceTypes.h"
#include "platform/Array.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

class FloatBinding;
class OutputConnectionTypeRecord;
struct OutputValueSlot;

class OutputConnector {
public:
    // The kind is the prototype's kind passed by the type record; the creator sets the record afterwards.
    OutputConnector(CInstCustom* owner, int x, int y, int kind);
    virtual ~OutputConnector();
    OutputConnector(const OutputConnector&) = delete;
    OutputConnector& operator=(const OutputConnector&) = delete;

    // ---- Identity ----
    // Points the connector at the registry's output prototype of the kind.
    void SetType(int kind);
    void SetTypeRecord(OutputConnectionTypeRecord* record) { m_pType = record; }
    OutputConnectionTypeRecord* GetTypeRecord() const { return m_pType; }
    // The connection kind; 0 without a record.
    int GetType() const;
    // The connector's own name, else its record's default name.
    std::string GetBusName() const;
    int GetGridX() const;
    int GetGridY() const;
    int GridX() const;
    int GridY() const;
    // The link colour of the record's glyph (A, R, G, B); false, leaving the values untouched, without a glyph.
    bool GetLinkStyle(int& alpha, int& red, int& green, int& blue) const;
    CInstCustom* GetOwner() const { return m_pOwner; }

    // ---- Drawing (grid units times the zoom) ----
    // The glyph of the connection kind at the owner position (x, y) plus the connector's offset; nothing
    // without a record.
    void Draw(graphics::Graphics* graphics, float zoom, float x, float y) const;
    // The glyph's shadow at the offset plus the owner position rounded to whole grid units.
    void DrawShadow(graphics::Graphics* graphics, float zoom, float x, float y) const;

    // ---- Link list ----
    void AddLink(CLink* link, bool renumber, bool useSavedPositions);
    void SortLinks();
    // Puts a link back at its saved start position, then renumbers.
    void InsertLink(CLink* link);
    // Removes the first entry that is the link, then renumbers.
    void RemoveLink(CLink* link);
    void DetachLinks();
    // Each link leaves its end connector and the container and is deleted.
    void DeleteLinks();
    void AttachLinks();
    // Tells the owner that this output's links changed.
    void OutputLinksChanged();
    int GetLinkCount() const { return m_links.GetSize(); }
    CLink* GetLink(int index) const { return m_links.GetAt(index); }

    // ---- Typed value conversions, by this output's kind ----
    float GetFloat(int wave);
    int GetInt(int wave);
    bool GetBoolean(int wave);
    std::string GetString(int wave, void* context);

    // ---- Pulls handed to the owner with this output's index ----
    void R2L_AllocateOffsets(int wave, int* offset);
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position);
    void R2L_InitData(int wave, BindingContext* context);
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane);
    int R2L_GetOffset();
    graphics::RectF* R2L_GetArea(int wave);
    Colour R2L_GetColor(int wave);
    PointArray* R2L_GetPointArray(int wave);
    graphics::StringFormat* R2L_GetStringFormat(int wave);
    CKVBitmap* R2L_GetKVBitmap(int wave);
    CInstCustom* R2L_GetInstCustom(int wave);
    CFloatBuffer* R2L_GetGraph(int wave);
    CCode* R2L_GetCode(int wave);
    BitmapArrayValue* R2L_GetBitmapArray(int wave);
    graphics::Bitmap* R2L_GetBitmap(int wave);
    StringArrayValue* R2L_GetStringArray(int wave);
    IntArrayValue* R2L_GetIntArray(int wave);
    MemBuffer* R2L_GetMem(int wave);
    MemArrayValue* R2L_GetMemArray(int wave);
    FloatArrayValue* R2L_GetFloatArray(int wave);
    CDatabase* R2L_GetDataBase(int wave);
    float* R2L_GetColourMatrix(int wave);
    graphics::Font* R2L_GetFont(int wave, float scale);
    graphics::Pen* R2L_GetPen(int wave, float scale);
    VstParameterInfo* R2L_GetVstParamInfo(int wave, int parameter);
    int R2L_GetCodeSize(int wave, int stage);
    void R2L_Invalidate(int wave);
    void R2L_InvalidateArea(int wave, graphics::Region* region);
    void R2L_PresetChange(float value, CInstCustom* component);
    void R2L_GetHostedPlugins(int wave, ComponentList* list);
    void R2L_SetCapture(int wave, CLink* link);
    void R2L_ReleaseCapture(int wave);
    virtual bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height);
    virtual graphics::RectF* R2L_GetViewArea(int wave);
    void R2L_BusGetNames(int wave, CStringArray* names);
    bool R2L_GetVstCanDo(int wave, std::string capability);
    // Reaches the owner only while this output has links.
    void R2L_SetInOutType(int wave, int kind);
    void R2L_BusAllocateOffsets(std::string bus, int wave, int* offset);
    void R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                        int* position);
    void R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane);
    void R2L_InitSound(std::string bus, int wave, BindingContext* context);
    int R2L_BusGetOffset(std::string bus);
    float R2L_BusGetFloat(std::string bus, int wave);
    int R2L_BusGetInt(std::string bus, int wave);
    std::string R2L_BusGetString(std::string bus, int wave);
    graphics::RectF* R2L_BusGetArea(std::string bus, int wave);
    Colour R2L_BusGetColor(std::string bus, int wave);
    CFloatBuffer* R2L_BusGetGraph(std::string bus, int wave);
    FloatArrayValue* R2L_BusGetFloatArray(std::string bus, int wave);
    StringArrayValue* R2L_BusGetStringArray(std::string bus, int wave);
    float* R2L_BusGetColourMatrix(std::string bus, int wave);
    graphics::Pen* R2L_BusGetPen(std::string bus, int wave, float scale);
    void R2L_BusSetInOutType(std::string bus, int wave, int kind);
    // Audio kinds only: the owner, then the consumers over this output's links.
    virtual void R2L_GetCompileInsts(int wave, ComponentList* list);

    // ---- Pushes delivered over every link, in link order ----
    void L2R_TriggerId(int wave);
    void L2R_SetNProgs(int count);
    void L2R_SetCurrentProg(int program, int force);
    void L2R_PresetSection(CPresetSection* section);
    void L2R_SaveCurrentProg();
    void L2R_SetLock(int value);
    void L2R_SetVstParameter(int wave, int parameter, float value);
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, void* drawContext,
                  graphics::RectF* area);
    void L2R_GetGuiInsts(int wave, ComponentList* list);
    void L2R_GetPresetInsts(ComponentList* list);
    void L2R_GetWirelessOuts(int wave, ComponentList* list);
    virtual void L2R_ViewAreaChanged(int wave);
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2);
    void L2R_MidiAllNotesOff(int wave);
    void L2R_PolyDisplayCollect(int wave, ComponentList* list);
    void L2R_PolyDisplayUpdate(int wave, CSoundProcess* process, int lane);
    void L2R_OffsetChange(int wave);
    void L2R_ReLinkStream(int wave);
    void L2R_ReLink(int wave);
    void L2R_RecordSet(int wave, CRecordset* records);
    void L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source);
    void L2R_VoiceAttack(int wave, int voice, int note, float velocity);
    void L2R_VoiceUpdate(int wave, int voice, int note, float velocity);
    void L2R_VoiceRelease(int wave, int voice, int note, float velocity);
    void L2R_BusTriggerId(std::string bus, int wave);
    void L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list);
    void L2R_BusReLink(std::string bus, int wave);
    void L2R_BusOffsetChange(int wave, std::string bus);
    // Audio kinds only.
    void L2R_GetCompileInsts(int wave, ComponentList* list);
    void L2R_RelinkInLinksChanged(int wave);
    // Last link first; stops once the message's stop flag is set.
    void L2R_MouseMessage(int wave, MouseMessage* message);
    // The first answer that is neither 0 nor Template; 0 when none.
    int L2R_GetLinkedType(int wave);
    bool L2R_HitTest(bool operate, int wave, float x, float y);
    // The first answer other than -1.
    virtual int L2R_GetMouseCursor(int wave, float x, float y);
    // Every link is asked; true when any answered true.
    bool L2R_AmIRunning(int wave);
    // The first link only.
    CParserRule* L2R_GetRule(int wave);

    // ---- Data slot of Float, Int and Boolean outputs feeding stream code ----
    // These outputs answer the layout, offset and initialisation requests from their own slot instead of handing
    // them to the owner.
    OutputValueSlot& GetValueSlot();
    // The slot's data offset; 0 without a slot.
    int GetValueSlotOffset() const;
    // Appends a binding made by another component (the Poly to Mono component's per-lane records).
    void AddBinding(std::unique_ptr<FloatBinding> binding);
    // Removes the bindings into the data block of a sound process that goes away, under the engine lock.
    void RemoveBindings(CSoundProcess* process);
    // The output's component leaves the engine: every bound sound process forgets it, and its bindings go.
    void LeaveSoundProcesses();
    // "**** Output ****" with the binding count and every binding's address and value; empty without a slot.
    std::string DebugText();

    // Links starting here, in link order; the module's container owns them. Changed only under the engine lock and
    // through the link-list methods above, which publish each new order for the pushes (see PushLinks).
    CArray<CLink*> m_links;
    CInstCustom* m_pOwner;
    std::string m_name;
    OutputConnectionTypeRecord* m_pType = nullptr;
    // Offsets of the pin from the owner's origin, grid units.
    std::uint8_t m_x;
    std::uint8_t m_y;
    // Position in the owner's output array.
    std::uint8_t m_index = 0;
    // Null until the stream compile first asks this output.
    std::unique_ptr<OutputValueSlot> m_pValueSlot;

private:
    // The link order that a push walks: a copy of m_links made under the engine lock at every change and replaced
    // as a whole, never changed in place, so that a push of a thread of its own (a Trigger Thread's worker, a Note
    // Event's) walks it without the lock while links come and go. A link that leaves while such a push is under way
    // is freed only once that push has ended (see CLink::Free), so every link of the copy a push holds stays valid.
    // Links added during a push are not visited by it.
    using LinkOrder = std::shared_ptr<const std::vector<CLink*>>;
    // A push's hold on the copy it walks. It is walked as itself, never through a plain reference to the vector, so
    // that a walk over the held copy (also the temporary of a range-for) keeps the copy alive to its end.
    class LinkOrderCopy {
    public:
        explicit LinkOrderCopy(LinkOrder links) : m_links(std::move(links)) {}
        const std::vector<CLink*>* operator->() const { return m_links.get(); }
        auto begin() const { return m_links->begin(); }
        auto end() const { return m_links->end(); }

    private:
        LinkOrder m_links;
    };
    LinkOrderCopy PushLinks() const { return LinkOrderCopy(m_pushLinks.load()); }
    void PublishLinks();
    std::atomic<LinkOrder> m_pushLinks{std::make_shared<const std::vector<CLink*>>()};

    // Float, Int and Boolean: the kinds whose outputs keep a data slot.
    bool IsValueKind() const;
    // Writes the value into every binding's float.
    void WriteBindings(float value);
    // The connector argument that carries this output's index.
    int Connector() const { return m_index; }
    // Visits every link of the push copy in link order.
    template <typename Visit>
    void ForEachLink(Visit&& visit);
    // True for the audio kinds whose outputs take part in code collection and stream relinks.
    bool IsAudioKind() const;
};

} // namespace korvane
