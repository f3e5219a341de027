#pragma once
// CInstModule: the component of type id 1, a block that holds a schematic of its own in its container. Modules
// nest to any depth; the engine root's root module is a module too. The module's outer connectors are not taken
// from its type record: outer input k stands for the inner module input component (CInstAllIn) numbered k, outer
// output k for the inner module output component (CInstAllOut) numbered k. Pulls arriving at an outer output and
// pushes arriving at an outer input pass straight through to those inner components' connectors, so the module's
// boundary is transparent.
#include "model/CInstCustom.h"
#include "platform/Array.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace korvane {

class CInstWirelessIn;
class CInstWirelessOut;
class CInstAllIn;
class CInstAllOut;
class ImplicitFrontPanel;
class ImplicitPropertiesPanel;
class ModulePanelGui;
class SchematicContainer;

// The type id of a module.
constexpr std::int16_t kModuleTypeId = 1;

class CInstModule : public CInstCustom {
public:
    // Bit values of m_flags.
    static constexpr std::uint8_t kPropertiesPinned = 1;
    static constexpr std::uint8_t kExcludedFromExport = 2;

    CInstModule(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstModule() override;

    // ---- Component interface ----
    // The block on the parent's schematic: body, shown panel, marks, connectors. While the module is dragged the
    // panel follows the dragged component's position and the body is left to the drag image.
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    // From one column left of the body to one column right of it, over the body's height.
    void GetScreenRect(int& left, int& top, int& width, int& height, float zoom) override;
    bool HitTest(int px, int py, float zoom) override;
    // The selection frame around the body at the grid position (x, y).
    void DrawSelection(graphics::Graphics* graphics, float zoom, int x, int y) override;
    int GetRefreshLevel() override;
    int MapRefreshLevel(int level) override;
    void LoadBin(CArchive& ar, int version) override;
    void SaveBin(CArchive& ar) override;
    void SetSize(float width, float height) override;
    bool IsResizable() override;
    // ---- Panel operations of the component interface (CInstModulePanel.cpp) ----
    // The shown panel takes the editor's message; a press or double click marks this module as the engine's
    // mouse module meanwhile.
    void OnMouse(MouseMessage& message) override;
    // Whether the point (grid units from the module's position) lies on a control of the shown panel.
    bool HitTestControl(float x, float y) override;
    bool HitTestPanel(float x, float y) override;
    // The cursor the shown panel wants at the pixel point of the parent's view; 0 where it wants none.
    int GetEditAreaAt(float px, float py) override;
    // A panel is shown and one of its components holds the mouse capture.
    bool QueryShownPanel() override;
    void Initialise() override;
    void InputLinksChanged(int index) override;
    void OutputLinksChanged(int index) override;

    // Pulls arriving at outer output i, answered through input 0 of inner output i.
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    int R2L_GetOffset(int connector) override;
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;
    void R2L_BusAllocateOffsets(std::string bus, int wave, int* offset, int connector) override;
    void R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                        int* position, int connector) override;
    void R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane, int connector) override;
    void R2L_InitSound(std::string bus, int wave, BindingContext* context, int connector) override;
    int R2L_BusGetOffset(std::string bus, int connector) override;
    float R2L_BusGetFloat(std::string bus, int wave, int connector) override;
    int R2L_BusGetInt(std::string bus, int wave, int connector) override;
    std::string R2L_BusGetString(std::string bus, int wave, int connector) override;
    graphics::RectF* R2L_BusGetArea(std::string bus, int wave, int connector) override;
    Colour R2L_BusGetColor(std::string bus, int wave, int connector) override;
    CFloatBuffer* R2L_BusGetGraph(std::string bus, int wave, int connector) override;
    graphics::Pen* R2L_BusGetPen(std::string bus, int wave, float scale, int connector) override;
    bool R2L_GetVstCanDo(int wave, std::string capability, int connector) override;
    FloatArrayValue* R2L_BusGetFloatArray(std::string bus, int wave, int connector) override;
    StringArrayValue* R2L_BusGetStringArray(std::string bus, int wave, int connector) override;
    void R2L_BusSetInOutType(std::string bus, int wave, int kind, int connector) override;
    float* R2L_BusGetColourMatrix(std::string bus, int wave, int connector) override;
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
    CInstCustom* R2L_GetInstCustom(int wave, int connector) override;
    void R2L_Invalidate(int wave, int connector) override;
    void R2L_InvalidateArea(int wave, graphics::Region* region, int connector) override;
    void R2L_PresetChange(float value, CInstCustom* component, int connector) override;

    // Pushes arriving at outer input i, sent on out of output 0 of inner input i.
    void L2R_TriggerId(int wave, int connector) override;
    void L2R_BusTriggerId(std::string bus, int wave, int connector) override;
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    void L2R_MidiAllNotesOff(int wave, int connector) override;
    void L2R_GetCompileInsts(int wave, ComponentList* list, int connector) override;
    void L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list, int connector) override;
    void L2R_GetGuiInsts(int wave, ComponentList* list, int connector) override;
    void L2R_GetPresetInsts(ComponentList* list, int connector) override;
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    // The draw context's variable offset is raised by the module's variable base while the inside draws.
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    bool L2R_HitTest(bool operate, int wave, float x, float y, int connector) override;
    // Sets output 0 of inner input i to the kind; nothing travels further.
    void L2R_SetLinkKind(int first, int second, int kind, int connector) override;
    void L2R_SetVstParameter(int wave, int parameter, float value, int connector) override;
    void L2R_SetNProgs(int count, int connector) override;
    void L2R_SetCurrentProg(int program, int connector, int force) override;
    void L2R_PresetSection(CPresetSection* section, int connector) override;
    void L2R_SaveCurrentProg(int connector) override;
    void L2R_SetLock(int value, int connector) override;
    CParserRule* L2R_GetRule(int wave, int connector) override;

    void DetachLinks() override;
    void AttachLinks() override;
    // Every component inside leaves first, in array order, then those of its implicit panel records; then the module
    // stops being the engine's export module.
    void LeaveEngine() override;
    bool HasPinWithGlyph(int glyphId) override;
    std::string GetDisplayName() override;
    std::string GetDescription() override;
    bool IsModule() override;
    void OnRefresh() override;
    int GetVarCount() override;
    void CollectValues(CValueArray& values) override;
    void SetVarBase(int base) override;
    CInstCustom* Clone(CInstModule* target) override;
    bool IsInputTemplate(std::int16_t index) override;
    bool IsOutputTemplate(std::int16_t index) override;
    bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int connector) override;
    void OnEngineClose() override;
    void L2R_ReLinkStream(int wave, int connector) override;
    void L2R_OffsetChange(int wave, int connector) override;
    // No effect: a data change does not cross into a module.
    void L2R_DataChange(int wave, int connector) override;
    BitmapArrayValue* R2L_GetBitmapArray(int wave, int connector) override;
    graphics::Bitmap* R2L_GetBitmap(int wave, int connector) override;
    StringArrayValue* R2L_GetStringArray(int wave, int connector) override;
    IntArrayValue* R2L_GetIntArray(int wave, int connector) override;
    MemBuffer* R2L_GetMem(int wave, int connector) override;
    MemArrayValue* R2L_GetMemArray(int wave, int connector) override;
    // An inner input of fixed audio kind asks the outside source to adopt its kind, once per wave.
    void L2R_ReLink(int wave, int connector) override;
    void L2R_BusReLink(std::string bus, int wave, int connector) override;
    void L2R_BusOffsetChange(int wave, std::string bus, int connector) override;
    // Handed to inner output i itself.
    void R2L_SetInOutType(int wave, int kind, int connector) override;
    bool IsBasicComponent() override;
    void L2R_GetWirelessOuts(int wave, ComponentList* list, int connector) override;
    bool IsInputStream(std::int16_t index) override;
    bool IsOutputStream(std::int16_t index) override;
    int L2R_GetMouseCursor(int wave, int connector, float x, float y) override;
    graphics::RectF* R2L_GetViewArea(int wave, int connector) override;
    void L2R_ViewAreaChanged(int wave, int connector) override;
    void L2R_RelinkInLinksChanged(int wave, int connector) override;
    void InitialiseQuiet() override;
    CDatabase* R2L_GetDataBase(int wave, int connector) override;
    CSynth* GetSynth() override;
    float* R2L_GetColourMatrix(int wave, int connector) override;
    bool L2R_AmIRunning(int wave, int connector) override;
    // Once per wave.
    void R2L_GetCompileInsts(int wave, ComponentList* list, int connector) override;
    bool IsVoiceSection(int wave) override;
    void L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source, int connector) override;
    void L2R_VoiceAttack(int wave, int voice, int note, float velocity, int connector) override;
    void L2R_VoiceUpdate(int wave, int voice, int note, float velocity, int connector) override;
    void L2R_VoiceRelease(int wave, int voice, int note, float velocity, int connector) override;
    void R2L_BusGetNames(int wave, CStringArray* names, int connector) override;

    // ---- Contents and identity ----
    SchematicContainer* GetContainer() const { return m_pContainer.get(); }
    // Creates the component of a type id with its class; module inputs and outputs join this module's boundary.
    // Null for an id without a type record or without a class.
    CInstCustom* ComponentFactory(CSynth* synth, CInstModule* parent, int typeId, int x, int y);
    // The first inner component of the type id, with its index; null and the component count when none is.
    CInstCustom* FindComponentByType(std::int16_t typeId, int* index = nullptr);
    CInstCustom* FindTooltipHelp();
    // The help text of a Tooltip Help component: the text of its input 0 under a new wave, empty without one.
    static std::string PullHelpText(CInstCustom& help);
    // The first Tooltip Help's text with every two characters backslash and n turned into a line feed; empty when
    // the module holds none.
    std::string GetTooltipText();
    CInstCustom* FindDeveloperComponent();
    // With "Advanced Mode" on, true; otherwise true only while every inner component is a basic one.
    bool IsEditableInBasicMode();
    // The outer connector paired with the inner component by position; null when it is not an inner one.
    InputConnector* FindOuterInput(const CInstCustom* inner);
    OutputConnector* FindOuterOutput(const CInstCustom* inner);
    int GetInnerInputCount() const { return m_innerInputs.GetSize(); }
    int GetInnerOutputCount() const { return m_innerOutputs.GetSize(); }
    CInstAllIn* GetInnerInput(int index) const { return m_innerInputs.GetAt(index); }
    CInstAllOut* GetInnerOutput(int index) const { return m_innerOutputs.GetAt(index); }

    // ---- Wireless links ----
    // Appends to the transmitter's receivers every matching wireless input of this module's tree that lies in its
    // scope, depth first in container order; the transmitter's origin module is searched with this call.
    void CollectWirelessReceivers(CInstWirelessOut* transmitter);
    // A plain wireless output directly in this module, or the Wireless Output of a switched-on implicit panel
    // record, matches the transmitter.
    bool HasOwnMatchingTransmitter(CInstWirelessOut* transmitter);
    // A Module Wireless Output directly in this module matches the transmitter.
    bool HasMatchingModuleTransmitter(CInstWirelessOut* transmitter);
    // A module directly in this module answers HasMatchingModuleTransmitter.
    bool HasSubModuleWithModuleTransmitter(CInstWirelessOut* transmitter);
    // A Module Wireless Output lies directly in this module: the module is a transmitter.
    bool HasModuleWirelessOutput();
    // A wireless end lies somewhere in the module's tree: in it, in a module or attached module below it, or in an
    // implicit panel record of one of them. Putting such a module into a design changes what the links match.
    bool HoldsWirelessEnds();
    // Every wireless output of the module tree (and of the switched-on panel records) rebuilds its matches, without
    // clearing any list first; used after a module was inserted, before the engine's full relink pass.
    void RelinkWirelessOutputs();

    // The wireless ends of the implicit panel records; null while a record has none.
    CInstWirelessIn* GetFrontPanelRecordInput() const;
    CInstWirelessOut* GetFrontPanelRecordOutput() const;
    CInstWirelessOut* GetPropertiesRecordOutput() const;

    // ---- Synchronised copies ----
    bool HasSyncedCopies();
    // 1 plus the other modules of the tree with the same id; 0 without an id.
    int CountSyncedCopies();
    static bool FindModuleWithSyncId(std::int16_t id, CInstCustom* module, const CInstCustom* excluded);
    static void CountModulesWithSyncId(std::int16_t id, CInstCustom* module, const CInstCustom* excluded,
                                       int& counter);

    // ---- Attached modules of the value components inside ----
    void EnsureAttachedModules();
    void TriggerAttachedModules();
    void ReleaseAttachedModules();

    // ---- Registration by the panel and preset components ----
    void SetChildMguiComponent(CInstCustom* component);
    void ClearChildMguiComponent(CInstCustom* component);
    // The To Parent MGUI components of the sub-modules' panels, as far as no To Child MGUIs of their own gathers
    // them (SchematicContainer::CollectToParentMGuis).
    void CollectSubModuleWindows(ComponentList& out);
    // The To Parent MGUI feeding the front-panel Module GUI; null without a front panel.
    CInstCustom* GetToParentMGui();
    // The To Child MGUIs component when the front-panel Module GUI reaches it; otherwise null.
    CInstCustom* GetChildMguiLinker();
    // From this module up the parent chain, going on through the owner of an attached module (which has no parent):
    // the first To Child MGUIs component that a front-panel Module GUI reaches; null at the root.
    static CInstCustom* FindParentModuleGui(CInstModule* module);
    // The module the module lies in: its parent, or for an attached module the module of the component that carries
    // it; null for the root and for a module outside any tree.
    static CInstModule* EnclosingModule(const CInstModule* module);
    void SetChildPresetsComponent(CInstCustom* component);
    void ClearChildPresetsComponent(CInstCustom* component);
    // The To Parent Manager components of the modules below, as far as no Preset Manager of their own hides them.
    void CollectPresetComponents(ComponentList& out);
    // The own Preset Manager, else the first one found in the modules below (not stored).
    CInstCustom* FindPresetManager();
    // A Preset Manager makes itself the module's manager, and clears that when it leaves.
    void SetPresetManager(CInstCustom* manager) { m_pPresetManager = manager; }
    void ClearPresetManager(CInstCustom* manager);
    // Keeps FindPresetManager's answer as the module's manager and has it collect its parameters.
    void PreparePresetManager();
    // From the module up the parent chain: the To Child Presets component of the first module whose Preset
    // Manager reaches it; null when there is none.
    static CInstCustom* FindParentPresetManager(CInstModule* module);

    // ---- The plug-in's parameter, program, name and chunk calls, forwarded to the Preset Manager ----
    // Each gives the empty answer (0, false, empty text, 0 bytes) or does nothing without a manager.
    int GetParameterCount();
    float GetParameter(int index);
    void SetParameter(int index, float value);
    bool CanBeAutomated(int index);
    std::string GetParameterName(int index);
    std::string GetParameterDisplay(int index);
    std::string GetParameterLabel(int index);
    void SetProgram(int index, bool notify);
    void SetProgramName(const std::string& name);
    std::string GetCurrentProgramName();
    bool GetProgramName(int category, int index, std::string& text);
    int GetChunk(bool isPreset, void** data);
    int SetChunk(const void* data, int byteCount, bool isPreset);

    // ---- Inner view ----
    float GetZoom() const { return m_zoom; }
    // Kept within the bounds of a view's zoom (KeptViewZoom): never below 1.0, never above 1000.
    void SetZoom(float zoom);
    void GetViewOrigin(float& x, float& y) const;
    void SetViewOrigin(float x, float y);

    // A link inside the module from an output of one component to an input of another; nothing when either
    // connector does not exist.
    void AddLink(CInstCustom* start, CInstCustom* end, int outputIndex, int inputIndex);
    bool HasOnlyMonoOrMidiConnectors();
    bool IsMidiInStereoOut();

    // ---- Outer connectors and kinds ----
    // The new inner component; the outer connector is added when the kind has a prototype. The caller places the
    // component in the container.
    CInstAllIn* AddModuleInput(int kind, ComponentTypeRecord* type, int x, int y);
    CInstAllOut* AddModuleOutput(int kind, ComponentTypeRecord* type, int x, int y);
    // Orders the inner inputs and outputs by their block positions, numbers and places the outer connectors and
    // grows the height to hold them.
    void LayoutConnectors();
    void UpdateInputConnectorKinds();
    void UpdateOutputConnectorKinds();
    // An inner input or output leaves with undo: its outer connector is handed over and the rest laid out; and
    // comes back at the index it kept.
    std::unique_ptr<InputConnector> TakeModuleInput(int index);
    void RestoreModuleInput(int index, std::unique_ptr<InputConnector> connector, CInstAllIn* inner);
    std::unique_ptr<OutputConnector> TakeModuleOutput(int index);
    void RestoreModuleOutput(int index, std::unique_ptr<OutputConnector> connector, CInstAllOut* inner);

    // ---- Panels ----
    // Registers a panel GUI (null clears the shown panel).
    void SetModuleGui(ModulePanelGui* gui);
    // A panel GUI leaves the module.
    void RemovePanelGui(ModulePanelGui* gui);
    ModulePanelGui* FindPropertiesGui();
    ModulePanelGui* FindFrontPanelGui();
    ModulePanelGui* GetShownPanel() const { return m_pShownPanel; }
    ModulePanelGui* GetFrontPanelGui() const { return m_pFrontPanelGui; }
    bool IsPropertiesShown();
    // The shown panel's rectangle (grid units from the module's position); 0 without a shown panel.
    float GetPanelLeft();
    float GetPanelTop();
    float GetPanelWidth();
    float GetPanelHeight();
    // Sets the shown panel's rectangle with its edges recomputed; nothing without one.
    void SetPanelRect(float x, float y, float width, float height);
    // Edge-stick bit i (0 left, 1 top, 2 right, 3 bottom) of the shown panel; false otherwise.
    bool GetPanelStateBit(int edge);
    // The shown panel refits; then the connectors are laid out.
    void RedrawPanel();
    // No shown panel, or one that draws its border.
    bool IsPanelFree();
    // The size in effect: the shown panel's module size, else the module's own.
    int GetWidth();
    int GetHeight();
    // Switch the implicit panel records on, creating them the first time; nothing while the module has a panel
    // GUI of the same sort of its own.
    void ShowFrontPanelRecord();
    void ShowPropertiesRecord();
    bool IsFrontPanelRecordOn() const;
    bool IsPropertiesRecordOn() const;
    ImplicitFrontPanel* GetFrontPanelRecord() const { return m_pFrontPanelRecord.get(); }
    ImplicitPropertiesPanel* GetPropertiesRecord() const { return m_pPropertiesRecord.get(); }

    // ---- Panel questions and switches (CInstModulePanelToggles.cpp) ----
    bool HasPropertiesGui();
    int CountFrontPanelGuis();
    // The shown panel's GUI objects; false without a shown panel or when it reaches none.
    bool CollectPanelGuiObjects(ComponentList& list);
    // With a shown panel that reaches exactly one wireless output: that output, with its receivers in the list;
    // answers whether the list is not empty.
    bool FindPanelWirelessTarget(std::vector<CInstWirelessIn*>& receivers, CInstWirelessOut*& target);
    // The front-panel Module GUI's visibility flag (0 without one), and its inversion.
    std::uint8_t GetPanelGuiFlag();
    void TogglePanelGuiFlag();
    // A switched-on record is switched off (the shown panel refits, the connectors are laid out); otherwise it is
    // switched on, or made the first time.
    void ToggleFrontPanelRecord();
    void TogglePropertiesRecord();
    // The components of the records; null without a record.
    CInstCustom* GetFrontPanelRecordGui() const;
    CInstCustom* GetPropertiesRecordGui() const;
    bool IsFrontPanelRecordGui(const CInstCustom* component) const;
    bool IsFrontPanelRecordInput(const CInstCustom* component) const;
    bool IsFrontPanelRecordOutput(const CInstCustom* component) const;
    bool IsPropertiesRecordGui(const CInstCustom* component) const;
    bool IsPropertiesRecordOutput(const CInstCustom* component) const;
    // (The record is on, or there is no panel GUI of the sort) and ("Advanced Mode" or editable in basic mode).
    bool CanEditFrontPanel();
    bool CanEditProperties();
    // Shows the front panel when none or the properties panel is shown, hides it when it is shown.
    void ToggleFrontPanel();
    // Opens the properties panel, or goes back to the remembered front panel (or to none) when it is shown.
    void ToggleProperties();

    // ---- Block drawing (grid units times the zoom) ----
    // The body with the connectors' shadows, input labels, export and synchronisation marks and the caption.
    void DrawConnectorArea(graphics::Graphics* graphics, float zoom);
    // Outputs, then inputs: the float glyph drawing and/or the shadow pass at whole grid units.
    void DrawModuleConnectors(graphics::Graphics* graphics, float zoom, bool floatDrawing, bool snappedDrawing);
    // The labels beside the inputs inside the body rectangle (pixels).
    void DrawConnectorLabels(graphics::Graphics* graphics, float left, float top, float width, float height,
                             float zoom);
    // The transmitter mark of a module whose Module Wireless Output sends, anchored in the rectangle (pixels).
    void DrawPanelFrame(graphics::Graphics* graphics, const graphics::RectF& anchor, float zoom);
    // A dot with two arcs opening to the right; green when active, grey otherwise.
    static void DrawWirelessIcon(graphics::Graphics* graphics, float px, float py, float size, bool active);

    // ---- The inside, as the editor shows it (CInstModuleSchematicPainting.cpp) ----
    // Paints the contents (SchematicContainer::PaintAll) moved by minus the origin (pixels at the zoom); while the
    // engine inspects a component's variables, its variable base and count are written top left first.
    void PaintSchematic(graphics::Graphics* graphics, float zoom, float originX, float originY,
                        const ComponentList& drawList, const ComponentList& skipList, bool linkFilter,
                        CInstCustom* drawAt, const graphics::RectF* clip, bool panelFlag, bool componentsFirst,
                        bool noLinks);
    // At the module's own zoom and view origin, no component giving the drawing position.
    void PaintSchematicAt(graphics::Graphics* graphics, const ComponentList& drawList, const ComponentList& skipList,
                          bool linkFilter, const graphics::RectF* clip, bool panelFlag, bool componentsFirst,
                          bool noLinks);
    // Everything, at the module's zoom and origin, the order following the setting "Links on top".
    void PaintSchematicPlain(graphics::Graphics* graphics);

    // ---- Creation ----
    // A component of the type at a point of the inner view (pixels at the zoom), appended to the container;
    // null left of or above the origin and for an id the factory does not create.
    CInstCustom* CreateComponentAt(float px, float py, int typeId, float zoom);
    // The same for a type record (the toolbox), after which the engine refreshes fully (wireless links rematched,
    // the graph reset and recompiled, the preset managers refreshed) and the new component is attached to the
    // engine's schematic window with the zoom and the two values (the view origin, whole pixels).
    CInstCustom* CreateComponentFromRecord(float px, float py, const ComponentTypeRecord* record, float zoom,
                                           float a, float b);
    // A module without parent loaded from the program's "MODULE" resource of the number; null when there is no
    // such resource. A damaged resource raises the archive's exception.
    static std::unique_ptr<CInstModule> LoadModuleResource(int number, CSynth* synth);

    // Deletes the contents and the outer connectors: what a failed or cancelled load leaves behind.
    void ClearContents();

    // ---- Fields ----
    // The registered panel GUIs, in registration order; not owned.
    std::vector<ModulePanelGui*> m_panelGuis;
    // The module's own size in grid units (used while no panel is shown).
    std::int32_t m_width = 6;
    std::int32_t m_height = 3;
    std::unique_ptr<ImplicitFrontPanel> m_pFrontPanelRecord;
    std::unique_ptr<ImplicitPropertiesPanel> m_pPropertiesRecord;
    // The engine root; not owned.
    CSynth* m_pSynth;
    // The last wave accepted by R2L_GetCompileInsts and by the fixed-audio-kind branch of L2R_ReLink.
    int m_lastGatherWave = -1;
    // Entry i is the inner component behind outer output i / outer input i; not owned (the container owns them).
    CArray<CInstAllOut*> m_innerOutputs;
    CArray<CInstAllIn*> m_innerInputs;
    // The engine-registered components of this tree told OnRemove when the module was detached.
    std::vector<CInstCustom*> m_detachedSources;
    // Scroll origin of the inner view, pixels at the module's zoom.
    float m_originX = 0.0f;
    float m_originY = 0.0f;
    CInstCustom* m_pToChildMGuis = nullptr;
    CInstCustom* m_pToParentMGui = nullptr;
    CInstCustom* m_pToChildPresets = nullptr;
    CInstCustom* m_pPresetManager = nullptr;
    // The panel shown on the block, and the front panel remembered while the properties panel covers it.
    ModulePanelGui* m_pShownPanel = nullptr;
    ModulePanelGui* m_pFrontPanelGui = nullptr;
    // The module's contents; owned.
    std::unique_ptr<SchematicContainer> m_pContainer;
    // The value component that carries this module as its attached module (which has no parent), or null; set and
    // cleared by the holder, which the owner outlives the module with.
    CInstCustom* m_pAttachedOwner = nullptr;
    // Zoom of the inner view; never below 1.0.
    float m_zoom;
    // The variable base given by the parent module and the total variable count of the contents.
    int m_varBase = -1;
    int m_varCount = 0;
    // Offsets of the block body (and of the input column) from the grid position.
    std::int32_t m_bodyLeft = -1;
    std::int32_t m_bodyTop = 0;
    // The format version the module was made with.
    std::int16_t m_formatVersion;
    // Set while the editor edits the front panel; not saved.
    std::uint8_t m_panelEditMode = 0;
    // Toggled by the schematic editor for the module it shows; a Slider inside ignores presses while it is set.
    std::uint8_t m_editorFlag = 0;
    // Grid columns and rows the module moved to keep an opening properties panel inside the window.
    std::uint8_t m_movedLeft = 0;
    std::uint8_t m_movedUp = 0;
    std::uint8_t m_flags = 0;
    // Copies of one module carry the same id; 0 or less means none.
    std::int16_t m_syncId = 0;

private:
    // Boundary forwarding: the connector behind outer output or input i, by the module's boundary rule.
    template <typename Ask>
    auto PullThrough(int connector, Ask&& ask);
    template <typename Send>
    auto PushThrough(int connector, Send&& send);
    // The string pulls never fault: every missing piece answers the empty text.
    InputConnector* StringSource(int connector);
    // Sends L2R_ReLink to itself for every input whose inner component has a fixed audio kind.
    void RelinkFixedAudioInputs();
    // Runs the operation on every inner component that holds an attached module, entering the other modules.
    void WalkAttachedModules(void (CInstCustom::*operation)());
    // The ticker components of the tree, depth first.
    void CollectTickers(ComponentList& tickers);
    // The panel state of the module record: 0 none, 1 properties, 2 front panel, 3 properties over front panel.
    std::uint8_t GetPanelState();
    void ApplyPanelState(std::uint8_t state);
    // The record's fields after the container.
    void LoadRecordTail(CArchive& ar, int version);
    // The lower-right badge of a module with a properties panel.
    void DrawPropertiesBadge(graphics::Graphics* graphics, float zoom);
    void DrawSyncMark(graphics::Graphics* graphics, float left, float top, float height, float zoom);
    // A Module Wireless Output directly inside whose connectors have links; null when there is none.
    CInstWirelessOut* FindLinkedModuleTransmitter();
    // Stores the size in effect.
    void SetSizeInEffect(int width, int height);
    // Makes the target the shown panel and, with an engine and "Animate modules" on, grows or shrinks the block
    // to its size step by step, redrawing the editor's item rectangle; an opening properties panel moves the
    // module left and up to stay inside the window, a closing one moves it back.
    void SwitchPanel(ModulePanelGui* target, bool movesAlong);
    // One animation step's size: the target's module size with its remembered panel rectangle (edges kept), or
    // the module's own size without a target.
    void ApplyAnimatedSize(int width, int height, ModulePanelGui* target, const float* rect);
};

} // namespace korvane
