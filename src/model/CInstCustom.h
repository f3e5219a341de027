#pragma once
// CInstCustom: the base class of every component of a schematic and its one virtual interface.
//
// Pulls (R2L_...) travel right to left: a consumer asks its source through input connector, link and output
// connector, and the answer comes back. Pushes (L2R_...) travel left to right: a source sends through an output
// connector over every link to the consumers' input connectors. The connector argument of every pull and push
// is the index of the connector through which the request arrives at this component (for a pull the output
// that was asked, for a push the input that received it); only its low 16 bits count (ConnectorIndex()).
// A pull that a class does not answer gives its empty value (0, 0.0, false, null or the empty text); a push
// that it does not handle is ignored.
//
// The operations are declared in one fixed order; a class overrides only what it needs.
#include "model/connectors/ConnectorArray.h"
#include "model/InterfaceTypes.h"
#include "model/values/ValueBase.h"
#include "platform/Archive.h"
#include "platform/Array.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CEnginePushes;
class ComponentTypeRecord;

// The connector index carried in the low 16 bits of a pull's or push's connector argument.
inline int ConnectorIndex(int connector)
{
    return connector & 0xFFFF;
}

class CInstCustom {
public:
    // The engine root is not kept by the base class: derived constructors register themselves with it.
    CInstCustom(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    virtual ~CInstCustom();
    CInstCustom(const CInstCustom&) = delete;
    CInstCustom& operator=(const CInstCustom&) = delete;

    // ---- The component interface, in declaration order ----

    // Block drawing and hit testing on the schematic (grid units times the zoom).
    virtual void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip);
    virtual void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom);
    virtual void DrawAtPixel(float px, float py, graphics::Graphics* graphics, float zoom);
    virtual void DrawConnectors(graphics::Graphics* graphics, float zoom);
    virtual bool HitTest(int px, int py, float zoom);
    virtual void DrawSelection(graphics::Graphics* graphics, float zoom, int x, int y);
    virtual int GetRefreshLevel();
    virtual int MapRefreshLevel(int level);
    virtual void SetModuleOutputIndex(int index);
    virtual void SetModuleInputIndex(int index);
    virtual void GetScreenRect(int& left, int& top, int& width, int& height, float zoom);
    virtual void OnViewLeave();
    virtual void OnViewEnter();
    virtual bool OwnsControlId(int windowId);
    virtual void OnEditChange();
    virtual void OnSoundProcessGone(CSoundProcess* process);
    virtual void LoadBin(CArchive& ar, int version);
    virtual void SaveBin(CArchive& ar);
    virtual void OnMouse(MouseMessage& message);
    virtual bool HitTestControl(float x, float y);
    virtual void LoadData(CArchive& ar, int version);
    virtual void SaveData(CArchive& ar);
    virtual void OnBlockEnd();
    // The run loop hands a host input channel to the component that plays it, at the piece's first sample, before
    // the piece runs (at most CSynth::kMaxHostInputPiece samples); the others ignore it.
    virtual void SetHostInput(const float* source, int count);
    virtual void ProcessHostedBlock(int frames);
    // How many samples the generated code may run before a hosted plug-in must process (the engine cuts its
    // pieces there); a large number for every other component.
    virtual int HostedFramesToBoundary();
    virtual void EditIdle();
    virtual void AttachToWindow(SchematicWindow* window, float zoom, float scrollX, float scrollY);
    virtual void MoveBy(int dx, int dy, int z);
    virtual void SetPosition(int x, int y, int z);
    virtual void OffsetBy(int dx, int dy, int z);
    virtual void DetachFromWindow();
    virtual void vCompile(int wave, std::uint8_t* dataBlock);
    virtual void AllocateVoiceOffsets(int wave, int* offset);
    virtual void InitVoiceLane(int wave, CSoundProcess* process, int lane);
    virtual void RunVoiceCodeOnCopy(int wave, CSoundProcess* process, int lane);
    virtual void RunVoiceCode(int wave, CSoundProcess* process);
    virtual void AddVoiceProcess(CSoundProcess* process);
    virtual int GetX();
    virtual int GetY();
    virtual void SetSize(float width, float height);
    virtual bool IsResizable();
    virtual void SetControlValue(int which, float x, float y);
    virtual void DrawControlAt(graphics::Graphics* graphics, float x, float y, float zoom);
    virtual void DrawControl(graphics::Graphics* graphics, float x, float y, float zoom);
    virtual bool HitTestPanel(float x, float y);
    virtual void Initialise();
    virtual bool HasTag(const std::string& tag);
    virtual void InputLinksChanged(int index);
    virtual void OutputLinksChanged(int index);

    // Stream compile passes.
    virtual void R2L_AllocateOffsets(int wave, int* offset, int connector);
    virtual void R2L_BusAllocateOffsets(std::string bus, int wave, int* offset, int connector);
    virtual void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                             int connector);
    virtual void R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                                int* position, int connector);
    virtual void R2L_InitData(int wave, BindingContext* context, int connector);
    virtual void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector);
    virtual void R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane, int connector);
    virtual void R2L_InitSound(std::string bus, int wave, BindingContext* context, int connector);
    virtual int R2L_GetOffset(int connector);
    virtual int R2L_BusGetOffset(std::string bus, int connector);

    // Value pulls.
    virtual void R2L_SetCapture(int wave, CLink* link, int connector);
    virtual void R2L_ReleaseCapture(int wave, int connector);
    virtual float R2L_GetFloat(int wave, int connector);
    virtual int R2L_GetInt(int wave, int connector);
    // The context is handed on unchanged by an output connector; a pull through a link carries null.
    virtual std::string R2L_GetString(int wave, int connector, void* context);
    virtual graphics::RectF* R2L_GetArea(int wave, int connector);
    virtual Colour R2L_GetColor(int wave, int connector);
    virtual graphics::Pen* R2L_GetPen(int wave, float scale, int connector);
    virtual PointArray* R2L_GetPointArray(int wave, int connector);
    virtual bool R2L_GetBoolean(int wave, int connector);
    virtual graphics::Font* R2L_GetFont(int wave, float scale, int connector);
    virtual CKVBitmap* R2L_GetKVBitmap(int wave, int connector);
    virtual graphics::StringFormat* R2L_GetStringFormat(int wave, int connector);
    virtual CFloatBuffer* R2L_GetGraph(int wave, int connector);
    virtual CCode* R2L_GetCode(int wave, int connector);
    virtual float R2L_BusGetFloat(std::string bus, int wave, int connector);
    virtual int R2L_BusGetInt(std::string bus, int wave, int connector);
    virtual std::string R2L_BusGetString(std::string bus, int wave, int connector);
    virtual graphics::RectF* R2L_BusGetArea(std::string bus, int wave, int connector);
    virtual Colour R2L_BusGetColor(std::string bus, int wave, int connector);
    virtual CFloatBuffer* R2L_BusGetGraph(std::string bus, int wave, int connector);
    virtual graphics::Pen* R2L_BusGetPen(std::string bus, int wave, float scale, int connector);
    virtual bool R2L_GetVstCanDo(int wave, std::string capability, int connector);
    virtual VstParameterInfo* R2L_GetVstParamInfo(int wave, int parameter, int connector);
    virtual CInstCustom* R2L_GetInstCustom(int wave, int connector);
    virtual void R2L_Invalidate(int wave, int connector);
    virtual void R2L_InvalidateArea(int wave, graphics::Region* region, int connector);
    virtual void R2L_GetHostedPlugins(int wave, ComponentList* list, int connector);
    virtual void R2L_PresetChange(float value, CInstCustom* component, int connector);

    // Pushes.
    virtual void L2R_TriggerId(int wave, int connector);
    virtual void L2R_BusTriggerId(std::string bus, int wave, int connector);
    virtual void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector);
    virtual void L2R_MidiAllNotesOff(int wave, int connector);
    virtual void L2R_PolyDisplayCollect(int wave, ComponentList* list, int connector);
    virtual void L2R_PolyDisplayUpdate(int wave, CSoundProcess* process, int lane, int connector);
    virtual void L2R_GetCompileInsts(int wave, ComponentList* list, int connector);
    virtual void L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list, int connector);
    virtual void L2R_GetGuiInsts(int wave, ComponentList* list, int connector);
    virtual void L2R_GetPresetInsts(ComponentList* list, int connector);
    virtual void L2R_MouseMessage(int wave, MouseMessage* message, int connector);
    // The connector index is the sixth of eight arguments.
    virtual void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                          int connector, void* drawContext, graphics::RectF* area);
    virtual bool L2R_HitTest(bool operate, int wave, float x, float y, int connector);
    virtual int L2R_GetLinkedType(int wave, int connector);
    virtual void L2R_SetLinkKind(int first, int second, int kind, int connector);
    virtual void L2R_SetVstParameter(int wave, int parameter, float value, int connector);
    virtual void L2R_SetNProgs(int count, int connector);
    // The connector index is the second of three arguments.
    virtual void L2R_SetCurrentProg(int program, int connector, int force);
    virtual void L2R_PresetSection(CPresetSection* section, int connector);
    virtual void L2R_SaveCurrentProg(int connector);
    virtual void L2R_SetLock(int value, int connector);
    virtual CParserRule* L2R_GetRule(int wave, int connector);

    // Links, values, names, copies.
    virtual void DetachLinks();
    virtual void AttachLinks();
    // Tells the threads the component started to stop; answers true while any of them still runs, when the
    // component must be freed only once the engine lock is let go (see SchematicContainer::Destroy).
    virtual bool StopThreads();
    // Takes the component out of the engine for good, at once: out of every registry, list and pointer through which
    // the engine, its parent module, the window thread or another thread reaches it, and out of its links (every
    // one deleted, from both ends and the container) and sound processes; a module's components and an attached
    // module leave with it, before it. A class that joins such a place overrides it: its own part first, then its
    // base class's; and its destructor calls LeaveEngineOnce, so that a component destroyed without having left
    // leaves all the same. What remains after it (joining stopped threads, freeing memory) touches nothing shared.
    virtual void LeaveEngine();
    virtual void ApplyUndoValue(const CStringArray& values);
    virtual std::unique_ptr<CStringArray> GetData();
    virtual void SetEditText(const std::string& text);
    // Takes over the current value of another component of the same class; nothing by default.
    virtual void CopyValueFrom(CInstCustom* component);
    virtual int GetEditAreaAt(float x, float y);
    virtual bool HasPinWithGlyph(int glyphId);
    virtual bool HasValueEdit();
    virtual void BeginValueEdit();
    virtual std::string GetDisplayName();
    virtual std::string GetDescription();
    virtual bool IsModule();
    virtual void OnRefresh();
    virtual bool IsModuleRef();
    virtual int GetVarCount();
    virtual void CollectValues(CValueArray& values);
    virtual void SetVarBase(int base);
    virtual CInstCustom* Clone(CInstModule* target);
    virtual bool IsInputTemplate(std::int16_t index);
    virtual bool IsOutputTemplate(std::int16_t index);
    virtual void SetInputType(int index, int kind);
    virtual void SetOutputType(int index, int kind);
    virtual bool IsGenericModuleOutput(int value);
    virtual bool IsGenericModuleInput(int value);
    virtual bool TriggerOnLink(int index);
    virtual void ResetVoices();
    virtual bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int connector);
    virtual bool IsToParentMGui();
    virtual bool IsToParentManager();
    virtual InputConnector* GetInputConnectorAt(int index);
    virtual void MidiToPolyOption(int value);
    virtual void OnVoiceStart(int wave, CSoundProcess* process, int lane);
    virtual void OnVoiceStop(int wave, CSoundProcess* process, int lane);
    virtual bool IsTicker();
    virtual int GetVoiceLaneValue(int lane);
    virtual void OnEngineClose();
    virtual void L2R_ReLinkStream(int wave, int connector);
    virtual void L2R_OffsetChange(int wave, int connector);
    virtual void L2R_DataChange(int wave, int connector);
    virtual BitmapArrayValue* R2L_GetBitmapArray(int wave, int connector);
    virtual graphics::Bitmap* R2L_GetBitmap(int wave, int connector);
    virtual StringArrayValue* R2L_GetStringArray(int wave, int connector);
    virtual IntArrayValue* R2L_GetIntArray(int wave, int connector);
    virtual MemBuffer* R2L_GetMem(int wave, int connector);
    virtual MemArrayValue* R2L_GetMemArray(int wave, int connector);
    virtual FloatArrayValue* R2L_GetFloatArray(int wave, int connector);
    virtual void OnRemove();
    virtual void OnRestore();
    virtual void L2R_ReLink(int wave, int connector);
    virtual int R2L_GetCodeSize(int wave, int stage, int connector);
    virtual void L2R_BusReLink(std::string bus, int wave, int connector);
    virtual void L2R_BusOffsetChange(int wave, std::string bus, int connector);
    virtual void R2L_SetInOutType(int wave, int kind, int connector);
    virtual bool IsValueComponent();
    virtual void TakeAttachedValue(int wave, int connector);
    virtual bool HasAttachedModule();
    virtual CAttachedModule* GetAttachedModuleHolder();
    virtual void OnValueLoaded();
    virtual bool IsWirelessInput();
    virtual bool IsWirelessOutput();
    virtual bool IsBasicComponent();
    virtual void L2R_GetWirelessOuts(int wave, ComponentList* list, int connector);
    virtual bool IsInputStream(std::int16_t index);
    virtual bool IsOutputStream(std::int16_t index);
    // The connector index is the second of four arguments; -1 means no cursor wanted.
    virtual int L2R_GetMouseCursor(int wave, int connector, float x, float y);
    virtual graphics::RectF* R2L_GetViewArea(int wave, int connector);
    virtual void L2R_ViewAreaChanged(int wave, int connector);
    virtual void L2R_RelinkInLinksChanged(int wave, int connector);
    virtual void InitialiseQuiet();
    virtual CDatabase* R2L_GetDataBase(int wave, int connector);
    virtual void L2R_RecordSet(int wave, CRecordset* records, int connector);
    virtual FloatArrayValue* R2L_BusGetFloatArray(std::string bus, int wave, int connector);
    virtual StringArrayValue* R2L_BusGetStringArray(std::string bus, int wave, int connector);
    virtual InputConnector* GetInputConnector(std::int16_t index);
    virtual OutputConnector* GetOutputConnector(std::int16_t index);
    virtual void SetVoiceValue(int wave, CSoundProcess* process, int lane);
    virtual void OnBlockStart();
    virtual void R2L_BusSetInOutType(std::string bus, int wave, int kind, int connector);
    virtual void EnsureAttachedModule();
    virtual void TriggerAttachedModule();
    virtual void ReleaseAttachedModule();
    virtual CSynth* GetSynth();
    virtual void ResetSamplePosition();
    virtual bool QueryShownPanel();
    virtual float* R2L_GetColourMatrix(int wave, int connector);
    virtual float* R2L_BusGetColourMatrix(std::string bus, int wave, int connector);
    virtual void OnSampleRateChanged();
    virtual bool L2R_AmIRunning(int wave, int connector);
    virtual void R2L_GetCompileInsts(int wave, ComponentList* list, int connector);
    virtual bool IsVoiceSection(int wave);
    virtual void L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source, int connector);
    virtual void L2R_VoiceAttack(int wave, int voice, int note, float velocity, int connector);
    virtual void L2R_VoiceUpdate(int wave, int voice, int note, float velocity, int connector);
    virtual void L2R_VoiceRelease(int wave, int voice, int note, float velocity, int connector);
    virtual void R2L_BusGetNames(int wave, CStringArray* names, int connector);
    virtual int FindBusEntry(std::string bus, int first, int second);

    // ---- Non-virtual services of the base ----

    // The next wave number: the engine root's counter, or a process-wide one without an engine root.
    int NewUniqueId();
    // True without an engine root, or while a trigger fans out over an output with several links.
    bool IsUpdateSuppressed();
    // LeaveEngine, the first time only: from then on the component has left (see SchematicContainer::Destroy).
    void LeaveEngineOnce();
    bool HasLeftEngine() const { return m_leftEngine; }
    // What a trigger does to windows and to the editor's undo list (a dialog shown, a choice recorded) is done on
    // the window thread: the work runs now there (and without an engine or a window system); from another thread it
    // is handed to the window thread (CSynth::HandToWindowThread) and the call returns at once. Work still kept when
    // the component leaves the engine is dropped.
    void RunOnWindowThread(const std::function<void()>& work);
    // The record of the pushes into the component's engine; components outside any engine share one.
    CEnginePushes& GetEnginePushes();
    // True when the module is the parent, the grandparent or any further ancestor.
    bool IsInside(const CInstModule* module) const;
    // The first connector, in index order, whose cell of two by two grid units centred on its pin holds the pixel
    // point (edges outside); null when none does. The editor starts and ends links with them.
    OutputConnector* FindOutputConnectorAt(int px, int py, float zoom);
    InputConnector* FindInputConnectorAt(int px, int py, float zoom);

    // The 16-bit type id of the type record; 0 without a record.
    std::int16_t GetTypeId() const;
    ComponentTypeRecord* GetTypeRecord() const { return m_pType; }
    CInstModule* GetParent() const { return m_pParent; }
    void SetParent(CInstModule* parent) { m_pParent = parent; }
    const std::string& GetCaption() const { return m_caption; }
    void SetCaption(const std::string& caption) { m_caption = caption; }
    std::int16_t GetIndex() const { return m_index; }
    void SetIndex(std::int16_t index) { m_index = index; }
    int GetInputCount() const { return m_inputs.GetSize(); }
    int GetOutputCount() const { return m_outputs.GetSize(); }

    // Owned connectors; position in the array = connector index.
    InputConnectorArray m_inputs;
    OutputConnectorArray m_outputs;
    // The module that contains the component; may be null.
    CInstModule* m_pParent;
    // The shared type record; may be null.
    ComponentTypeRecord* m_pType;
    std::string m_caption;
    // The last wave number this component accepted; -1 at construction.
    int m_lastWaveId = -1;
    // Position in the parent container's component array; -1 until placed.
    std::int16_t m_index = -1;
    // Grid position of the block's origin.
    std::uint8_t m_x;
    std::uint8_t m_y;

protected:
    // Accepts a wave once: false when the wave equals the last one accepted, otherwise stores it.
    bool AcceptWave(int wave);
    // The block's shadow pass: the type record's elements, then every output's and every input's glyph shadow.
    void DrawShadow(graphics::Graphics* graphics, float zoom);
    // Every output's, then every input's glyph shadow (or glyph) for the component at the grid position.
    void DrawConnectorShadows(graphics::Graphics* graphics, float zoom, float x, float y);
    void DrawConnectorsAt(graphics::Graphics* graphics, float zoom, float x, float y);
    // Numbers the connectors by their array positions.
    void RenumberConnectors();
    // True when the engine root's progress counter says the load or save was cancelled; otherwise steps it.
    bool ProgressCancelled();

private:
    bool m_leftEngine = false;
};

} // namespace korvane
