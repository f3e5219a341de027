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
#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>
#include <string>

namespace korvane {

class CInstCustom;
class CInstModule;
class CWnd;
class InputConnector;
class OutputConnector;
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
    // A clone into the target module; null when the target is not a module.
    ComponentHandle CloneInto(const ComponentHandle& target) const;
    ComponentHandle CloneIntoParent() const;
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

    // ---- Connectors ----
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
    bool HasModuleWirelessOutput() const;
    // Makes the folder of "Plugins Folder" (or "Exe Folder") with every missing level, then exports the module as
    // a plug-in (or an application); answers the exporter's result, 0 for other components.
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

    // ---- Wireless components ----
    bool IsWireless() const;
    void RetriggerWirelessInput() const;
    void RetriggerWirelessOutput() const;

    // ---- Values ----
    bool HasValueEdit() const;
    void BeginValueEdit() const;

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
    InputConnector* Input(int i) const;
    OutputConnector* Output(int i) const;
    bool Deliver(int type, float px, float py, float s, graphics::Graphics* graphics) const;
};

// The tooltip text of the component: its name, then a line break and its description when it has one.
std::string GetComponentTipText(const ComponentHandle& handle);

} // namespace korvane
