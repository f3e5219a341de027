/*
 * Gives every component its default behaviour: connectors built from the type record, lookup of
 * the engine through the parent chain, passing on of relink and type-change waves, and an orderly
 * departure from the engine. A wave enters through one connector and is checked against the last
 * number accepted. It then goes on through the outputs for a push or through the stream inputs for
 * a type change. Connector positions, the type record's pin order and the stored connector indices
 * have to agree, because the wave code uses one index for all of them.
 */
#include "model/CInstCustom.h"

#include "engine/CSynth.h"
#include "model/modules/CAttachedModule.h"
#include "model/modules/CInstModule.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/MessageBox.h"
#include "registry/ComponentTypeRecord.h"

#include <atomic>

namespace korvane {

namespace {
// Wave numbers of components that reach no engine root; drawn from any thread.
std::atomic<int> g_detachedWaveCounter{0};

// Pin glyphs that keep a component out of basic mode, in the order they are tested.
constexpr int kAdvancedGlyphs[] = {8,  9,  11, 13, 14, 15, 18, 19, 17, 20, 23, 24, 25,
                                   28, 29, 30, 31, 33, 34, 36, 37, 39, 38, 27, 35, 32};
constexpr int kBusGlyph = 22;
} // namespace

CInstCustom::CInstCustom(CSynth* /*synth*/, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : m_pParent(parent), m_pType(type), m_x(static_cast<std::uint8_t>(x)), m_y(static_cast<std::uint8_t>(y))
{
    // A component without a record, or one of the module type, gets no connectors here and starts
    // with both arrays empty.
    if (m_pType && m_pType->GetTypeId() != kModuleTypeId) {
        m_pType->CreateOutputConnectors(this, m_outputs, 0, 0);
        m_pType->CreateInputConnectors(this, m_inputs, 0, 0);
        RenumberConnectors();
    }
}

CInstCustom::~CInstCustom()
{
    // Virtual calls made from this destructor reach only the base versions, so a derived class
    // must call LeaveEngineOnce in its own destructor for its part of LeaveEngine to run. Leaving
    // comes before the arrays are emptied because LeaveEngine walks the connectors to delete their
    // links.
    LeaveEngineOnce();
    m_inputs.RemoveAll();
    m_outputs.RemoveAll();
}

void CInstCustom::RenumberConnectors()
{
    // The index is stored in eight bits, so it matches the array position only up to 255.
    for (int i = 0; i < m_outputs.GetSize(); ++i)
        m_outputs[i]->m_index = static_cast<std::uint8_t>(i);
    for (int i = 0; i < m_inputs.GetSize(); ++i)
        m_inputs[i]->m_index = static_cast<std::uint8_t>(i);
}

// ---- Position ----

void CInstCustom::SetPosition(int x, int y, int /*z*/)
{
    m_x = static_cast<std::uint8_t>(x);
    m_y = static_cast<std::uint8_t>(y);
}

void CInstCustom::OffsetBy(int dx, int dy, int z)
{
    // Goes through the virtual SetPosition, so an override there also sees this move, whereas
    // MoveBy writes the fields directly. Coordinates wrap at 256: 250 moved by 10 gives 4, and 3
    // moved by -5 gives 254.
    SetPosition(static_cast<std::uint8_t>(m_x + dx), static_cast<std::uint8_t>(m_y + dy), z);
}

void CInstCustom::MoveBy(int dx, int dy, int /*z*/)
{
    m_x = static_cast<std::uint8_t>(m_x + dx);
    m_y = static_cast<std::uint8_t>(m_y + dy);
}

int CInstCustom::GetX()
{
    return m_x;
}

int CInstCustom::GetY()
{
    return m_y;
}

// ---- Connectors ----

InputConnector* CInstCustom::GetInputConnector(std::int16_t index)
{
    if (index >= m_inputs.GetSize())
        return nullptr;
    return m_inputs.GetAt(index).get();
}

OutputConnector* CInstCustom::GetOutputConnector(std::int16_t index)
{
    if (index >= m_outputs.GetSize())
        return nullptr;
    return m_outputs.GetAt(index).get();
}

InputConnector* CInstCustom::GetInputConnectorAt(int index)
{
    if (index >= m_inputs.GetSize())
        return nullptr;
    return m_inputs.GetAt(index).get();
}

void CInstCustom::SetInputType(int index, int kind)
{
    if (index >= 0 && index < m_inputs.GetSize())
        m_inputs[index]->SetType(kind);
}

void CInstCustom::SetOutputType(int index, int kind)
{
    if (index >= 0 && index < m_outputs.GetSize())
        m_outputs[index]->SetType(kind);
}

bool CInstCustom::IsInputTemplate(std::int16_t index)
{
    InputConnector* input = GetInputConnector(index);
    // Tests the connector's current type, which SetInputType or a type wave may have changed, and
    // not the kind declared by the record's pin. A missing connector counts as no template.
    return input && input->GetType() == kKindTemplate;
}

bool CInstCustom::IsOutputTemplate(std::int16_t index)
{
    OutputConnector* output = GetOutputConnector(index);
    return output && output->GetType() == kKindTemplate;
}

bool CInstCustom::IsInputStream(std::int16_t index)
{
    InputConnector* input = GetInputConnector(index);
    return input && input->GetType() == kKindStream;
}

bool CInstCustom::IsOutputStream(std::int16_t index)
{
    OutputConnector* output = GetOutputConnector(index);
    return output && output->GetType() == kKindStream;
}

// ---- Parent chain, engine root and wave numbers ----

CSynth* CInstCustom::GetSynth()
{
    // Asked afresh on every call, so SetParent takes effect at once. A component without a parent
    // has no engine here.
    return m_pParent ? m_pParent->GetSynth() : nullptr;
}

bool CInstCustom::IsInside(const CInstModule* module) const
{
    // The walk starts at the parent, so a module does not count as inside itself.
    for (const CInstModule* ancestor = m_pParent; ancestor; ancestor = ancestor->m_pParent) {
        if (ancestor == module)
            return true;
    }
    return false;
}

int CInstCustom::NewUniqueId()
{
    if (CSynth* synth = GetSynth())
        return synth->NewUniqueId();
    return g_detachedWaveCounter++;
}

bool CInstCustom::IsUpdateSuppressed()
{
    CSynth* synth = GetSynth();
    return !synth || synth->m_fanOutDepth > 0;
}

bool CInstCustom::AcceptWave(int wave)
{
    // Only the latest number is remembered. If wave 7 arrives over two paths, the second arrival
    // is refused, which also ends loops; but after 7 and then 8, another 7 would be accepted. The
    // field is shared by relinks and type changes, so separate operations need separate numbers.
    if (wave == m_lastWaveId)
        return false;
    m_lastWaveId = wave;
    return true;
}

void CInstCustom::InitialiseQuiet()
{
    CSynth* synth = GetSynth();
    // The hold is a count, so nested quiet initialisations keep it until the outermost one ends.
    if (synth)
        ++synth->m_redrawHold;
    Initialise();
    if (synth)
        --synth->m_redrawHold;
}

// ---- Type queries ----

std::int16_t CInstCustom::GetTypeId() const
{
    return m_pType ? m_pType->GetTypeId() : 0;
}

bool CInstCustom::HasTag(const std::string& tag)
{
    return m_pType && m_pType->HasTag(tag);
}

bool CInstCustom::HasPinWithGlyph(int glyphId)
{
    return m_pType && m_pType->HasPinWithGlyph(glyphId);
}

bool CInstCustom::IsBasicComponent()
{
    if (m_pType) {
        // This tag decides at once: a component tagged both "high" and "low" is basic, whatever
        // its pins look like.
        if (m_pType->HasTag("high"))
            return true;
        for (const char* tag : {"low", "Maths", "Compare", "Convert", "Flow", "GUI", "Code", "Other"}) {
            if (m_pType->HasTag(tag))
                return false;
        }
    }
    for (int glyph : kAdvancedGlyphs) {
        if (HasPinWithGlyph(glyph))
            return false;
    }
    return !HasPinWithGlyph(kBusGlyph);
}

std::string CInstCustom::GetDisplayName()
{
    return {};
}

std::string CInstCustom::GetDescription()
{
    return {};
}

std::unique_ptr<CStringArray> CInstCustom::GetData()
{
    // Reaching this base version is reported as an error, yet the caller still receives an empty
    // array and not null.
    ShowMessage("Error: GetData");
    return std::make_unique<CStringArray>();
}

// ---- Links and waves ----

void CInstCustom::DetachLinks()
{
    // Inputs go first and outputs second, both in ascending order. AttachLinks depends on exactly
    // this sequence, so the two must change together.
    for (auto& input : m_inputs)
        input->DetachLinks();
    for (auto& output : m_outputs)
        output->DetachLinks();
}

void CInstCustom::LeaveEngine()
{
    // Kept window work is dropped first, while the component is still whole, so that none of it
    // runs on a component already cut from its links.
    if (CSynth* synth = GetSynth())
        synth->ForgetWindowWork(*this);
    if (CAttachedModule* holder = GetAttachedModuleHolder(); holder && holder->GetModule())
        holder->GetModule()->LeaveEngineOnce();
    for (auto& input : m_inputs)
        input->DeleteLinks();
    for (auto& output : m_outputs) {
        output->DeleteLinks();
        output->LeaveSoundProcesses();
    }
}

void CInstCustom::RunOnWindowThread(const std::function<void()>& work)
{
    CSynth* synth = GetSynth();
    // A false answer means the work was not taken over and must run here. Work that was taken over
    // may run after this call returns, so it must not refer to the caller's local variables.
    if (!synth || !synth->HandToWindowThread(*this, work))
        work();
}

void CInstCustom::LeaveEngineOnce()
{
    if (m_leftEngine)
        return;
    // Set before the call, so that a nested call during LeaveEngine returns at once and
    // HasLeftEngine already answers true.
    m_leftEngine = true;
    LeaveEngine();
}

CEnginePushes& CInstCustom::GetEnginePushes()
{
    if (CSynth* synth = GetSynth())
        return synth->GetPushes();
    static CEnginePushes outsideAnyEngine;
    return outsideAnyEngine;
}

bool CInstCustom::StopThreads()
{
    return false;
}

void CInstCustom::AttachLinks()
{
    // The exact reverse of DetachLinks: each link goes back into a connector list and a link array that look as
    // they did when it left them, so that every one regains its former place.
    for (int i = GetOutputCount() - 1; i >= 0; --i)
        m_outputs[i]->AttachLinks();
    for (int i = GetInputCount() - 1; i >= 0; --i)
        m_inputs[i]->AttachLinks();
}

void CInstCustom::L2R_ReLink(int wave, int /*connector*/)
{
    // The arrival connector plays no part: a relink at any input goes out through every output,
    // once per wave.
    if (!AcceptWave(wave))
        return;
    for (auto& output : m_outputs)
        output->L2R_ReLink(wave);
}

void CInstCustom::L2R_RelinkInLinksChanged(int wave, int /*connector*/)
{
    if (!AcceptWave(wave))
        return;
    for (auto& output : m_outputs)
        output->L2R_RelinkInLinksChanged(wave);
}

void CInstCustom::R2L_SetInOutType(int wave, int kind, int /*connector*/)
{
    if (!AcceptWave(wave))
        return;
    if (!m_pType)
        return;
    // Pins are chosen by their declared kind, not by the connector's current type, so a stream pin
    // that was switched to another kind can be switched again. Inputs also pass the change on to
    // their sources, while outputs only take the new type.
    for (int i = 0; i < m_pType->GetInputPinCount(); ++i) {
        if (m_pType->GetInputPin(i)->GetKind() != kKindStream)
            continue;
        InputConnector* input = m_inputs[i].get();
        input->SetType(kind);
        input->R2L_SetInOutType(wave, kind);
    }
    for (int j = 0; j < m_pType->GetOutputPinCount(); ++j) {
        if (m_pType->GetOutputPin(j)->GetKind() == kKindStream)
            m_outputs[j]->SetType(kind);
    }
}

void CInstCustom::OutputLinksChanged(int index)
{
    if (!m_pType || index < 0 || index >= m_pType->GetOutputPinCount())
        return;
    OutputConnector* output = m_outputs[index].get();
    // While a link remains, the output keeps the type it was given; only losing the last one can
    // bring it back to stream.
    if (output->GetLinkCount() > 0)
        return;
    // Continues only for a pin declared as stream whose connector currently carries another type.
    if (m_pType->GetOutputPin(index)->GetKind() != kKindStream || output->GetType() == kKindStream)
        return;
    output->SetType(kKindStream);
    for (int i = 0; i < m_pType->GetInputPinCount(); ++i) {
        if (m_pType->GetInputPin(i)->GetKind() != kKindStream)
            continue;
        InputConnector* input = m_inputs[i].get();
        if (input->GetType() == kKindStream)
            continue;
        input->SetType(kKindStream);
        // Each input sends its own new wave number, so a source reached through two of these
        // inputs accepts both requests. Inputs that were already stream are skipped above and send
        // nothing.
        input->R2L_SetInOutType(NewUniqueId(), kKindStream);
    }
}

} // namespace korvane
