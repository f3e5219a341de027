/*
 * Implements a schematic component whose connectors and behaviour come from source text edited
 * inside it. A text change runs through ApplySourceText, which derives the program text for the
 * component's kind, has Recompile bring m_pCode up to date, and lets UpdateConnectors fit the
 * connectors to the names declared there. Output 0 belongs to the component itself and announces
 * new text, so declared output j is connector j + 1. Connectors declared as stream share one kind,
 * m_streamKind, which linked components can change. For processing, R2L_AllocateOffsets must run
 * before the two data initialising passes, which rely on the offsets it sets.
 */
#include "components/code/CInstCode.h"

#include "assembler/CCode.h"
#include "assembler/LanguageEntryPoints.h"
#include "drawing/CaptionLabel.h"
#include "drawing/MouseMessage.h"
#include "model/modules/CInstModule.h"
#include "engine/BindingContext.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "engine/EditorWindow.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ConnectionKind.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr graphics::ARGB kShadowColour = 0x80808080;
constexpr graphics::ARGB kEditAreaColour = 0xFFFFFFFF;

// The body colour of a kind; CodeGEdit has none.
graphics::ARGB BodyColour(int kind)
{
    switch (kind) {
    case CInstCode::kAssembler:
        return 0xFF006000;
    case CInstCode::kCode:
        return 0xFF000060;
    case CInstCode::kEvents:
        return 0xFF600000;
    default:
        return 0;
    }
}

void FillGrid(graphics::Graphics& graphics, graphics::ARGB colour, float x, float y, float width, float height,
              float scale)
{
    const graphics::SolidBrush brush(colour);
    graphics.FillRectangle(&brush, x * scale, y * scale, width * scale, height * scale);
}

} // namespace

CInstCode::CInstCode(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y), m_editWnd(this), m_displayWnd(this)
{
}

CInstCode::~CInstCode()
{
    // The call has to be made in this destructor: once the base destructor runs, virtual calls no
    // longer reach this class and the edit windows are already destroyed.
    LeaveEngineOnce();
}

// The edit windows close unreported when the component leaves, before its links go.
void CInstCode::LeaveEngine()
{
    m_editWnd.CloseUnreported();
    m_displayWnd.CloseUnreported();
    CInstDynBase2::LeaveEngine();
}

// ---- Declarations ----

int CInstCode::ConnectorKind(int declaredKind) const
{
    // A stream declaration stands for whatever kind the stream connectors currently share; other
    // kinds are taken literally.
    return declaredKind == kKindStream ? m_streamKind : declaredKind;
}

int CInstCode::DeclaredInputKind(int index) const
{
    // -1 means "not declared", which covers missing code as well as a surplus connector;
    // L2R_ReLink and Initialise test for it.
    if (!m_pCode || index < 0 || index >= m_pCode->GetInputKinds().GetSize())
        return -1;
    return m_pCode->GetInputKinds()[index];
}

int CInstCode::DeclaredOutputKind(int index) const
{
    // The index counts declared outputs only. Callers holding a connector index pass it less one,
    // so connector 0 arrives as -1 and is reported as undeclared.
    if (!m_pCode || index < 0 || index >= m_pCode->GetOutputKinds().GetSize())
        return -1;
    return m_pCode->GetOutputKinds()[index];
}

bool CInstCode::IsDeclaredInput(const std::string& name) const
{
    if (!m_pCode)
        return false;
    const CStringArray& names = m_pCode->GetInputNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool CInstCode::IsDeclaredOutput(const std::string& name) const
{
    if (!m_pCode)
        return false;
    const CStringArray& names = m_pCode->GetOutputNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// ---- Text changes and compiling ----

void CInstCode::TriggerCodeOutput()
{
    // LoadData can get here before any output exists, hence the count test. The new id makes each
    // announcement a wave of its own.
    if (GetSynth() && GetOutputCount() > 0)
        m_outputs[0]->L2R_TriggerId(NewUniqueId());
}

void CInstCode::OnTextChanged()
{
    // The display window is not touched here; DrawAlternate hands it the source before painting.
    m_source = m_editWnd.GetText();
    ApplySourceText();
}

void CInstCode::SetSourceText(const std::string& text)
{
    // Both windows get the text first, because ApplySourceText refreshes their colours.
    m_editWnd.SetText(text);
    m_displayWnd.SetText(text);
    m_source = text;
    ApplySourceText();
}

void CInstCode::ApplySourceText()
{
    // Only Assembler and Code derive m_text here. Events is scanned from m_source in Recompile,
    // and a CodeGEdit keeps the program text it has.
    if (m_kind == kAssembler) {
        m_text = m_source;
    } else if (m_kind == kCode) {
        const int previousStop = m_stoppedLine;
        m_text = CompileCodeSource(m_source, HasSse2, &m_stoppedLine);
        // Where the text stops being translated shows in the status bar while it does; then the bar goes idle.
        if (m_stoppedLine != 0 || previousStop != 0)
            ShowEditorStatus(GetSynth(), m_stoppedLine != 0 ? CodeStopText(m_stoppedLine) : std::string());
        TriggerCodeOutput();
    }
    const bool compileAsYouType = GetEditorSettings().m_compileAsYouType;
    // With the setting off nothing is assembled and the synth is not refreshed, but an event
    // script is still rescanned. The connectors then follow the declarations m_pCode already
    // holds.
    Recompile(compileAsYouType);
    m_editWnd.RefreshColours();
    m_displayWnd.RefreshColours();
    if (CSynth* synth = GetSynth()) {
        TriggerCodeOutput();
        if (compileAsYouType)
            synth->Refresh(true, false, true);
    }
    UpdateConnectors(false);
}

void CInstCode::SetValueTexts(const CStringArray& texts)
{
    // An empty array changes nothing; of a longer one only the first text counts.
    if (texts.IsEmpty())
        return;
    SetSourceText(texts[0]);
    // A text handed over whole (a finished edit, an undo step) is final: it is assembled, and the connectors follow
    // it, also when the component does not compile as the user types.
    if (!GetEditorSettings().m_compileAsYouType) {
        Recompile(true);
        UpdateConnectors(false);
    }
    L2R_RelinkInLinksChanged(NewUniqueId(), 0);
}

void CInstCode::ApplyUndoValue(const CStringArray& values)
{
    SetValueTexts(values);
}

std::unique_ptr<CStringArray> CInstCode::GetData()
{
    // This is the counterpart of SetValueTexts: one element, holding the source as typed and not
    // the derived program text, so that it can be handed back unchanged.
    auto data = std::make_unique<CStringArray>();
    data->Add(m_source);
    return data;
}

void CInstCode::OnEditDone(const std::string& oldText, const std::string& newText, int first, int second)
{
    CValueEditNotify record;
    record.hdr.hwndFrom = &m_editWnd;
    record.hdr.idFrom = CODE_EDIT_NOTIFY_ID;
    record.component = this;
    record.oldText = oldText;
    record.newText = newText;
    // Both numbers travel as single bytes, so only their low eight bits arrive.
    record.next = static_cast<std::uint8_t>(first);
    record.click = static_cast<std::uint8_t>(second);
    SendEditNotify(GetSynth(), record);
}

// Brings m_pCode up to date and tells whether there is a code object. The event scan runs even
// without assembling, because it works on the source and not on machine code.
bool CInstCode::Recompile(bool assemble)
{
    if (assemble)
        Assemble();
    if (m_kind == kEvents && m_pCode) {
        // The order matters: the script is stored, then pre-scanned, and only then is the
        // declarations text read back from the code object and scanned for names and kinds.
        m_pCode->SetEventScriptSource(m_source);
        PreScanEventSource(*m_pCode);
        ScanDeclarationsSource(m_pCode->GetDeclarationsText(), *m_pCode);
        TriggerCodeOutput();
        return true;
    }
    return m_pCode != nullptr;
}

// ---- Connectors ----

void CInstCode::AddInputConnector(int kind)
{
    const int index = GetInputCount();
    std::unique_ptr<InputConnector> input;
    // Removed connectors wait in a list whose front is the one removed last. Removing input 2 and
    // then input 1 leaves 1 in front of 2, so adding again returns each object to its old
    // position.
    if (!m_removedInputs.empty()) {
        input = std::move(m_removedInputs.front());
        m_removedInputs.pop_front();
    } else {
        input = std::make_unique<InputConnector>(this, 0, 2 * index + 3);
    }
    // A reused connector gets its place, kind and index anew, as a fresh one does. Inputs stand
    // two grid units apart from 3: index 0 at 3, index 1 at 5.
    input->m_y = static_cast<std::int16_t>(2 * index + 3);
    input->SetType(kind);
    input->m_index = static_cast<std::uint8_t>(index);
    m_inputs.Add(std::move(input));
}

void CInstCode::AddOutputConnector(int kind)
{
    const int index = GetOutputCount();
    // Outputs stand at the right edge, so their x follows the width; SetSize moves them when it
    // changes. With y at 2 * index + 1, declared output j, which is connector j + 1, stands level
    // with input j: for j = 0 both are at 3.
    const int x = static_cast<int>(m_width + 2.0f);
    std::unique_ptr<OutputConnector> output;
    if (!m_removedOutputs.empty()) {
        output = std::move(m_removedOutputs.front());
        m_removedOutputs.pop_front();
        output->SetType(kind);
    } else {
        output = std::make_unique<OutputConnector>(this, x, 2 * index + 1, kind);
    }
    output->m_x = static_cast<std::uint8_t>(x);
    output->m_y = static_cast<std::uint8_t>(2 * index + 1);
    output->m_index = static_cast<std::uint8_t>(index);
    m_outputs.Add(std::move(output));
}

void CInstCode::RemoveLastInputConnector()
{
    const int last = GetInputCount() - 1;
    if (last < 0)
        return;
    // A linked connector is kept as a Template placeholder, since removing it would take its links
    // out of the component.
    if (m_inputs[last]->GetLinkCount() > 0) {
        m_inputs[last]->SetType(kKindTemplate);
        return;
    }
    // It goes to the front, as AddInputConnector and InputLinksChanged expect.
    m_removedInputs.push_front(std::move(m_inputs[last]));
    m_inputs.RemoveAt(last);
}

void CInstCode::RemoveLastOutputConnector()
{
    const int last = GetOutputCount() - 1;
    // Output 0 is not a declared one and stays, whatever the text says.
    if (last < 1)
        return;
    if (m_outputs[last]->GetLinkCount() > 0) {
        m_outputs[last]->SetType(kKindTemplate);
        return;
    }
    m_removedOutputs.push_front(std::move(m_outputs[last]));
    m_outputs.RemoveAt(last);
}

void CInstCode::UpdateConnectors(bool keepSurplus)
{
    // Without a code object nothing is known about the declarations, so the connectors stay as
    // they are.
    if (!m_pCode)
        return;
    bool changed = false;
    const CStringArray& inputNames = m_pCode->GetInputNames();
    const int declaredInputs = inputNames.GetSize();
    while (GetInputCount() < declaredInputs) {
        // The count before adding is the index of the connector to come, and so also that of its
        // declaration.
        AddInputConnector(ConnectorKind(DeclaredInputKind(GetInputCount())));
        changed = true;
    }
    // Surplus connectors go from the end; one that still has links stays as Template, with every one before it,
    // so that no linked connector changes its position.
    for (int i = GetInputCount() - 1; !keepSurplus && i >= declaredInputs; --i) {
        // The index equals the last one only while everything behind it has gone. With five
        // inputs, two declared and input 3 linked, input 4 is removed, 3 becomes Template, and 2
        // does too because 3 still stands behind it.
        if (i == GetInputCount() - 1 && m_inputs[i]->GetLinkCount() == 0)
            RemoveLastInputConnector();
        else
            m_inputs[i]->SetType(kKindTemplate);
        changed = true;
    }
    for (int i = 0; i < declaredInputs && i < GetInputCount(); ++i) {
        InputConnector& input = *m_inputs[i];
        const int kind = ConnectorKind(DeclaredInputKind(i));
        // The comparison comes before the setters, which would otherwise hide the difference and
        // suppress the redraw.
        if (input.m_name != inputNames[i] || input.GetType() != kind)
            changed = true;
        input.SetType(kind);
        input.m_index = static_cast<std::uint8_t>(i);
        input.m_name = inputNames[i];
        // The linked side learns the kind this input now has.
        input.R2L_SetInOutType(NewUniqueId(), kind);
    }

    const CStringArray& outputNames = m_pCode->GetOutputNames();
    const int declaredOutputs = outputNames.GetSize();
    // The subtraction leaves out output 0, which has no declaration.
    while (GetOutputCount() - 1 < declaredOutputs) {
        AddOutputConnector(ConnectorKind(DeclaredOutputKind(GetOutputCount() - 1)));
        changed = true;
    }
    // The loop ends above the declared outputs: with three declared, connectors 1 to 3 and output
    // 0 remain, and 4 upwards are surplus.
    for (int j = GetOutputCount() - 1; !keepSurplus && j >= declaredOutputs + 1; --j) {
        if (j == GetOutputCount() - 1 && m_outputs[j]->GetLinkCount() == 0)
            RemoveLastOutputConnector();
        else
            m_outputs[j]->SetType(kKindTemplate);
        changed = true;
    }
    for (int j = 0; j < declaredOutputs && j + 1 < GetOutputCount(); ++j) {
        OutputConnector& output = *m_outputs[j + 1];
        const int kind = ConnectorKind(DeclaredOutputKind(j));
        if (output.m_name != outputNames[j] || output.GetType() != kind)
            changed = true;
        output.SetType(kind);
        output.m_index = static_cast<std::uint8_t>(j + 1);
        output.m_name = outputNames[j];
    }

    // The shared kind is passed once more to the stream connectors, this time under one common id.
    SetStreamKind(m_streamKind, NewUniqueId());
    CSynth* synth = GetSynth();
    // Redrawing matters only while the module that holds this component is the one being shown.
    if (changed && synth && synth->m_pCurrentModule && synth->m_pCurrentModule == m_pParent)
        synth->RedrawComponentInEditor(this, true, true);
}

// Gives one kind to all connectors declared as stream, so that inputs and outputs agree. A wave of
// -1 changes this component alone; any other id also carries the kind back along the input links.
void CInstCode::SetStreamKind(int kind, int wave)
{
    for (int i = 0; i < GetInputCount(); ++i) {
        if (DeclaredInputKind(i) != kKindStream)
            continue;
        m_inputs[i]->SetType(kind);
        if (wave != -1)
            m_inputs[i]->R2L_SetInOutType(wave, kind);
    }
    for (int j = 1; j < GetOutputCount(); ++j) {
        if (DeclaredOutputKind(j - 1) == kKindStream)
            m_outputs[j]->SetType(kind);
    }
    // Connectors added later take their kind from here through ConnectorKind.
    m_streamKind = kind;
}

bool CInstCode::IsOutputStream(std::int16_t index)
{
    return index >= 1 && DeclaredOutputKind(index - 1) == kKindStream;
}

void CInstCode::InputLinksChanged(int index)
{
    const int count = GetInputCount();
    // An index past the present inputs means a connector in the removed list. With three inputs
    // and index 4, removed is 1; if that entry has links, two connectors come back, 3 and then 4,
    // because the list only gives up its front. UpdateConnectors then keeps a linked surplus one
    // as Template.
    if (index >= count) {
        const int removed = index - count;
        if (removed < static_cast<int>(m_removedInputs.size()) &&
            m_removedInputs[static_cast<std::size_t>(removed)]->GetLinkCount() > 0) {
            for (int i = 0; i <= removed; ++i)
                AddInputConnector(kKindTemplate);
        }
    }
    UpdateConnectors(false);
}

void CInstCode::OutputLinksChanged(int index)
{
    if (!IsOutputStream(static_cast<std::int16_t>(index)) || index >= GetOutputCount())
        return;
    const int wave = NewUniqueId();
    // The kind agreed earlier may have come from a link that is gone, so the stream connectors go
    // back to the open stream kind. The relink from this output then lets the linked side state a
    // kind again, which arrives in R2L_SetInOutType.
    SetStreamKind(kKindStream, wave);
    m_outputs[index]->L2R_ReLink(wave);
}

void CInstCode::L2R_ReLink(int wave, int connector)
{
    const int index = ConnectorIndex(connector);
    const int declared = DeclaredInputKind(index);
    // Undeclared, stream and absent inputs have no fixed kind to answer with, so the base class
    // handles the relink.
    if (declared == -1 || declared == kKindStream || index >= GetInputCount()) {
        CInstDynBase2::L2R_ReLink(wave, connector);
        return;
    }
    if (!AcceptWave(wave))
        return;
    // A declared kind is fixed: the relink stops at this input, which answers with its own type in
    // a pass of its own, hence the new id.
    m_inputs[index]->R2L_SetInOutType(NewUniqueId(), m_inputs[index]->GetType());
}

void CInstCode::R2L_SetInOutType(int wave, int kind, int connector)
{
    if (!AcceptWave(wave))
        return;
    // A kind arriving at a stream output is adopted by all stream connectors and passed on through
    // the inputs under the same wave. Other outputs keep their declared kind and ignore it.
    if (IsOutputStream(static_cast<std::int16_t>(ConnectorIndex(connector))))
        SetStreamKind(kind, wave);
}

void CInstCode::Initialise()
{
    const int wave = NewUniqueId();
    for (int i = 0; i < GetInputCount(); ++i) {
        const int declared = DeclaredInputKind(i);
        if (declared != -1 && declared != kKindStream)
            L2R_ReLink(wave, i);
    }
    // When LoadData has already built usable code, assembling again would be wasted work.
    if (!m_codeLoaded)
        Recompile(true);
}

// ---- Data layout ----

void CInstCode::R2L_AllocateOffsets(int wave, int* offset, int /*connector*/)
{
    // Several links can lead the same wave here. A second run would hand out new offsets after
    // others had read the first ones.
    if (wave == m_allocId)
        return;
    m_allocId = wave;
    m_outOffsets.clear();
    if (m_pCode) {
        for (const std::string& name : m_pCode->GetOutputNames()) {
            // Each declared output takes 16, whether or not its variable is found, so that
            // m_outOffsets keeps one entry per output. Starting at 64, two outputs get 64 and 80,
            // and the next free offset is 96.
            if (CVar* var = m_pCode->FindVar(name))
                PlaceVar(*var, *offset);
            m_outOffsets.push_back(*offset);
            *offset += 16;
        }
    }
    // The components feeding the inputs take their room next; the input offsets read at the end of
    // this method depend on it.
    for (auto& input : m_inputs)
        input->R2L_AllocateOffsets(wave, offset);
    if (!m_pCode)
        return;
    for (int i = 0; i < m_pCode->GetVarCount(); ++i) {
        CVar& var = *m_pCode->GetVar(i);
        // Outputs were placed above, and inputs use the place of whatever feeds them; only the
        // remaining variables need room of their own.
        if (IsDeclaredInput(var.GetName()) || IsDeclaredOutput(var.GetName()))
            continue;
        PlaceVar(var, *offset);
        CSoundProcess::GrowLayout(offset, var.GetCellSize());
    }
    const CStringArray& inputNames = m_pCode->GetInputNames();
    for (int i = 0; i < GetInputCount(); ++i) {
        const std::string name = i < inputNames.GetSize() ? inputNames[i] : std::string();
        // The input's variable is pointed at the offset its connector reports, so the code reads
        // the source's data in place without a copy.
        m_pCode->SetVarOffset(name, m_inputs[i]->R2L_GetOffset());
    }
}

int CInstCode::R2L_GetOffset(int connector)
{
    const int index = ConnectorIndex(connector);
    // Output 0 has no data. An offset of 0 also marks an unplaced variable, which both
    // initialising passes skip.
    if (index < 1 || index > static_cast<int>(m_outOffsets.size()))
        return 0;
    return m_outOffsets[static_cast<std::size_t>(index - 1)];
}

void CInstCode::R2L_InitData(int wave, BindingContext* context, int /*connector*/)
{
    if (wave == m_initDataId)
        return;
    m_initDataId = wave;
    for (auto& input : m_inputs)
        input->R2L_InitData(wave, context);
    if (!m_pCode)
        return;
    for (int i = 0; i < m_pCode->GetVarCount(); ++i) {
        CVar* var = m_pCode->GetVar(i);
        // Input variables are left out because their place belongs to the component that feeds
        // them.
        if (!IsDeclaredInput(var->GetName()) && var->GetDataOffset() != 0)
            context->m_variables.push_back(var);
    }
}

void CInstCode::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int /*connector*/)
{
    // The lane is part of the test, since one wave may come here once for each lane.
    if (wave == m_laneInitId && lane == m_laneInitLane)
        return;
    m_laneInitId = wave;
    m_laneInitLane = lane;
    for (auto& input : m_inputs)
        input->R2L_InitDataAt(wave, process, lane);
    if (!m_pCode)
        return;
    for (int i = 0; i < m_pCode->GetVarCount(); ++i) {
        const CVar& var = *m_pCode->GetVar(i);
        // Lanes lie 4 apart: for a variable at offset 80, lane 2 is written at 88 and the other
        // lanes stay untouched.
        if (!IsDeclaredInput(var.GetName()) && var.GetDataOffset() != 0)
            var.WriteInitialValue(process->GetDataBlock() + var.GetDataOffset() + 4 * lane);
    }
}

// ---- Values and events ----

float CInstCode::R2L_GetFloat(int /*wave*/, int connector)
{
    const int index = ConnectorIndex(connector);
    if (!m_pCode || index >= GetOutputCount())
        return 0.0f;
    // The value is looked up by the connector's name, which UpdateConnectors copies from the
    // declaration.
    return m_pCode->GetNamedValue(m_outputs[index]->m_name);
}

std::string CInstCode::R2L_GetString(int, int, void*)
{
    if (!m_pCode)
        return {};
    // Code answers with its translated program text, not with the source as typed.
    return m_kind == kEvents ? m_pCode->GetEventScriptText() : m_text;
}

void CInstCode::L2R_TriggerId(int, int connector)
{
    const int index = ConnectorIndex(connector);
    // Only an event script reacts to triggers, and it knows the input by its declared name.
    if (m_kind == kEvents && m_pCode && index < GetInputCount())
        m_pCode->OnTrigger(m_inputs[index]->m_name);
}

void CInstCode::L2R_MidiEvent(int, int status, int channel, int data1, int data2, int connector)
{
    const int index = ConnectorIndex(connector);
    if (m_kind == kEvents && m_pCode && index < GetInputCount())
        m_pCode->OnMidiEvent(m_inputs[index]->m_name, status, channel, data1, data2);
}

std::string CInstCode::GetDisplayName()
{
    switch (m_kind) {
    case kAssembler:
        return "Assembler";
    case kCode:
        return "Code";
    case kEvents:
        return "Events";
    default:
        return {};
    }
}

std::string CInstCode::GetDescription()
{
    switch (m_kind) {
    case kAssembler:
        return "Allows you to create a component using x86 compatible assembly language.\nInputs and outputs can be "
               "created and code can be written to process input data and send it to the outputs\nWARNING: "
               "incorrect assembler code can cause the application to crash";
    case kCode:
        return "Allows you to create a component using our high-level programming language\nInputs and outputs can "
               "be created and code can be written to process input data and send it to the outputs";
    default:
        return {};
    }
}

// ---- Geometry and drawing ----

RECT CInstCode::GetEditRect(float x, float y, float scale, float dx, float dy, float width, float height)
{
    // Turns the text area into pixels relative to the view origin (dx, dy). At x 2, y 3, scale 8,
    // no origin and a size of 10 by 5, left and top are 25.5 and become 25, right is 105 and
    // bottom 65. Right and bottom are computed from the fractional left and top, so the rounding
    // does not add up.
    const float left = (x + 1.0f) * scale - dx + 1.5f;
    const float top = scale * y - dy + 1.5f;
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + scale * width + 0.5f - 1.0f),
            static_cast<int>(top + scale * height + 0.5f - 1.0f)};
}

RECT CInstCode::GetEditRect(float scale, float dx, float dy) const
{
    return GetEditRect(m_x, m_y, scale, dx, dy, m_width, m_height);
}

float CInstCode::GetEditZoom() const
{
    return m_pParent ? m_pParent->GetZoom() : 8.0f;
}

void CInstCode::OnMouse(MouseMessage& message)
{
    // While the edit window is open, a click on the component is left alone here.
    if (message.m_type != MouseMessage::kLeftDown || m_editWnd.IsCreated())
        return;
    CSynth* synth = GetSynth();
    CWnd* schematicWindow = GetEditorWindow(synth);
    if (!schematicWindow || !schematicWindow->IsCreated())
        return;
    float originX = 0.0f, originY = 0.0f;
    // The edit window is a child of the schematic window, so the scrolled origin of the module
    // view has to be subtracted.
    if (m_pParent)
        m_pParent->GetViewOrigin(originX, originY);
    const RECT rect = GetEditRect(message.m_scale, originX, originY);
    if (!m_editWnd.Create(schematicWindow, rect, WS_CHILD | WS_VISIBLE))
        return;
    m_editWnd.SetFocus();
    // The click counts as handled only once the window exists; after a failed creation it stays
    // unhandled.
    message.m_handled = 1;
}

void CInstCode::GetScreenRect(int& left, int& top, int& width, int& height, float zoom)
{
    // Without a type the four results are not written, so the caller has to set them beforehand.
    if (!m_pType)
        return;
    // The rectangle is wider than the text area to take in the frame and the connectors: at zoom
    // 1, m_x 10 and a width of 20 it runs from 9 to 33.
    left = static_cast<int>(zoom * (m_x - 1.0f));
    top = static_cast<int>(zoom * (m_y - 1.0f));
    width = static_cast<int>(zoom * (m_width + 4.0f));
    height = static_cast<int>(zoom * (m_height + 2.0f));
}

bool CInstCode::HitTestControl(float x, float y)
{
    // Only the text area counts, which starts one unit to the right of the component's x. The
    // right and bottom edges lie outside.
    return x >= 1.0f && x < m_width + 1.0f && y >= 0.0f && y < m_height;
}

void CInstCode::SetSize(float width, float height)
{
    // The size given is the outer one, 4 wider and 2 higher than the text area kept here. The
    // lower limit of 1 keeps the area from vanishing or turning negative.
    m_width = std::max(width - 4.0f, 1.0f);
    m_height = std::max(height - 2.0f, 1.0f);
    for (int j = 0; j < GetOutputCount(); ++j) {
        m_outputs[j]->m_index = static_cast<std::uint8_t>(j);
        m_outputs[j]->m_x = static_cast<std::uint8_t>(m_width + 2.0f);
    }
}

void CInstCode::Draw(graphics::Graphics* graphics, float zoom, CInstCustom*, const graphics::RectF*)
{
    DrawAlternate(graphics, m_x * zoom, (m_y - 1.0f) * zoom, zoom);
    DrawCaptionLabel(*graphics, kCaptionColour, m_caption, m_x * zoom, (m_y - 1.5f) * zoom, 1.1f * zoom,
                     static_cast<int>(zoom * m_width));
}

// (px, py) is the pixel point one grid unit above the block's origin, as Draw passes it.
void CInstCode::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    // The pixel position is divided by the zoom below.
    if (zoom == 0.0f)
        return;
    const float x = px / zoom, y = py / zoom + 1.0f;
    // Everything is painted from back to front: shadow, connectors, body, connectors, text area,
    // text.
    FillGrid(*graphics, kShadowColour, x + 0.4f, y, m_width + 2.0f, m_height + 0.8f, zoom);
    DrawConnectorsAt(graphics, zoom, x, y);
    // A kind without a body colour yields 0 and gets no body.
    if (const graphics::ARGB body = BodyColour(m_kind))
        FillGrid(*graphics, body, x, y - 0.4f, m_width + 2.0f, m_height + 0.8f, zoom);
    // The body has covered parts of the connectors, so they are drawn again on top.
    DrawConnectorsAt(graphics, zoom, x, y);
    FillGrid(*graphics, kEditAreaColour, x + 1.0f, y, m_width, m_height, zoom);
    // The text goes through the graphics' own transform, so the rectangle is taken without translation.
    m_displayWnd.SetText(m_source);
    const RECT rect = GetEditRect(x, y, zoom, 0.0f, 0.0f, m_width, m_height);
    m_displayWnd.PaintText(*graphics, rect, zoom);
}

// ---- Persistence ----

void CInstCode::SaveData(CArchive& ar)
{
    // LoadData reads the fields in exactly this order. This byte tells it whether a code record
    // follows.
    ar << static_cast<std::uint8_t>(m_pCode ? 1 : 0);
    if (m_pCode)
        m_pCode->SaveBin(ar);
    ar << m_source;
    ar << m_width << m_height;
    // The output count leaves out output 0, which has no declaration, matching what LoadData adds.
    // Each count is stored as one byte.
    ar << static_cast<std::uint8_t>(GetInputCount()) << static_cast<std::uint8_t>(GetOutputCount() - 1);
    ar << m_text;
    const bool sse2 = HasSse2;
    ar << static_cast<std::uint8_t>(sse2 ? 1 : 0);
    CSynth* synth = GetSynth();
    std::unique_ptr<CCode> second;
    // The other processor form is asked of the translator directly; the process-wide flag stays as it is.
    if (m_kind == kCode && synth && synth->m_exportSse)
        second = BuildCode(CompileCodeSource(m_source, !sse2));
    ar << static_cast<std::uint8_t>(second ? 1 : 0);
    if (second)
        second->SaveBin(ar);
}

void CInstCode::LoadData(CArchive& ar, int version)
{
    // Everything is read before anything changes: a truncated payload leaves the component as it was. The stored code
    // records are read so that what follows them is found, and then dropped: no machine code from the file ever runs.
    // The stored program text is dropped too where a source makes it (Assembler, Code, Events): the component is
    // built from its source as a new one is, so that what runs is what the editor shows. A CodeGEdit's program text
    // is made by nothing here, so the one it was stored with is kept, assembled and written back.
    bool codeStored = false;
    if (version >= 25) {
        std::uint8_t hasCode = 0;
        ar >> hasCode;
        if (hasCode == 1) {
            CCode().LoadBin(ar, version);
            codeStored = true;
        }
    }
    const std::string source = ar.ReadString();
    // The present values serve as defaults for records too old to hold a size, just as m_text does
    // for the program text below.
    float width = m_width, height = m_height;
    std::uint8_t inputCount = 0, outputCount = 0;
    if (version >= 7) {
        ar >> width >> height;
        ar >> inputCount >> outputCount;
    }
    std::string storedProgram = m_text;
    if (version >= 71)
        storedProgram = ar.ReadString();
    std::uint8_t storedSse2 = 0, hasSecond = 0;
    if (version >= 73)
        ar >> storedSse2;
    if (version >= 86)
        ar >> hasSecond;
    if (hasSecond == 1)
        CCode().LoadBin(ar, version);

    // The program text a new component has for this source: the source itself for Assembler, this processor's
    // translation for Code, none for Events; a CodeGEdit keeps the one it was stored with.
    m_source = source;
    if (m_kind == kAssembler) {
        m_text = m_source;
    } else if (m_kind == kCode) {
        m_text = CompileCodeSource(m_source, HasSse2);
        TriggerCodeOutput();
    } else if (m_kind == kCodeGEdit) {
        m_text = storedProgram;
    } else {
        m_text.clear();
    }
    if (codeStored) {
        // The code is built straight from the program text, so Recompile is left with only the
        // event scan.
        m_pCode = BuildCode(m_text);
        Recompile(false);
    } else {
        Recompile(true);
    }
    // A Code text saved on an SSE2 processor without the other form is built again at Initialise.
    m_codeLoaded = codeStored && !(m_kind == kCode && storedSse2 == 1 && !HasSse2 && hasSecond == 0);
    m_editWnd.SetText(m_source);
    if (version >= 7) {
        // SetSize expects the outer size, so the frame is added back: a stored width of 20 goes in
        // as 24 and ends as 20.
        SetSize(width + 4.0f, height + 2.0f);
        // The connectors are first made as Template placeholders in the stored number.
        // UpdateConnectors(true) then names the declared ones and keeps the surplus, which may
        // still be the target of a stored link.
        for (int i = 0; i < inputCount; ++i)
            AddInputConnector(kKindTemplate);
        for (int j = 0; j < outputCount; ++j)
            AddOutputConnector(kKindTemplate);
    }
    // Older records store no counts: the connectors still follow the declarations, so that the links stored after
    // the components find them.
    UpdateConnectors(true);
}

} // namespace korvane
