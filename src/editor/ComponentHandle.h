#pragma once
// ComponentHandle: the editor's value handle around one component pointer (not owned), through which the editor
// asks and tells a component everything: geometry in pixels, connectors and their hit squares, mouse delivery,
// module and panel state, synchronised copies, texts and tips. Every operation accepts a null handle and then
// answers its neutral result (false, 0, -1, an empty rectangle, an empty text or a null handle) without touching
// anything; operations for modules answer the neutral result for other components. Two handles denote the same
// component when their pointers are equal. The flash flag is cleared by every construction and copied with the
// handle.
//
// Connectors are numbered in one index space: inputs first (0 to nIn - 1), then outputs (nIn to nIn + nOut - 1).
#include "editor/LinkHandle.h"
#include "model/links/KeptLink.h"
#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace korvane {

class CInstCustom;
class CInstModule;
class CLink;
class CWnd;
class InputConnector;
class OutputConnector;
class SchematicContainer;
class SchematicWindow;
namespace graphics {
class Graphics;
}

// A block's rectangle in whole grid units.
struct GridRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// What ComponentHandle::GetStatistics counts.
struct ModuleStatistics {
    int components = 0;
    int links = 0;
};

class ComponentHandle {
public:
    ComponentHandle() = default;
    explicit ComponentHandle(CInstCustom* component) : component(component) {}
    ComponentHandle(const ComponentHandle& other) = default;
    ComponentHandle& operator=(const ComponentHandle& other) = default;

    CInstCustom* GetComponent() const { return component; }
    bool IsNull() const { return component == nullptr; }
    friend bool operator==(const ComponentHandle& a, const ComponentHandle& b) { return a.component == b.component; }

    // ---- Structure ----
    bool IsModule() const;
    bool IsModuleReference() const;
    ComponentHandle GetParent() const;
    int GetInputCount() const;
    int GetOutputCount() const;
    int GetConnectorCount() const;
    // 1 for a module, else the type record's id; -1 without a component or a record.
    std::int16_t GetTypeId() const;
    // A clone into the target module; null when the target is not a module or already holds the most components
    // a module can store.
    ComponentHandle CloneInto(const ComponentHandle& target) const;
    ComponentHandle CloneIntoParent() const;
    // Deletes the component, taking it out of its parent's container first when that still holds it.
    void DeleteComponent() const;
    // Takes the component out of its parent's container without deleting it (its links unhooked and kept), lays
    // out the parent's connectors and sets the parent's size to (width + 2, height). The caller then holds the
    // component: it goes back with ReinsertIntoParent or is deleted with DeleteComponent.
    void RemoveFromParent() const;
    // Puts a removed component back at its stored index of the parent's container, its links hooked back, and
    // lays out the parent's connectors; nothing while the container holds it.
    void ReinsertIntoParent() const;
    // The parent's container holds the component (false for a removed one and for the root module).
    bool IsInParent() const;
    void RelayoutParent() const;
    // Orders by the left edge of the grid rectangle, ties by its top edge.
    static bool LessByPosition(const ComponentHandle& a, const ComponentHandle& b);

    // ---- Geometry (s = pixels per grid unit) ----
    // (left, top, width, height) of the block in grid units.
    GridRect GetGridRect() const;
    graphics::RectF GetPixelRect(float s) const;
    void MoveBy(int dx, int dy, int dz) const;
    // Grid units; each side becomes at least 2.
    void ResizeBy(float dw, float dh) const;
    void SetSize(int w, int h) const;
    bool IsResizable() const;
    bool HitResizeGrip(float px, float py, float s) const;
    bool HitPropertiesButton(float px, float py, float s) const;
    // The caption label box above the block, in pixels, measured on a graphics of the window.
    graphics::RectF GetCaptionBox(CWnd* window, float s) const;
    bool HitCaptionBox(CWnd* window, float px, float py, float s) const;

    // ---- Mouse delivery: a message of the type at the pixel point, answering whether it was handled ----
    bool OnLButtonDown(float px, float py, float s, graphics::Graphics* graphics) const;
    bool OnLButtonUp(float px, float py, float s, graphics::Graphics* graphics) const;
    bool OnLButtonUpCaptured(float px, float py, float s, graphics::Graphics* graphics) const;
    bool OnMouseMove(float px, float py, float s, graphics::Graphics* graphics) const;
    bool OnMouseDrag(float px, float py, float s, graphics::Graphics* graphics) const;
    bool OnRButtonDown(float px, float py, float s, graphics::Graphics* graphics) const;
    bool OnRButtonUp(float px, float py, float s, graphics::Graphics* graphics) const;
    bool OnLButtonDblClk(float px, float py, float s, graphics::Graphics* graphics) const;
    bool OnRButtonDblClk(float px, float py, float s, graphics::Graphics* graphics) const;
    // The pixel point relative to the block origin, in grid units, asked of the component.
    bool HitTestControl(float px, float py, float s) const;
    bool HitTestPanel(float px, float py, float s) const;
    // Cursor resource 169 (text) when the component's edit area at (a, b) asks for the text cursor, else 104; -1
    // for a null handle.
    int GetControlCursorId(float a, float b) const;

    // ---- Connectors ----
    // The connector whose cell holds the pixel point: an input's index, else nIn + an output's index; -1 when none.
    int GetConnectorAt(int px, int py, float s) const;
    bool IsInputIndex(int i) const;
    bool IsOutputIndex(int i) const;
    bool InputHasLinks(int i) const;
    bool ConnectorHasLinks(int i) const;
    // The hit square of the connector: 2s wide around its grid point; all zero for an invalid index.
    graphics::RectF GetConnectorRect(int i, float s) const;
    graphics::PointF GetConnectorCentre(int i, float s) const;
    // The hit square of the output at the start of the input's last link; all zero without one.
    graphics::RectF GetLastSourceRect(int i, float s) const;
    int GetConnectorKind(int i) const;
    int GetInputKind(int i) const;
    int GetOutputKind(int i) const;
    void SetConnectorKind(int i, int kind) const;
    bool IsTemplateConnector(int i) const;
    bool IsStreamConnector(int i) const;
    bool HasSeveralTemplateConnectors() const;
    bool IsSingleGenericPin() const;
    // A module's connector takes the caption of its inner input or output component; others their bus name.
    std::string GetConnectorName(int i) const;
    // The link from connector i to input j of the other would join a Poly to Mono and a Signal Analyser in one
    // compile group.
    bool JoinsPolyToMonoAndAnalyser(int i, const ComponentHandle& other, int j) const;

    // ---- Link edits (ComponentHandleLinks.cpp) ----
    // A new link from output outIndex to input inIndex of the end component, held by this component's parent's
    // container. A position of 0 or more is the link's saved place in the output's (input's) list, where it is
    // put; a negative one appends it. With notify the end input, the start output and the end input again hear of
    // it. A null handle when outIndex is no output, inIndex no input of the end, or this component has no parent.
    LinkHandle CreateLink(int outIndex, const ComponentHandle& end, int inIndex, bool notify, int startPosition = -1,
                          int endPosition = -1) const;
    // The last link of input a now ends at input b of the other component, in the other's parent's container
    // (at its former index when that is the same container); both inputs and the link's output hear of it. False
    // when it is the same input, an input is missing or input a has no link.
    bool MoveLastLinkEnd(int a, const ComponentHandle& other, int b) const;
    // Moves a link within input i's list (-1 = last); the input hears of it. False when it cannot.
    bool MoveInputLink(int i, int from, int to) const;
    LinkHandle GetLastLink(int i) const;
    // Input i's last link taken out of both connectors and the container, the connectors notified; the caller
    // holds it for undo. Null without a link.
    KeptLink DetachLastLink(int i) const;
    // Puts a detached link back at its former places in both connectors and the container; false for null.
    bool ReattachLink(KeptLink link) const;
    // The place in input i's list of the first link that comes from the start component's connector startIndex
    // (its connector numbering); -1 when none.
    int FindLinkOrder(int i, const ComponentHandle& start, int startIndex) const;
    LinkHandle FindLinkFrom(int i, const ComponentHandle& start, int startIndex) const;
    // That link detached as DetachLastLink does; null when none.
    KeptLink DetachLinkFrom(int i, const ComponentHandle& start, int startIndex) const;
    // The link colour of output i's connection kind (0xAARRGGBB); 0x80000000 for other indices or without a style.
    graphics::ARGB GetLinkColour(int i) const;

    // ---- Modules ----
    bool IsPanelShown() const;
    bool IsPanelFree() const;
    graphics::RectF GetPanelRect(float s) const;
    void SetPanelRect(float x, float y, float w, float h, float s) const;
    graphics::PointF GetPanelOffset(float s) const;
    bool IsPanelEdgeStuck(int edge) const;
    bool HasPropertiesGui() const;
    bool IsPropertiesShown() const;
    // False only when the module shows a panel and its panel edit byte is set.
    bool IsPanelEditOff() const;
    void TogglePanelEdit() const;
    // ---- Module panels and their implicit records ----
    bool HasFrontPanelGuis() const;
    // No panel shown, or the properties panel shown without a front-panel Module GUI.
    bool ShowsNoFrontPanel() const;
    // Only for a module with a properties GUI.
    void ToggleProperties() const;
    void ToggleFrontPanel() const;
    bool CanEditFrontPanel() const;
    bool CanEditProperties() const;
    // Only while the panel can be edited.
    void ToggleFrontPanelRecord() const;
    void TogglePropertiesRecord() const;
    // The components of the switched-on records (Module GUI, Wireless Input, Wireless Output; Module Properties
    // GUI, Wireless Output); null handles otherwise.
    ComponentHandle GetFrontPanelRecordGui() const;
    ComponentHandle GetFrontPanelRecordItem2() const;
    ComponentHandle GetFrontPanelRecordItem3() const;
    ComponentHandle GetPropertiesRecordGui() const;
    ComponentHandle GetPropertiesRecordItem2() const;
    std::uint8_t GetPanelGuiFlag() const;
    void TogglePanelGuiFlag() const;
    bool GetEditorFlag() const;
    void SetEditorFlag(bool on) const;
    float GetZoom() const;
    void SetZoom(float zoom) const;
    graphics::PointF GetViewOrigin() const;
    void SetViewOrigin(float x, float y) const;
    bool IsEditableInBasicMode() const;
    bool HasOnlyMonoOrMidiConnectors() const;
    // Modules plus primitives of the module's tree, and its links, counted outside attached modules.
    ModuleStatistics GetStatistics() const;
    // Shows the module's inside (a module reference: the referenced module's) in the window with the zoom and view
    // origin (pixels) through the engine; false for other components and without an engine.
    bool Open(SchematicWindow* window, float zoom, int originX, int originY) const;
    // Makes the folder of "Plugins Folder" (or "Exe Folder") with every missing level, then exports the module as
    // a plug-in (or an application) through the exporter the program registered (editor/ModuleExporters.h);
    // answers the exporter's result, 0 for other components and, with a message, when none is registered.
    int ExportAsPlugin() const;
    int ExportAsApplication() const;

    // ---- Synchronised copies: modules with the same positive sync id ----
    std::int16_t GetSyncId() const;
    void SetSyncId(std::int16_t id) const;
    bool HasSyncId() const;
    bool IsSyncedWith(const ComponentHandle& other) const;
    // A module without an id gets the engine root's next one.
    void EnsureSyncId() const;
    int CountSyncedCopies() const;
    // The handle itself when it is a module with synced copies, else the nearest such ancestor; else null.
    ComponentHandle GetSyncRoot() const;
    // Both modules hold the same tree: counts of components and links, types, connectors and their link counts.
    bool IsStructurallyEqual(const ComponentHandle& other) const;
    // The component at the same place under toRoot as this one under fromRoot (ComponentHandleCopies.cpp): the
    // path up to fromRoot, crossing from attached modules to their owners, followed down from toRoot, where an
    // owner's attached module is built when it has none yet. Null when fromRoot is not above the component or the
    // path leads nowhere under toRoot. The attachments crossed are marked changed.
    ComponentHandle MapToCopy(const ComponentHandle& fromRoot, const ComponentHandle& toRoot) const;
    // Marks the attachment of the attached module at the top of the component's module tree as changed; false
    // when the tree is attached to nothing.
    bool MarkAttachedOwner() const;

    // ---- Wireless components ----
    bool IsWireless() const;
    // A wireless end, or a module with one anywhere in its tree: putting it into a design or taking it out changes
    // what the wireless links match.
    bool HoldsWireless() const;
    void RetriggerWirelessInput() const;
    void RetriggerWirelessOutput() const;

    // ---- Values ----
    bool HasValueEdit() const;
    void BeginValueEdit() const;
    // The component's initialisation with repaints held back.
    void ReInitialise() const;

    // ---- Texts ----
    std::string GetCaption() const;
    std::string GetDescription() const;
    // The caption as the user edits it; a generic module input adds its label after the separator "\n" (the two
    // characters backslash and n).
    std::string GetEditableCaption() const;
    void SetEditableCaption(const std::string& text) const;

    CInstCustom* component = nullptr;
    std::uint8_t flag = 0;

private:
    CInstModule* Module() const;
    // The container of the component's parent; null without a component or a parent.
    SchematicContainer* ParentContainer() const;
    InputConnector* Input(int i) const;
    OutputConnector* Output(int i) const;
    bool Deliver(int type, float px, float py, float s, graphics::Graphics* graphics) const;
};

// The tooltip text of the component: its name, then a line break and its description when it has one.
std::string GetComponentTipText(const ComponentHandle& handle);

} // namespace korvane
