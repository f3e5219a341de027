/*
 * Keeps one input's links in order, combines their answers to pulls, and tells the owner when the
 * links change. Order is meaningful, because strings join in it and single-answer pulls read link
 * 0. The list and the end position stored in each link therefore have to agree, which the
 * LinkOrder helpers and the renumbering in MoveLink look after. After editing, LinksChanged passes
 * the news on; the editing methods do not call it themselves.
 */
#include "model/connectors/InputConnector.h"

#include "model/CInstCustom.h"
#include "model/links/CLink.h"
#include "model/links/LinkOrder.h"
#include "model/connectors/OutputConnector.h"
#include "model/WindowAreaSearch.h"
#include "platform/IntegerMaths.h"
#include "registry/ConnectionTypeRecord.h"

#include <algorithm>

namespace korvane {

InputConnector::InputConnector(CInstCustom* owner, int x, int y)
    : m_pOwner(owner), m_x(static_cast<std::int16_t>(x)), m_y(static_cast<std::int16_t>(y))
{
}

InputConnector::~InputConnector()
{
    DeleteLinks();
}

void InputConnector::DeleteLinks()
{
    // The links are copied and the list emptied first, so a link that takes itself out of this
    // input during removal cannot upset the walk.
    const std::vector<CLink*> links = m_links.Items();
    m_links.RemoveAll();
    for (CLink* link : links)
        link->RemoveEverywhere();
}

// ---- Identity ----

int InputConnector::SetType(int kind)
{
    m_pType = GetInputPrototype(kind);
    return kind;
}

int InputConnector::GetType() const
{
    return m_pType ? m_pType->GetKind() : 0;
}

bool InputConnector::GetLinkStyle(int& alpha, int& red, int& green, int& blue) const
{
    return GetGlyphLinkStyle(m_pType, alpha, red, green, blue);
}

std::string InputConnector::GetBusName() const
{
    return ConnectorBusName(m_name, m_pType);
}

int InputConnector::GetSourceType(int /*wave*/) const
{
    if (m_links.IsEmpty())
        return 0;
    return m_links[0]->GetSourceType();
}

int InputConnector::GetGridX() const
{
    // Without an owner the offset itself serves as the grid position. GridX and GridY skip this
    // test and need an owner.
    return m_pOwner ? GridX() : m_x;
}

int InputConnector::GetGridY() const
{
    return m_pOwner ? GridY() : m_y;
}

int InputConnector::GridX() const
{
    return m_pOwner->GetX() + m_x;
}

int InputConnector::GridY() const
{
    return m_pOwner->GetY() + m_y;
}

// ---- Link list ----

// End positions are bytes: links beyond the 256th share positions with earlier ones.
using InputLinkOrder = LinkOrder<&CLink::m_endPos>;

int InputConnector::AddLink(CLink* link, bool renumber, bool useSavedPositions)
{
    return InputLinkOrder::Add(m_links, link, renumber, useSavedPositions);
}

void InputConnector::RemoveLink(CLink* link)
{
    InputLinkOrder::Remove(m_links, link);
}

void InputConnector::InsertLink(CLink* link)
{
    InputLinkOrder::Insert(m_links, link);
}

bool InputConnector::MoveLink(int from, int to)
{
    const int count = m_links.GetSize();
    // Checked before anything is touched, so a refused move leaves the order as it was.
    const auto valid = [count](int position) { return position == -1 || (position >= 0 && position < count); };
    if (count == 0 || !valid(from) || !valid(to))
        return false;
    if (from == -1)
        from = count - 1;
    // Only from has had its -1 resolved. Moving the last link to -1 passes this test, is taken out
    // and appended again, and ends where it began.
    if (from == to)
        return true;
    CLink* link = m_links[from];
    m_links.RemoveAt(from);
    // The list is one shorter now, so to counts in the shortened list. With A B C, moving 0 to 2
    // leaves B C, size 2, and A is appended: B C A.
    if (to == -1 || to == m_links.GetSize())
        m_links.Add(link);
    else
        m_links.InsertAt(to, link);
    // Only the list has changed so far; the links still carry the end positions of the old order.
    InputLinkOrder::Renumber(m_links);
    return true;
}

void InputConnector::SortLinks()
{
    InputLinkOrder::Sort(m_links);
}

void InputConnector::DetachLinks()
{
    // Leaving the start connector keeps the link in this list, so a plain walk visits every link once.
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links[i]->DetachFromStart();
}

void InputConnector::AttachLinks()
{
    // Last detached, first back (see CInstCustom::AttachLinks).
    for (int i = m_links.GetSize() - 1; i >= 0; --i)
        m_links[i]->ReattachStart();
}

void InputConnector::LinksChanged()
{
    // An owner that is not in a synth gets no notice at all.
    if (!m_pOwner || !m_pOwner->GetSynth())
        return;
    // The trigger is skipped when the last link has gone. Each push below draws its own id, so the
    // notices travel as separate waves and not as repeats of one.
    if (m_pOwner->TriggerOnLink(m_index) && !m_links.IsEmpty())
        m_pOwner->L2R_TriggerId(m_pOwner->NewUniqueId(), m_index);
    m_pOwner->InputLinksChanged(m_index);
    m_pOwner->L2R_ReLink(m_pOwner->NewUniqueId(), m_index);
    m_pOwner->L2R_RelinkInLinksChanged(m_pOwner->NewUniqueId(), m_index);
}

// ---- Pulls that combine all links ----

float InputConnector::R2L_GetFloat(int wave)
{
    // An input without links reads as 0.
    float sum = 0.0f;
    for (int i = 0; i < m_links.GetSize(); ++i)
        sum += m_links[i]->R2L_GetFloat(wave);
    return sum;
}

int InputConnector::R2L_GetInt(int wave)
{
    // Converts once, after summing: two links giving 0.5 each count as 1.0. Large integers pass
    // through single precision, so above 2^24 the low digits can be lost.
    return SaturatingInt(R2L_GetFloat(wave));
}

bool InputConnector::R2L_GetBoolean(int wave)
{
    for (int i = 0; i < m_links.GetSize(); ++i) {
        // The first true ends the loop, so later links are not asked in that case.
        if (m_links[i]->R2L_GetBoolean(wave))
            return true;
    }
    return false;
}

std::string InputConnector::R2L_GetString(int wave)
{
    std::string text;
    for (int i = 0; i < m_links.GetSize(); ++i)
        text += m_links[i]->R2L_GetString(wave);
    return text;
}

int InputConnector::R2L_GetCodeSize(int wave, int stage)
{
    int size = 0;
    for (int i = 0; i < m_links.GetSize(); ++i)
        size += m_links[i]->R2L_GetCodeSize(wave, stage);
    return size;
}

// ---- Requests over every link ----

bool InputConnector::R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height)
{
    // With no links the answer is false and the four values stay as the caller set them.
    return AskWindowArea(Links(), wave, x, y, width, height);
}

void InputConnector::R2L_GetCompileInsts(int wave, ComponentList* list)
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links[i]->R2L_GetCompileInsts(wave, list);
}

// ---- Pushes with their own rule ----

int InputConnector::L2R_GetLinkedType(int wave)
{
    const int kind = GetType();
    if (kind != 0 && kind != kKindTemplate)
        return kind;
    return m_pOwner ? m_pOwner->L2R_GetLinkedType(wave, m_index) : 0;
}

void InputConnector::L2R_GetCompileInsts(int wave, ComponentList* list)
{
    const int kind = GetType();
    if (!m_pOwner || !m_pType)
        return;
    // Template and kindless inputs stop here, although they take part in the stream compile path.
    if (kind != kKindPoly && kind != kKindMono && kind != kKindMono4 && kind != kKindStream)
        return;
    // The owner and the sources get the same wave and list, so one request spreads both ways from
    // this input.
    m_pOwner->L2R_GetCompileInsts(wave, list, m_index);
    R2L_GetCompileInsts(wave, list);
}

void InputConnector::Draw(graphics::Graphics* graphics, float zoom, float x, float y) const
{
    if (m_pType)
        m_pType->Draw(*graphics, zoom, x + m_x, y + m_y);
}

void InputConnector::DrawShadow(graphics::Graphics* graphics, float zoom, float x, float y) const
{
    // Only the owner position is rounded, before the offset is added: x = 10.6 with offset 3 gives
    // 14, while Draw would use 13.6.
    if (m_pType)
        m_pType->DrawShadow(*graphics, zoom, m_x + static_cast<int>(x + 0.5f), m_y + static_cast<int>(y + 0.5f));
}

} // namespace korvane
