/*
 * Lets a reference show another module in its own place, and resolves modules as values that other
 * components can pull. A reference learns its module by pulling input 0 while it is drawn, then
 * fills its own value list and copies the module's input kinds. Input 0 belongs to the reference
 * itself, so its input j + 1 stands for module input j, and saved records leave input 0 out.
 * Refreshing grows or trims the connectors at the end of each side, and loading rebuilds them from
 * a record read in full beforehand.
 */
#include "components/data/ModuleComponents.h"

#include "components/data/DataPins.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "registry/ConnectionKind.h"

#include <algorithm>

namespace korvane {

namespace {

// OnRefresh trims only such connectors: one with a link or with a kind other than template stays.
bool IsFreeTemplate(const InputConnector& input)
{
    return input.GetLinkCount() == 0 && input.GetType() == kKindTemplate;
}

bool IsFreeTemplate(const OutputConnector& output)
{
    return output.m_links.GetSize() == 0 && output.GetType() == kKindTemplate;
}

// A connector count from the stored record: a format error when negative, beyond what one-byte connector indexes
// number, or beyond what the rest of the stream holds (four bytes per stored kind).
int ReadConnectorCount(CArchive& ar, const char* what)
{
    const std::int32_t count = ar.ReadInt();
    if (count < 0 || count > CInstModuleRef::kMaxConnectors)
        CArchive::ThrowFormatError(std::string("Module reference: impossible ") + what + " count " +
                                   std::to_string(count));
    datapins::CheckStoredCount(ar, count, 4, "Module reference");
    return count;
}

int ReadConnectorKind(CArchive& ar)
{
    const std::int32_t kind = ar.ReadInt();
    // Both ends of the span are valid kinds; a kind numbered outside it would make a saved
    // reference fail to load.
    if (kind < kKindNone || kind > kKindColourMatrix)
        CArchive::ThrowFormatError("Module reference: unknown connection kind " + std::to_string(kind));
    return kind;
}

} // namespace

// ---- Module reference ----

CInstModuleRef::CInstModuleRef(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

CInstModuleRef::~CInstModuleRef()
{
    // Called here because a virtual call from a base destructor would no longer reach this class's
    // LeaveEngine.
    LeaveEngineOnce();
}

void CInstModuleRef::LeaveEngine()
{
    // The editor must not go on showing variables through a reference that is gone.
    if (CSynth* synth = GetSynth(); synth && synth->m_pVarTarget == this)
        synth->m_pVarTarget = nullptr;
    CInstCustom::LeaveEngine();
}

CValueBase* CInstModuleRef::GetValueEntry(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_values.size()))
        return nullptr;
    // The entry belongs to m_values, which RefreshValues clears, so callers must not keep the
    // pointer across a redraw or Initialise.
    return m_values[static_cast<std::size_t>(index)].get();
}

void CInstModuleRef::RefreshValues()
{
    m_values.clear();
    if (m_pModule)
        m_pModule->CollectValues(m_values);
}

void CInstModuleRef::Initialise()
{
    RefreshValues();
}

void CInstModuleRef::AddInput(int kind)
{
    const int index = m_inputs.GetSize();
    auto input = std::make_unique<InputConnector>(this, 0, InputY(index));
    input->SetType(kind);
    // The cast loses nothing: the callers stop at kMaxConnectors, so the highest index is 255.
    input->m_index = static_cast<std::uint8_t>(index);
    m_inputs.Add(std::move(input));
}

void CInstModuleRef::AddOutput(int kind)
{
    const int index = m_outputs.GetSize();
    auto output = std::make_unique<OutputConnector>(this, kOutputX, OutputY(index), kind);
    output->SetType(kind);
    output->m_index = static_cast<std::uint8_t>(index);
    m_outputs.Add(std::move(output));
}

void CInstModuleRef::FollowModule()
{
    if (m_inputs.GetSize() == 0)
        return;
    CInstCustom* seen = m_inputs[0]->R2L_GetInstCustom(NewUniqueId());
    CInstModule* module = seen && seen->IsModule() ? static_cast<CInstModule*>(seen) : nullptr;
    // The same module as at the last draw changes nothing, so its values are collected once and
    // not on every draw.
    if (seen == m_pModule)
        return;
    m_pModule = module;
    if (!module) {
        // The inputs stay in number and only lose their kinds; input 0 keeps its own.
        for (int i = 1; i < m_inputs.GetSize(); ++i)
            m_inputs[i]->SetType(kKindTemplate);
        return;
    }
    m_varBase = 0;
    RefreshValues();
    // One place is kept for input 0, so at most 255 module inputs are followed. A module with 3
    // inputs gives the reference at least 4, where input 1 takes the kind of module input 0.
    // Inputs beyond that are left as they are.
    const int count = std::min(module->GetInputCount(), kMaxConnectors - 1);
    while (m_inputs.GetSize() < count + 1)
        AddInput(kKindTemplate);
    for (int j = 0; j < count; ++j)
        m_inputs[j + 1]->SetType(module->m_inputs[j]->GetType());
}

void CInstModuleRef::Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip)
{
    FollowModule();
    if (!m_pModule) {
        CInstCustom::Draw(graphics, zoom, drawAt, clip);
        return;
    }
    // The reference passes itself as the place to draw at; its connectors come afterwards so that
    // they lie on top of the module's picture.
    m_pModule->Draw(graphics, zoom, this, clip);
    DrawConnectors(graphics, zoom);
}

void CInstModuleRef::GetScreenRect(int& left, int& top, int& width, int& height, float zoom)
{
    // Outputs count one row more because OutputY starts at 3 where InputY starts at 1. With 5
    // inputs and 2 outputs there are 5 rows, a height of 10 grid units, and the last input at 9
    // still lies inside.
    const int rows = std::max({3, m_inputs.GetSize(), m_outputs.GetSize() + 1});
    left = static_cast<int>((m_x - 1) * zoom);
    top = static_cast<int>(m_y * zoom);
    width = static_cast<int>(8 * zoom);
    height = static_cast<int>(2 * rows * zoom);
}

void CInstModuleRef::OnRefresh()
{
    if (m_inputs.GetSize() > 0 && m_inputs.GetSize() < kMaxConnectors && m_inputs[m_inputs.GetSize() - 1]->GetLinkCount() > 0)
        AddInput(kKindTemplate);
    // Of several free templates at the end one remains. Input 0 is never tested and at least two
    // inputs stay; removing from the end keeps the other indexes valid.
    while (m_inputs.GetSize() >= 3 && IsFreeTemplate(*m_inputs[m_inputs.GetSize() - 1]) &&
           IsFreeTemplate(*m_inputs[m_inputs.GetSize() - 2]))
        m_inputs.RemoveAt(m_inputs.GetSize() - 1);
    if (m_outputs.GetSize() > 0 && m_outputs.GetSize() < kMaxConnectors &&
        m_outputs[m_outputs.GetSize() - 1]->m_links.GetSize() > 0)
        AddOutput(kKindTemplate);
    while (m_outputs.GetSize() > 1 && IsFreeTemplate(*m_outputs[m_outputs.GetSize() - 1]) &&
           IsFreeTemplate(*m_outputs[m_outputs.GetSize() - 2]))
        m_outputs.RemoveAt(m_outputs.GetSize() - 1);
}

void CInstModuleRef::SaveData(CArchive& ar)
{
    // LoadData reads in this order: the input count without input 0, the input kinds, the output
    // count, the output kinds.
    ar << static_cast<std::int32_t>(std::max(m_inputs.GetSize() - 1, 0));
    for (int i = 1; i < m_inputs.GetSize(); ++i)
        ar << static_cast<std::int32_t>(m_inputs[i]->GetType());
    ar << static_cast<std::int32_t>(m_outputs.GetSize());
    for (int i = 0; i < m_outputs.GetSize(); ++i)
        ar << static_cast<std::int32_t>(m_outputs[i]->GetType());
}

void CInstModuleRef::LoadData(CArchive& ar, int)
{
    // Every count and kind is checked before a connector changes, so a damaged record leaves the pins as they were.
    const int inputs = ReadConnectorCount(ar, "input");
    // ReadConnectorCount lets 256 through, which suits the outputs, but here input 0 already takes
    // one of the 256 places.
    if (inputs > kMaxConnectors - 1)
        CArchive::ThrowFormatError("Module reference: too many inputs");
    std::vector<int> inputKinds(static_cast<std::size_t>(inputs));
    for (int& kind : inputKinds)
        kind = ReadConnectorKind(ar);
    const int outputs = ReadConnectorCount(ar, "output");
    std::vector<int> outputKinds(static_cast<std::size_t>(outputs));
    for (int& kind : outputKinds)
        kind = ReadConnectorKind(ar);

    m_outputs.RemoveAt(0, m_outputs.GetSize());
    // Input 0 is not in the record and stays as it is; AddInput then numbers the loaded inputs
    // from 1.
    if (m_inputs.GetSize() > 1)
        m_inputs.RemoveAt(1, m_inputs.GetSize() - 1);
    for (int kind : inputKinds)
        AddInput(kind);
    for (int kind : outputKinds)
        AddOutput(kind);
}

// ---- Pointer and Child ----

CInstCustom* CInstPointer::R2L_GetInstCustom(int, int)
{
    return GetParent();
}

CInstCustom* CInstChild::R2L_GetInstCustom(int, int)
{
    CInstCustom* source = m_inputs[0]->R2L_GetInstCustom(NewUniqueId());
    if (!source || !source->IsModule())
        return nullptr;
    const std::string caption = m_inputs[1]->R2L_GetString(NewUniqueId());
    SchematicContainer* container = static_cast<CInstModule*>(source)->GetContainer();
    if (!container)
        return nullptr;
    // Only the module's direct components are searched, not modules nested deeper; with equal
    // captions the first in container order wins.
    for (int i = 0; i < container->GetComponentCount(); ++i) {
        CInstCustom* component = container->GetComponent(i);
        if (component->IsModule() && component->GetCaption() == caption)
            return component;
    }
    return nullptr;
}

} // namespace korvane
