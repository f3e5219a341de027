#pragma once
// CInstCode: the code components (Assembler, CodeGEdit, Code, Events), whose behaviour is a text the user edits on
// the schematic. Assembler text is assembled as it is, Code text is translated into assembler text first, and an
// Events text is a script of declarations and handlers. The compiled code object takes part in the audio graph like
// a stream component's; the component's connectors follow the declarations by position: connectors that disappear
// are kept for reuse, and connectors that still have links stay (as Template) with their links.
#include "components/code/CCodeEditWnd.h"
#include "engine/CInstDynBase2.h"

#include <deque>
#include <memory>
#include <string>

namespace korvane {

class CInstCode : public CInstDynBase2 {
public:
    enum Kind { kAssembler = 0, kCodeGEdit = 1, kCode = 2, kEvents = 3 };

    CInstCode(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstCode() override;
    void LeaveEngine() override;

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    const std::string& GetSourceText() const { return m_source; }
    const std::string& GetProgramText() const { return m_text; }
    int GetStreamKind() const { return m_streamKind; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    bool IsCodeLoaded() const { return m_codeLoaded; }
    // The line at which the last translation of a Code text stopped; 0 when it read the whole text.
    int GetStoppedLine() const { return m_stoppedLine; }
    CCodeEditWnd& EditWindow() { return m_editWnd; }
    CCodeEditWnd& DisplayWindow() { return m_displayWnd; }
    const std::deque<std::unique_ptr<InputConnector>>& RemovedInputs() const { return m_removedInputs; }
    const std::deque<std::unique_ptr<OutputConnector>>& RemovedOutputs() const { return m_removedOutputs; }

    // ---- Component interface ----
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    void GetScreenRect(int& left, int& top, int& width, int& height, float zoom) override;
    bool HitTestControl(float x, float y) override;
    // A left button press opens the edit window over the edit area, as a child of the schematic window.
    void OnMouse(MouseMessage& message) override;
    void SetSize(float width, float height) override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;
    void Initialise() override;
    void InputLinksChanged(int index) override;
    void OutputLinksChanged(int index) override;
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    int R2L_GetOffset(int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    void L2R_TriggerId(int wave, int connector) override;
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    void L2R_ReLink(int wave, int connector) override;
    void R2L_SetInOutType(int wave, int kind, int connector) override;
    bool IsOutputStream(std::int16_t index) override;
    // The editor's undo and redo of a code edit: the first text becomes the source.
    void ApplyUndoValue(const CStringArray& values) override;
    std::unique_ptr<CStringArray> GetData() override;
    std::string GetDisplayName() override;
    std::string GetDescription() override;

    // ---- Own operations ----
    // The edit window's text changed.
    void OnTextChanged();
    // As a change of the text to the given one, which both windows take.
    void SetSourceText(const std::string& text);
    // An empty list changes nothing.
    void SetValueTexts(const CStringArray& texts);
    // The edit window closed after an edit: the schematic window hears of it (WM_NOTIFY 101, code 1).
    void OnEditDone(const std::string& oldText, const std::string& newText, int first, int second);
    // Assembles the program text (when asked) and, for Events, reads the script; the assembler's success.
    bool Recompile(bool assemble);
    // Connectors after the code object's declarations; keepSurplus leaves connectors beyond them.
    void UpdateConnectors(bool keepSurplus);
    void AddInputConnector(int kind);
    void AddOutputConnector(int kind);
    void RemoveLastInputConnector();
    void SetStreamKind(int kind, int wave);
    bool IsDeclaredInput(const std::string& name) const;
    bool IsDeclaredOutput(const std::string& name) const;
    // The edit area's pixel rectangle for the block at grid (x, y), the scale and a translation.
    static RECT GetEditRect(float x, float y, float scale, float dx, float dy, float width, float height);
    RECT GetEditRect(float scale, float dx = 0.0f, float dy = 0.0f) const;
    // The zoom of the module that shows the component (8 without one).
    float GetEditZoom() const;

private:
    // Steps 2 to 6 of a text change, after the source text was taken.
    void ApplySourceText();
    // Output 0 fires with a new id (with an engine).
    void TriggerCodeOutput();
    // The kind a declared connector gets: Stream declarations take the component's stream kind.
    int ConnectorKind(int declaredKind) const;
    int DeclaredInputKind(int index) const;
    int DeclaredOutputKind(int index) const;
    // Removes the last output, or keeps it as Template while it has links.
    void RemoveLastOutputConnector();

    bool m_codeLoaded = false;
    CCodeEditWnd m_editWnd;
    CCodeEditWnd m_displayWnd;
    int m_kind = kAssembler;
    std::deque<std::unique_ptr<InputConnector>> m_removedInputs;
    std::deque<std::unique_ptr<OutputConnector>> m_removedOutputs;
    std::string m_source;
    int m_stoppedLine = 0;
    int m_streamKind = 39;
    float m_width = 20.0f;
    float m_height = 18.0f;
};

} // namespace korvane
