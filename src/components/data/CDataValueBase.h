#pragma once
// CDataValueBase: the base of the value components Float, Int, String and Boolean. It keeps the value as text
// (what the block shows and the in-place edit starts with), draws the block with its white edit field, opens the
// in-place edit on that field, applies every change of the edit text at once and pushes it, tells the schematic
// window about each finished edit (one CValueEditNotify, from which the window records the undo step), carries
// the attached control module and writes the head of the components' payload.
//
// Instance variables: the components of type ids 117, 118 and 119 are variables of their module. While the editor
// shows a module entered through a module reference, such a variable reads and writes its entry in that
// reference's value list (variable index + the variable base of the module shown) instead of its own value.
//
// The in-place edit is a CKVEdit (control id 1) in the engine's schematic window: it calls OnEditTextChanged at
// every change and NotifyValueEdit once at its end. Without a schematic window BeginValueEdit only computes the
// rectangle and marks the edit open, and those two calls are left to whoever drives the edit.
#include "components/data/AttachedModuleSlot.h"
#include "model/CInstCustom.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <string>

namespace korvane {

class CInstModuleRef;
class CKVEdit;
struct TypeRecordEditArea;

class CDataValueBase : public CInstCustom {
public:
    // The resource of the "EditControl" module that Float, Int and String attach.
    static constexpr int kEditControlResource = 184;
    // The widest edit field: its output connector's x offset (edit width + 2) stays within one byte.
    static constexpr float kMaxEditWidth = 250.0f;

    CDataValueBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                   std::string valueText = {}, float editWidth = 10.0f);
    ~CDataValueBase() override;

    // ---- Block ----
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    // px is the pixel position of the block's left edge, py that of the grid row above the block.
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    void GetScreenRect(int& left, int& top, int& width, int& height, float zoom) override;
    // A left-button-down opens the in-place edit.
    void OnMouse(MouseMessage& message) override;
    // The point (grid units relative to the block) lies in the edit field.
    bool HitTestControl(float x, float y) override;
    // Edit width = max(width - 4, 1); the outputs move to x = edit width + 2.
    void SetSize(float width, float height) override;
    bool IsResizable() override { return true; }

    // ---- Payload head ----
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;

    // ---- Editor ----
    // The undo action's text: value text = the first text, then ApplyValueText. Nothing for an empty list.
    void ApplyUndoValue(const CStringArray& values) override;
    // The value text, for the undo action.
    std::unique_ptr<CStringArray> GetData() override;
    // Value text = the text, then ApplyValueText.
    void SetEditText(const std::string& text) override;
    // 1: the editor shows its text cursor over the block.
    int GetEditAreaAt(float x, float y) override;
    // Takes part in Tab navigation between editable components.
    bool HasValueEdit() override { return true; }
    void BeginValueEdit() override;
    bool IsValueComponent() override { return true; }

    // ---- Instance variables ----
    int GetVarCount() override { return m_isVariable ? 1 : 0; }
    void SetVarBase(int base) override { m_varIndex = base; }
    // A variable appends a copy of its value text. Every variable that counts in the numbering adds its entry, so
    // that entry (variable index + base) is the variable's own whatever kinds precede it.
    void CollectValues(CValueArray& values) override;

    // ---- Attached module ----
    bool HasAttachedModule() override { return m_attached.m_flag != 0; }
    CAttachedModule* GetAttachedModuleHolder() override { return m_attached.m_pHolder.get(); }
    void EnsureAttachedModule() override;
    void TriggerAttachedModule() override;
    void ReleaseAttachedModule() override;
    // Flips the attached-module flag; switching it on builds and triggers the module. Answers the new flag.
    bool ToggleAttachedModule();

    // ---- Operations of the value components ----
    // Unless busy: a new id, kept as the last push id, pushed out of output 0. The value components first convert
    // the value text into their value.
    virtual void ApplyValueText();
    // A holder for this component with no module.
    virtual void CreateAttachedHolder();

    // The value text of that component, then ApplyValueText; nothing for null or a component that is no value.
    void CopyValueFrom(CInstCustom* component) override;
    // The in-place edit's text changed: the text goes to the variable's entry or the value text, is applied and
    // pushed, and the editor redraws.
    void OnEditTextChanged(const std::string& text);
    // The in-place edit ended (once): the schematic window gets the notification with both texts.
    void NotifyValueEdit(const std::string& oldText, const std::string& newText, bool byTab, bool byClick);

    const std::string& GetValueText() const { return m_valueText; }
    float GetEditWidth() const { return m_editWidth; }
    bool IsInstanceVariable() const { return m_isVariable != 0; }
    void SetInstanceVariable(bool variable) { m_isVariable = variable ? 1 : 0; }
    bool IsEditOpen() const { return m_editOpen; }
    // The rectangle (schematic-window pixels) and the starting text of the edit opened last.
    const RECT& GetEditRect() const { return m_editRect; }
    const std::string& GetEditStartText() const { return m_editStartText; }
    // The in-place edit window (created while an edit is open in a schematic window), or null before the first.
    CKVEdit* GetEditWindow() const { return m_editWnd.get(); }

protected:
    // The value-pull rule: true when a pull with this wave must first take input 0's value (a new wave that is not
    // the last push's, during a fan-out or without an engine root, with input 0 linked).
    bool TakesInputOnPull(int wave);
    // The module reference through which the editor shows this module, or null.
    CInstModuleRef* CurrentReference() const;
    // While a reference is current, for an instance variable: its entry in that reference's value list (null when
    // missing). The flag tells whether the entry is what counts.
    CValueBase* CurrentEntry(bool& throughReference) const;
    // Asks the engine root to repaint this component's block.
    void RedrawBlock();
    // Asks the schematic window to redraw (after an edit or a drag).
    void RedrawEditor();
    // Output 0 and then the attached module get the wave.
    void PushValue(int wave);
    // After a push at input 0 set the value: the push goes on with its wave, and the block is repainted.
    void PassOnPush(int wave);
    // After ApplyValueText converted the text: unless busy, the attached module gets a new id, then the base push.
    void PushAppliedValue();
    // Whether a report of the attached module is taken: with a holder and a wave other than the last push's, which
    // then becomes the last push id.
    bool AcceptAttachedReport(int wave);
    // Output 0 alone is pushed with the wave (the attached module is not: it reported the value, or a MIDI event
    // changed the text), and the block is repainted.
    void PushOutputOnly(int wave);
    // A push after a change made here: a new id, kept as the last push id, out of output 0 and into the attached
    // module.
    void PushNewValue();
    // Sends the notification (WM_NOTIFY, identifier 100, code 1) to the engine root's schematic window while busy;
    // nothing without one.
    void SendEditNotify(CWnd* sender, const std::string& oldText, const std::string& newText, bool byTab,
                        bool byClick);
    // With a schematic window: the edit window over the edit rectangle, holding the start text, focused, all of its
    // text selected.
    void OpenEditWindow();
    // The type record's edit area "editArea", or null.
    const TypeRecordEditArea* EditArea() const;
    // The parent module's zoom (1 without a parent).
    float ParentZoom() const;
    // The resource the attached module is built from.
    virtual int AttachedResource() const { return kEditControlResource; }

    AttachedModuleSlot m_attached;
    std::string m_valueText;
    std::uint8_t m_isVariable = 0;
    std::int32_t m_varIndex = 0;
    // Set while this component writes the edit's text or sends a notification: ApplyValueText then pushes nothing.
    std::uint8_t m_busy = 0;
    std::int32_t m_lastPushId = -1;
    std::int32_t m_lastPullId = -1;
    // The in-place edit is open (at most one per component).
    bool m_editOpen = false;
    RECT m_editRect;
    std::string m_editStartText;
    std::unique_ptr<CKVEdit> m_editWnd;
    // Width of the edit field, grid units; the block is four units wider.
    float m_editWidth;
};

} // namespace korvane
