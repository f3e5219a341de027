/*
 * Keeps a value as text and sends its changes out of output 0 and to an attached module, using
 * wave ids to recognise its own pushes. Edits, undo steps and copies set the text and call the
 * virtual ApplyValueText; pushes from input 0 go on through PassOnPush, and module reports are
 * filtered by AcceptAttachedReport. These paths share m_lastPushId, which pulls also consult, and
 * m_busy keeps the apply methods from pushing.
 */
#include "components/data/CDataValueBase.h"

#include "components/data/CKVEdit.h"
#include "components/data/ModuleComponents.h"
#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"
#include "registry/ComponentTypeRecord.h"

#include <algorithm>
#include <cmath>

namespace korvane {

CDataValueBase::CDataValueBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                               std::string valueText, float editWidth)
    : CInstCustom(synth, parent, type, x, y), m_valueText(std::move(valueText)), m_editWidth(editWidth)
{
}

CDataValueBase::~CDataValueBase() = default;

// ---- Value pulls and pushes ----

bool CDataValueBase::TakesInputOnPull(int wave)
{
    if (wave == m_lastPullId)
        return false;
    // The id is stored even when the answer is false, so further pulls of the same wave return
    // early and input 0 is asked at most once for it.
    m_lastPullId = wave;
    // A pull carrying the last push's id wants the value just sent out. Taking input 0 then would
    // overwrite a fresh edit with the linked value.
    return wave != m_lastPushId && IsUpdateSuppressed() && m_inputs.GetSize() > 0 &&
           m_inputs[0]->GetLinkCount() > 0;
}

void CDataValueBase::PushValue(int wave)
{
    if (m_outputs.GetSize() > 0)
        m_outputs[0]->L2R_TriggerId(wave);
    m_attached.Push(wave);
}

void CDataValueBase::PushNewValue()
{
    // The id must be stored before pushing, since receivers may pull back with it while the push
    // is still running.
    m_lastPushId = NewUniqueId();
    PushValue(m_lastPushId);
}

void CDataValueBase::PassOnPush(int wave)
{
    PushValue(wave);
    RedrawBlock();
}

void CDataValueBase::PushAppliedValue()
{
    // The module gets an id of its own, which is not kept; the base call below draws another for
    // output 0 and stores that one.
    if (!m_busy && m_attached.m_flag && m_attached.m_pHolder)
        m_attached.m_pHolder->L2R_TriggerId(NewUniqueId(), 0);
    // The qualified name bypasses virtual dispatch. An override that ends by calling this method
    // would otherwise be entered again without end.
    CDataValueBase::ApplyValueText();
}

bool CDataValueBase::AcceptAttachedReport(int wave)
{
    // A report with the last push's wave is the echo of a value this component sent, and refusing
    // it stops the two from triggering each other in a loop.
    if (!m_attached.m_pHolder || wave == m_lastPushId)
        return false;
    m_lastPushId = wave;
    return true;
}

void CDataValueBase::PushOutputOnly(int wave)
{
    if (m_outputs.GetSize() > 0)
        m_outputs[0]->L2R_TriggerId(wave);
    RedrawBlock();
}

void CDataValueBase::ApplyValueText()
{
    if (m_busy)
        return;
    m_lastPushId = NewUniqueId();
    if (m_outputs.GetSize() > 0)
        m_outputs[0]->L2R_TriggerId(m_lastPushId);
}

// ---- Editor services ----

void CDataValueBase::ApplyUndoValue(const CStringArray& values)
{
    if (values.GetSize() == 0)
        return;
    SetEditText(values.GetAt(0));
}

std::unique_ptr<CStringArray> CDataValueBase::GetData()
{
    auto data = std::make_unique<CStringArray>();
    data->Add(m_valueText);
    return data;
}

void CDataValueBase::SetEditText(const std::string& text)
{
    m_valueText = text;
    ApplyValueText();
}

void CDataValueBase::CopyValueFrom(CInstCustom* component)
{
    if (auto* value = dynamic_cast<CDataValueBase*>(component))
        SetEditText(value->m_valueText);
}

void CDataValueBase::CollectValues(CValueArray& values)
{
    if (m_isVariable)
        values.push_back(std::make_unique<CTextValue>(m_valueText));
}

int CDataValueBase::GetEditAreaAt(float, float)
{
    return 1;
}

CInstModuleRef* CDataValueBase::CurrentReference() const
{
    CSynth* synth = const_cast<CDataValueBase*>(this)->GetSynth();
    if (!synth || !synth->m_pVarTarget || !synth->m_pVarTarget->IsModuleRef())
        return nullptr;
    // The cast relies on the IsModuleRef test above.
    return static_cast<CInstModuleRef*>(synth->m_pVarTarget);
}

CValueBase* CDataValueBase::CurrentEntry(bool& throughReference) const
{
    CInstModuleRef* reference = m_isVariable ? CurrentReference() : nullptr;
    // The flag is set before the lookup so that callers can tell two null results apart: true
    // means the reference lacks the entry, false means the component's own value counts.
    throughReference = reference != nullptr;
    if (!reference)
        return nullptr;
    CSynth* synth = const_cast<CDataValueBase*>(this)->GetSynth();
    // A variable with index 2 under a base of 5 uses entry 7.
    return reference->GetValueEntry(m_varIndex + synth->m_varBase);
}

void CDataValueBase::RedrawBlock()
{
    CSynth* synth = GetSynth();
    // Blocks of modules other than the one shown need no repaint.
    if (synth && GetParent() == synth->m_pCurrentModule)
        synth->InvalidateArea(this, false, 0, 0, 0, 0, true);
}

void CDataValueBase::RedrawEditor()
{
    if (CSynth* synth = GetSynth())
        synth->InvalidateArea(nullptr, false, 0, 0, 0, 0, true);
}

const TypeRecordEditArea* CDataValueBase::EditArea() const
{
    return m_pType ? m_pType->FindEditArea("editArea") : nullptr;
}

float CDataValueBase::ParentZoom() const
{
    return m_pParent ? m_pParent->GetZoom() : 1.0f;
}

// ---- Geometry ----

void CDataValueBase::GetScreenRect(int& left, int& top, int& width, int& height, float zoom)
{
    // Without a type record the four results stay untouched, so callers should set them
    // beforehand.
    if (!m_pType)
        return;
    left = static_cast<int>(m_x * zoom + zoom * m_pType->m_x);
    top = static_cast<int>(m_y * zoom + zoom * m_pType->m_y);
    // The block is four units wider than its field: a field of 10 at zoom 8 gives 112 pixels.
    width = static_cast<int>((m_editWidth + 4.0f) * zoom);
    height = static_cast<int>(zoom * m_pType->m_height);
}

bool CDataValueBase::HitTestControl(float x, float y)
{
    const TypeRecordEditArea* area = EditArea();
    // The right and bottom edges are outside the field.
    return area && x >= area->x && x < area->x + m_editWidth && y >= area->y && y < area->y + area->height;
}

void CDataValueBase::SetSize(float width, float)
{
    // A stored width that is not a number, or wider than the grid's one-byte positions reach, is kept in range.
    m_editWidth = std::isfinite(width) ? std::clamp(width - 4.0f, 1.0f, kMaxEditWidth) : 1.0f;
    // A width of 14 gives a field of 10 and puts the outputs at x = 12; the widest field, 250,
    // gives 252, which still fits the byte.
    for (int i = 0; i < m_outputs.GetSize(); ++i) {
        m_outputs[i]->m_index = static_cast<std::uint8_t>(i);
        m_outputs[i]->m_x = static_cast<std::uint8_t>(static_cast<int>(m_editWidth + 2.0f));
    }
}

void CDataValueBase::OnMouse(MouseMessage& message)
{
    if (message.m_type == MouseMessage::kLeftDown)
        BeginValueEdit();
}

// ---- Payload head ----

void CDataValueBase::SaveData(CArchive& ar)
{
    // The field's width is stored, not the block's.
    ar << m_editWidth;
    m_attached.Save(ar);
}

void CDataValueBase::LoadData(CArchive& ar, int version)
{
    if (version > 3) {
        float width = 0.0f;
        ar >> width;
        // SetSize expects the block's width and subtracts 4, so 4 is added first: a stored 10 goes
        // in as 14 and comes out as 10. It also moves the outputs.
        SetSize(width + 4.0f, 4.0f);
    }
    if (version > 52)
        m_attached.m_flag = ar.ReadByte() ? 1 : 0;
    // This must follow the flag's read. Version 53 archives have the flag byte but no holder byte,
    // so there the flag decides whether an empty holder is made.
    m_attached.LoadHolderOfVersion(ar, version, [this] { CreateAttachedHolder(); });
}

// ---- Attached module ----

void CDataValueBase::CreateAttachedHolder()
{
    m_attached.CreateHolder(*this);
}

bool CDataValueBase::ToggleAttachedModule()
{
    return m_attached.Toggle(*this, [this] { CreateAttachedHolder(); });
}

void CDataValueBase::EnsureAttachedModule()
{
    m_attached.Ensure(*this, AttachedResource());
}

void CDataValueBase::TriggerAttachedModule()
{
    m_attached.Trigger(*this);
}

void CDataValueBase::ReleaseAttachedModule()
{
    m_attached.Release();
}

} // namespace korvane
