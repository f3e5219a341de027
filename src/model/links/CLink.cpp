/*
 * Joins an output connector, the start, to an input connector, the end: pushes travel to the end
 * and pulls to the start. Wave numbers and repeat counters stop traffic that runs in a loop, and a
 * flag marks the link for a warning. The parent module's container owns the link while it is in
 * place. Detaching takes it out of that container but keeps both connector pointers, so that
 * reattaching can restore it. A link is disposed of through Free, which waits for pushes under
 * way. The link record stores bend points and the positions of both ends.
 */
#include "model/links/CLink.h"

#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/KeptLink.h"
#include "model/SchematicContainer.h"
#include "platform/CLocaleText.h"
#include "platform/MessageBox.h"
#include "runtime/CEnginePushes.h"
#include "runtime/CPushNesting.h"
#include "runtime/PluginMode.h"

namespace korvane {

// ---- Bend points ----

int CLinkPointList::GetX(int index) const
{
    // Points are stored as x, y byte pairs, so point 2 has its x at byte 4 and its y at byte 5. An
    // invalid index answers 0, which is also a legal coordinate.
    return IsValid(index) ? m_bytes[2 * index] : 0;
}

int CLinkPointList::GetY(int index) const
{
    return IsValid(index) ? m_bytes[2 * index + 1] : 0;
}

void CLinkPointList::Append(int x, int y)
{
    // A point beyond kMaxPoints is dropped without a message.
    if (GetCount() >= kMaxPoints)
        return;
    // One byte per coordinate: values outside 0 to 255 wrap, so 300 is stored as 44.
    m_bytes.push_back(static_cast<std::uint8_t>(x));
    m_bytes.push_back(static_cast<std::uint8_t>(y));
}

void CLinkPointList::SetAt(int index, int x, int y)
{
    if (!IsValid(index))
        return;
    m_bytes[2 * index] = static_cast<std::uint8_t>(x);
    m_bytes[2 * index + 1] = static_cast<std::uint8_t>(y);
}

void CLinkPointList::InsertAt(int index, int x, int y)
{
    if (!IsValid(index) || GetCount() >= kMaxPoints)
        return;
    const std::uint8_t pair[] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
    // Both bytes go in with one insert, before the point now at index, so the later pairs stay
    // aligned.
    m_bytes.insert(m_bytes.begin() + 2 * index, pair, pair + 2);
}

void CLinkPointList::RemoveAt(int index)
{
    if (!IsValid(index))
        return;
    m_bytes.erase(m_bytes.begin() + 2 * index, m_bytes.begin() + 2 * index + 2);
}

void CLinkPointList::Offset(int dx, int dy)
{
    for (std::size_t i = 0; i + 1 < m_bytes.size(); i += 2) {
        // Wraps modulo 256: 250 moved by 10 becomes 4, and moving it back by -10 gives 250 again.
        m_bytes[i] = static_cast<std::uint8_t>(m_bytes[i] + dx);
        m_bytes[i + 1] = static_cast<std::uint8_t>(m_bytes[i + 1] + dy);
    }
}

// ---- Construction, ends and removal ----

CLink::CLink(CInstModule* parent) : m_pParentInstCustom(parent)
{
    if (!parent)
        ShowMessage("CLink::CLink>pParentInstCustom==NULL");
}

CLink::~CLink() = default;

void CLink::SetEnd(InputConnector* input)
{
    // The old connector must forget the link before the pointer is replaced. Passing null only
    // disconnects, and m_endPos then keeps its last value.
    if (m_pEnd)
        m_pEnd->RemoveLink(this);
    m_pEnd = input;
    if (m_pEnd)
        m_endPos = static_cast<std::uint8_t>(m_pEnd->AddLink(this, true, false));
}

void CLink::SetStart(OutputConnector* output)
{
    if (m_pStart)
        m_pStart->RemoveLink(this);
    m_pStart = output;
    // Unlike SetEnd, the result of AddLink is not stored, so m_startPos stays as it was.
    if (m_pStart)
        m_pStart->AddLink(this, true, false);
}

void CLink::JoinContainer()
{
    // Hands ownership of this link to the container, so nothing else may own it at this point.
    if (m_pParentInstCustom)
        m_pParentInstCustom->GetContainer()->InsertLink(std::unique_ptr<CLink>(this), m_containerIndex);
}

void CLink::LeaveContainer()
{
    if (!m_pParentInstCustom)
        return;
    // The container gives the link up without deleting it. The index is remembered so that
    // JoinContainer can put the link back in its old place; a negative result keeps the earlier
    // index.
    if (const int index = m_pParentInstCustom->GetContainer()->RemoveLink(this); index >= 0)
        m_containerIndex = index;
}

// Takes the link out of the start's list and the container, then frees it. The end's list is not
// touched, so dropping the link there is up to the caller.
void CLink::RemoveEverywhere()
{
    if (m_pStart && !(m_flags & kDetachedStart))
        m_pStart->RemoveLink(this);
    if (m_pParentInstCustom)
        LeaveContainer();
    else
        ShowMessage("CLink::RemoveEverywhere>m_pParentInstCustom==NULL");
    Free();
}

void CLink::RemoveFromStartSide()
{
    // The mirror case: here the start's list is left to the caller. A side already detached is
    // skipped because its list no longer holds the link.
    if (m_pEnd && !(m_flags & kDetachedEnd))
        m_pEnd->RemoveLink(this);
    LeaveContainer();
    Free();
}

// Deletes the link now, or hands it to the push queue when a push is under way that may still be
// using it. Callers must not touch the link afterwards.
void CLink::Free()
{
    CEnginePushes* pushes = m_pParentInstCustom ? &m_pParentInstCustom->GetEnginePushes() : nullptr;
    if (pushes && pushes->AnyUnderWay())
        pushes->FreeAfterPushes([link = std::shared_ptr<CLink>(this)]() mutable { link.reset(); });
    else
        delete this;
}

void KeptLinkFree::operator()(CLink* link) const
{
    // A kept link is destroyed through Free and not by a plain delete, so the wait for running
    // pushes applies to it too.
    link->Free();
}

bool CLink::TouchesExcludedComponent() const
{
    const auto excluded = [](CInstCustom* owner) {
        // The cast relies on the IsModule() test before it.
        return owner && owner->IsModule() &&
               (static_cast<CInstModule*>(owner)->m_flags & CInstModule::kExcludedFromExport);
    };
    return (m_pEnd && excluded(m_pEnd->GetOwner())) || (m_pStart && excluded(m_pStart->GetOwner()));
}

// ---- Undoable detaching ----

void CLink::NotifyConnectors()
{
    if (m_pStart)
        m_pStart->OutputLinksChanged();
    if (m_pEnd)
        m_pEnd->LinksChanged();
}

void CLink::Detach(bool notify)
{
    // m_pStart and m_pEnd are not cleared, because Reattach needs them to find the way back. After
    // LeaveContainer the link has no owner in the model, so the caller has to keep or free it.
    if (m_pStart)
        m_pStart->RemoveLink(this);
    if (m_pEnd)
        m_pEnd->RemoveLink(this);
    LeaveContainer();
    m_flags |= kDetachedEnd | kDetachedStart;
    if (notify)
        NotifyConnectors();
}

void CLink::Reattach()
{
    if (m_pStart)
        m_pStart->InsertLink(this);
    if (m_pEnd)
        m_pEnd->InsertLink(this);
    JoinContainer();
    // Cleared before the notification, so the connectors already see a fully attached link.
    m_flags &= static_cast<std::uint8_t>(~(kDetachedEnd | kDetachedStart));
    NotifyConnectors();
}

void CLink::DetachSide(bool startSide)
{
    if (startSide && m_pStart)
        m_pStart->RemoveLink(this);
    if (!startSide && m_pEnd)
        m_pEnd->RemoveLink(this);
    // The link leaves the container although the other connector still lists it.
    LeaveContainer();
    m_flags |= startSide ? kDetachedStart : kDetachedEnd;
    NotifyConnectors();
}

void CLink::ReattachSide(bool startSide)
{
    if (startSide && m_pStart)
        m_pStart->InsertLink(this);
    if (!startSide && m_pEnd)
        m_pEnd->InsertLink(this);
    // The flags tell whether the link is still outside the container. After both sides were
    // detached, the first ReattachSide joins the container and clears both flags, so the second
    // does not hand over ownership again.
    if (m_flags & (kDetachedEnd | kDetachedStart))
        JoinContainer();
    m_flags &= static_cast<std::uint8_t>(~(kDetachedEnd | kDetachedStart));
    NotifyConnectors();
}

void CLink::DetachFromStart()
{
    DetachSide(true);
}

void CLink::DetachFromEnd()
{
    DetachSide(false);
}

void CLink::ReattachStart()
{
    ReattachSide(true);
}

void CLink::ReattachEnd()
{
    ReattachSide(false);
}

// ---- Loop state and guards ----

void CLink::SetLoopFlag(bool on)
{
    const bool was = (m_flags & kLoopWarning) != 0;
    if (on)
        m_flags |= kLoopWarning;
    else
        m_flags &= static_cast<std::uint8_t>(~kLoopWarning);
    // A repaint is requested only when the flag really changed and the synth's current module is
    // the one holding this link.
    if (was == on || !m_pParentInstCustom)
        return;
    CSynth* synth = m_pParentInstCustom->GetSynth();
    if (synth && synth->m_pCurrentModule == m_pParentInstCustom)
        synth->m_repaintRequest = 1;
}

CLinkPointList& CLink::EnsurePoints()
{
    if (!m_pPoints)
        m_pPoints = std::make_unique<CLinkPointList>();
    return *m_pPoints;
}

// Lets a call through unless the same wave has crossed this link too often. The first call of a
// wave passes with repeats at 0, and later ones pass until repeats exceeds kMaxRepeats, which
// makes kMaxRepeats + 2 passes in all. The loop flag goes up once repeats reaches
// kLoopWarningRepeats and is cleared by the next new wave.
bool CLink::PassGuard(int wave, int& lastWave, std::int16_t& repeats)
{
    if (wave != lastWave) {
        if (m_flags & kLoopWarning)
            SetLoopFlag(false);
        lastWave = wave;
        repeats = 0;
        return true;
    }
    if (repeats >= kLoopWarningRepeats)
        SetLoopFlag(true);
    if (repeats > kMaxRepeats)
        return false;
    ++repeats;
    return true;
}

void CLink::L2R_TriggerId(int wave)
{
    if (!m_pEnd || !PassGuard(wave, m_lastL2RId, m_triggerRepeats))
        return;
    // Has to live until the push below returns, so that nested pushes are counted. If Entered() is
    // false the push ends here.
    const CPushNesting nesting;
    if (nesting.Entered())
        m_pEnd->L2R_TriggerId(wave);
}

bool CLink::R2L_GetBoolean(int wave)
{
    // Boolean and string pulls share one wave number and counter, so their repeats in a wave add
    // up. A refused pull answers false.
    if (!m_pStart || !PassGuard(wave, m_lastR2LId, m_requestRepeats))
        return false;
    return m_pStart->GetBoolean(wave);
}

std::string CLink::R2L_GetString(int wave)
{
    if (!m_pStart || !PassGuard(wave, m_lastR2LId, m_requestRepeats))
        return {};
    return m_pStart->GetString(wave, nullptr);
}

void CLink::L2R_GetCompileInsts(int wave, ComponentList* list)
{
    if (!m_pEnd || wave == m_lastL2RId)
        return;
    m_lastL2RId = wave;
    m_pEnd->L2R_GetCompileInsts(wave, list);
}

void CLink::R2L_GetCompileInsts(int wave, ComponentList* list)
{
    // Uses the same wave number as L2R_GetCompileInsts, so a collection that walks both ways
    // crosses this link once per wave. No repeats are allowed, unlike in PassGuard.
    if (!m_pStart || wave == m_lastL2RId)
        return;
    m_lastL2RId = wave;
    m_pStart->R2L_GetCompileInsts(wave, list);
}

// ---- Mouse capture ----

void CLink::R2L_SetCapture(int wave)
{
    m_flags |= kMouseCapture;
    if (m_pStart)
        m_pStart->R2L_SetCapture(wave, this);
}

void CLink::R2L_ReleaseCapture(int wave)
{
    m_flags &= static_cast<std::uint8_t>(~kMouseCapture);
    if (m_pStart)
        m_pStart->R2L_ReleaseCapture(wave);
}

void CLink::L2R_MouseMessage(int wave, MouseMessage* message)
{
    const bool captured = (m_flags & kMouseCapture) != 0;
    const int type = message->m_type;
    // Captured moves and releases go only through links that hold the capture.
    if ((type == MouseMessage::kLeftUpCaptured || type == MouseMessage::kMoveCaptured) && !captured)
        return;
    // A new left press ends a capture still held, but the press itself is delivered.
    if (captured && type == MouseMessage::kLeftDown)
        m_flags &= static_cast<std::uint8_t>(~kMouseCapture);
    if (m_pEnd)
        m_pEnd->L2R_MouseMessage(wave, message);
}

// ---- Link record ----

void CLink::SaveBin(CArchive& ar) const
{
    const int count = m_pPoints ? m_pPoints->GetCount() : 0;
    // The count comes first so that LoadBin knows how many pairs follow: two bends take 1 + 4
    // bytes.
    ar << static_cast<std::uint8_t>(count);
    for (int i = 0; i < count; ++i)
        ar << static_cast<std::uint8_t>(m_pPoints->GetX(i)) << static_cast<std::uint8_t>(m_pPoints->GetY(i));
    CInstCustom* startOwner = m_pStart ? m_pStart->GetOwner() : nullptr;
    CInstCustom* endOwner = m_pEnd ? m_pEnd->GetOwner() : nullptr;
    // An end without an owner is written as -1.
    ar << static_cast<std::int16_t>(startOwner ? startOwner->m_index : -1)
       << static_cast<std::uint8_t>(m_pStart ? m_pStart->m_index : 0)
       << static_cast<std::int16_t>(endOwner ? endOwner->m_index : -1)
       << static_cast<std::uint8_t>(m_pEnd ? m_pEnd->m_index : 0) << m_startPos << m_endPos;
}

void CLink::LoadBin(CArchive& ar, int version)
{
    const int parentVersion = m_pParentInstCustom ? m_pParentInstCustom->m_formatVersion : GetFileVersion();
    if (version > 1 || parentVersion >= 3) {
        const int count = ar.ReadByte();
        for (int i = 0; i < count; ++i) {
            const std::uint8_t x = ar.ReadByte();
            const std::uint8_t y = ar.ReadByte();
            // In plugin mode the points are read but not kept; reading them still moves the
            // archive on to the connector fields.
            if (!PluginMode)
                EnsurePoints().Append(x, y);
        }
    } else {
        // Consumes the word that older records have in place of the points, so that the fields
        // below line up.
        ar.ReadWord();
    }
    std::int16_t startArrayPosition = 0, endArrayPosition = 0;
    std::uint8_t startIndex = 0, endIndex = 0;
    ar >> startArrayPosition >> startIndex >> endArrayPosition >> endIndex;
    const bool savedPositions = version >= 62;
    // The whole record is read before the first early return, so a link that cannot be resolved
    // does not shift the records after it.
    if (savedPositions)
        ar >> m_startPos >> m_endPos;

    SchematicContainer* container = m_pParentInstCustom ? m_pParentInstCustom->GetContainer() : nullptr;
    CInstCustom* start = container ? container->GetComponentOrNull(startArrayPosition) : nullptr;
    CInstCustom* end = container ? container->GetComponentOrNull(endArrayPosition) : nullptr;
    if (!start)
        ShowMessage(FormatC("CLink::LoadBin> pStart==NULL startArrayPosition=%d", startArrayPosition));
    if (!end) {
        const std::string startCaption = start ? start->m_caption : std::string();
        ShowMessage(FormatC("CLink::LoadBin> pEnd==NULL startCaption=%s endArrayPosition=%d", startCaption.c_str(),
                            endArrayPosition));
    }
    if (!start || !end)
        return;

    // Both indexes are checked before either AddLink, so no connector lists a link with only one
    // end resolved.
    if (endIndex >= end->GetInputCount())
        return;
    m_pEnd = end->m_inputs[endIndex].get();
    if (startIndex >= start->GetOutputCount())
        return;
    m_pStart = start->m_outputs[startIndex].get();
    m_pStart->AddLink(this, false, savedPositions);
    m_pEnd->AddLink(this, false, savedPositions);
}

} // namespace korvane
