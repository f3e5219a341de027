#pragma once
// CLink: one wire of a schematic, from an output connector (its start) to an input connector (its end). Pulls
// enter at the end and leave through the start connector; pushes enter at the start and leave through the end
// connector. On the way the link adds its feedback guard (a wave that comes back to the same link is counted,
// marked as a loop after 1,000 repeats and dropped after 1,101), a depth limit on plain pulls that come back
// round a cycle, a stack limit on nested pushes (see CPushNesting), a once-per-wave pass for the collection of
// code-generating components, and the mouse-capture mark. The module's container owns the link; both connectors
// list it.
#include "model/InterfaceTypes.h"
#include "platform/Archive.h"
#include "platform/Array.h"
#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class InputConnector;
class OutputConnector;

// The bend points of a link: (x, y) pairs in grid units, each coordinate a byte.
class CLinkPointList {
public:
    // The link record stores the number of points in one byte: no list holds more.
    static constexpr int kMaxPoints = 255;

    int GetCount() const { return static_cast<int>(m_bytes.size() / 2); }
    // The coordinate of a valid point; 0 for an invalid index.
    int GetX(int index) const;
    int GetY(int index) const;
    // Refused when the list is full.
    void Append(int x, int y);
    void SetAt(int index, int x, int y);
    // Inserts before a valid point (so it cannot append); refused when the list is full.
    void InsertAt(int index, int x, int y);
    void RemoveAt(int index);
    void RemoveAll() { m_bytes.clear(); }
    // Adds to every coordinate with byte wrap-around.
    void Offset(int dx, int dy);

private:
    bool IsValid(int index) const { return index >= 0 && 2 * index < static_cast<int>(m_bytes.size()) - 1; }

    std::vector<std::uint8_t> m_bytes;
};

class CLink {
public:
    // Flag bits of m_flags.
    static constexpr std::uint8_t kDetachedEnd = 1;
    static constexpr std::uint8_t kDetachedStart = 2;
    static constexpr std::uint8_t kLoopWarning = 4;
    static constexpr std::uint8_t kMouseCapture = 8;

    // Repeats of one wave after which a link is marked as part of a loop, and after which it drops the wave.
    static constexpr int kLoopWarningRepeats = 1000;
    static constexpr int kMaxRepeats = 1100;
    // Plain pulls nested deeper than this through links on one thread answer their empty value: a cycle of
    // links must not recurse until the stack runs out.
    static constexpr int kMaxPullNesting = 1000;

    explicit CLink(CInstModule* parent);
    virtual ~CLink();
    CLink(const CLink&) = delete;
    CLink& operator=(const CLink&) = delete;

    // ---- Ends and removal ----
    void SetEnd(InputConnector* input);
    void SetStart(OutputConnector* output);
    InputConnector* GetEnd() const { return m_pEnd; }
    OutputConnector* GetStart() const { return m_pStart; }
    CInstModule* GetParent() const { return m_pParentInstCustom; }
    // Called by a dying input connector: leaves the start connector and the container, and deletes the link.
    void RemoveEverywhere();
    // Called by a dying output connector: leaves the end connector and the container, and deletes the link.
    void RemoveFromStartSide();
    // True when an end's owner is a module that is left out of exported files.
    bool TouchesExcludedComponent() const;

    // ---- Undoable detaching ----
    // Leaves both connectors and the container. While detached the link is owned by whoever detached it.
    void Detach(bool notify);
    void Reattach();
    // The component at the end (or the start) is deleted with undo: the link leaves the other connector and the
    // container and stays listed by the deleted component's connector.
    void DetachFromStart();
    void DetachFromEnd();
    void ReattachStart();
    void ReattachEnd();

    // ---- Drawing ----
    // The link from its output to its input (to the point instead while the editor drags it and both of the
    // point's coordinates are above 0), with an arrow near the end and ticks for its place in each link list.
    void Draw(graphics::Graphics* graphics, float zoom, bool preview, graphics::PointF point);

    // ---- Loop state ----
    void SetLoopFlag(bool on);
    CLinkPointList* GetPoints() const { return m_pPoints.get(); }
    // The bend-point list, created when the link has none.
    CLinkPointList& EnsurePoints();

    // ---- Persistence ----
    void SaveBin(CArchive& ar) const;
    void LoadBin(CArchive& ar, int version);

    // ---- Pulls towards the start connector ----
    void R2L_AllocateOffsets(int wave, int* offset);
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position);
    void R2L_InitData(int wave, BindingContext* context);
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane);
    int R2L_GetOffset();
    // The start connector converts its owner's value by its connection kind.
    float R2L_GetFloat(int wave);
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
    void R2L_Invalidate(int wave);
    void R2L_InvalidateArea(int wave, graphics::Region* region);
    void R2L_GetHostedPlugins(int wave, ComponentList* list);
    void R2L_PresetChange(float value, CInstCustom* component);
    void R2L_SetInOutType(int wave, int kind);
    virtual bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height);
    BitmapArrayValue* R2L_GetBitmapArray(int wave);
    graphics::Bitmap* R2L_GetBitmap(int wave);
    StringArrayValue* R2L_GetStringArray(int wave);
    IntArrayValue* R2L_GetIntArray(int wave);
    MemBuffer* R2L_GetMem(int wave);
    MemArrayValue* R2L_GetMemArray(int wave);
    FloatArrayValue* R2L_GetFloatArray(int wave);
    int R2L_GetCodeSize(int wave, int stage);
    virtual graphics::RectF* R2L_GetViewArea(int wave);
    CDatabase* R2L_GetDataBase(int wave);
    float* R2L_GetColourMatrix(int wave);
    void R2L_BusGetNames(int wave, CStringArray* names);
    // The start connector's connection kind; 0 without a start.
    int GetSourceType() const;
    std::string DebugText();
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
    graphics::Pen* R2L_BusGetPen(std::string bus, int wave, float scale);
    virtual FloatArrayValue* R2L_BusGetFloatArray(std::string bus, int wave);
    virtual StringArrayValue* R2L_BusGetStringArray(std::string bus, int wave);
    float* R2L_BusGetColourMatrix(std::string bus, int wave);
    void R2L_BusSetInOutType(std::string bus, int wave, int kind);
    bool R2L_GetVstCanDo(int wave, std::string capability);

    // Pulls with the feedback guard: false and the empty text when there is no start or the wave is dropped.
    bool R2L_GetBoolean(int wave);
    std::string R2L_GetString(int wave);
    // Once per wave (shared with the trigger guard).
    virtual void R2L_GetCompileInsts(int wave, ComponentList* list);
    void R2L_SetCapture(int wave);
    void R2L_ReleaseCapture(int wave);

    // ---- Pushes towards the end connector ----
    // With the feedback guard.
    void L2R_TriggerId(int wave);
    // Once per wave (shared with the trigger guard).
    void L2R_GetCompileInsts(int wave, ComponentList* list);
    // Captured button-up and move messages pass only while this link carries the capture mark.
    void L2R_MouseMessage(int wave, MouseMessage* message);
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2);
    void L2R_MidiAllNotesOff(int wave);
    void L2R_PolyDisplayCollect(int wave, ComponentList* list);
    void L2R_PolyDisplayUpdate(int wave, CSoundProcess* process, int lane);
    void L2R_GetGuiInsts(int wave, ComponentList* list);
    void L2R_GetPresetInsts(ComponentList* list);
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, void* drawContext,
                  graphics::RectF* area);
    bool L2R_HitTest(bool operate, int wave, float x, float y);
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
    int L2R_GetMouseCursor(int wave, float x, float y);
    virtual void L2R_ViewAreaChanged(int wave);
    void L2R_RelinkInLinksChanged(int wave);
    void L2R_RecordSet(int wave, CRecordset* records);
    bool L2R_AmIRunning(int wave);
    void L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source);
    void L2R_VoiceAttack(int wave, int voice, int note, float velocity);
    void L2R_VoiceUpdate(int wave, int voice, int note, float velocity);
    void L2R_VoiceRelease(int wave, int voice, int note, float velocity);
    void L2R_BusTriggerId(std::string bus, int wave);
    void L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list);
    void L2R_BusReLink(std::string bus, int wave);
    void L2R_BusOffsetChange(int wave, std::string bus);

    // The module whose container holds the link.
    CInstModule* m_pParentInstCustom;
    InputConnector* m_pEnd = nullptr;
    OutputConnector* m_pStart = nullptr;
    // Bend points; null for a straight link.
    std::unique_ptr<CLinkPointList> m_pPoints;
    // Repeats of m_lastL2RId seen by the trigger guard, and of m_lastR2LId seen by the guarded pulls.
    std::int16_t m_triggerRepeats = 0;
    std::int16_t m_requestRepeats = 0;
    // Last trigger wave, also the last wave of the component collection in either direction.
    int m_lastL2RId = -1;
    // Last wave of the guarded pulls.
    int m_lastR2LId = -1;
    // Position of the link in the start connector's and in the end connector's link list.
    std::uint8_t m_startPos = 0;
    std::uint8_t m_endPos = 0;
    std::uint8_t m_flags = 0;
    // The link's index in its container's link array when it last left it, where it goes back when it rejoins;
    // -1 (appended) for a link that never left it.
    int m_containerIndex = -1;

private:
    // Counts a repeat of the wave in the guard's counter; false when the wave is to be dropped.
    bool PassGuard(int wave, int& lastWave, std::int16_t& repeats);
    // Asks the start connector under the nesting limit; the empty answer without a start or past the limit.
    template <typename Ask>
    auto PullFromStart(Ask&& ask);
    // Hands a push to the end connector; the empty answer without an end.
    template <typename Deliver>
    auto PushToEnd(Deliver&& deliver);
    // Frees a link that has left both connectors and the container: at once, or, while a push of its engine is
    // under way that may still walk it (see OutputConnector::PushLinks), once those pushes have ended. Also the free
    // of a link kept out of the design (KeptLink).
    void Free();
    friend struct KeptLinkFree;
    // Takes the link into its parent's container (back at the index it left), or out of it.
    void JoinContainer();
    void LeaveContainer();
    // One side of DetachFromStart / DetachFromEnd and of ReattachStart / ReattachEnd.
    void DetachSide(bool startSide);
    void ReattachSide(bool startSide);
    // Tells the start connector, then the end connector, that their links changed.
    void NotifyConnectors();
};

} // namespace korvane
