/*
 * Converts what the owning component delivers into the type a consumer asks for, and carries the
 * owner's pushes out over the links. Links are held twice: edits change m_links, while pushes walk
 * a published copy that is replaced as a whole. An edit therefore has to end with PublishLinks, or
 * later pushes would still follow the old list. Pulls switch on this output's own kind and pass
 * its index to the owner, so m_index must match the pin's place there. Without an owner, the
 * conversions give zero, false or empty text.
 */
#include "model/connectors/OutputConnector.h"
#include "model/connectors/OutputValueSlot.h"

#include "runtime/CFloatBuffer.h"
#include "engine/CSynth.h"
#include "drawing/MouseMessage.h"
#include "model/CInstCustom.h"
#include "model/links/CLink.h"
#include "assembler/CCode.h"
#include "model/links/LinkOrder.h"
#include "platform/CLocaleText.h"
#include "platform/IntegerMaths.h"
#include "registry/ConnectionTypeRecord.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace korvane {

// The offsets are narrowed to one byte, so they must lie between 0 and 255; 256 would become 0.
// The kind is not used here: GetType answers 0 until a record is set.
OutputConnector::OutputConnector(CInstCustom* owner, int x, int y, int /*kind*/)
    : m_pOwner(owner), m_x(static_cast<std::uint8_t>(x)), m_y(static_cast<std::uint8_t>(y))
{
}

OutputConnector::~OutputConnector()
{
    // Both steps run in the destructor body, while the link list, the published copy and the value
    // slot still exist.
    DeleteLinks();
    LeaveSoundProcesses();
}

void OutputConnector::DeleteLinks()
{
    // The links are walked from a local copy because each one is deleted on the way. The list is
    // emptied and published before that, so a push that starts meanwhile finds no links instead of
    // one about to go.
    const std::vector<CLink*> links = m_links.Items();
    m_links.RemoveAll();
    PublishLinks();
    for (CLink* link : links)
        link->RemoveFromStartSide();
}

// ---- Identity ----

void OutputConnector::SetType(int kind)
{
    m_pType = GetOutputPrototype(kind);
}

int OutputConnector::GetType() const
{
    return m_pType ? m_pType->GetKind() : 0;
}

std::string OutputConnector::GetBusName() const
{
    return ConnectorBusName(m_name, m_pType);
}

int OutputConnector::GetGridX() const
{
    // Without an owner there is no origin to add the pin offset to, and 1 is returned in its
    // place.
    return m_pOwner ? GridX() : 1;
}

int OutputConnector::GetGridY() const
{
    return m_pOwner ? GridY() : 1;
}

int OutputConnector::GridX() const
{
    // Needs an owner; GetGridX is the form that checks for one. An owner at 10 with a pin offset
    // of 3 gives 13.
    return m_pOwner->GetX() + m_x;
}

int OutputConnector::GridY() const
{
    return m_pOwner->GetY() + m_y;
}

bool OutputConnector::GetLinkStyle(int& alpha, int& red, int& green, int& blue) const
{
    return GetGlyphLinkStyle(m_pType, alpha, red, green, blue);
}

bool OutputConnector::IsAudioKind() const
{
    const int kind = GetType();
    return kind == kKindPoly || kind == kKindMono || kind == kKindMono4 || kind == kKindStream;
}

// ---- Link list ----

using OutputLinkOrder = LinkOrder<&CLink::m_startPos>;

void OutputConnector::PublishLinks()
{
    // Copies the list as it stands now, so the call belongs after the last change to the order. A
    // push already under way goes on with the vector it loaded.
    m_pushLinks.store(std::make_shared<const std::vector<CLink*>>(m_links.Items()));
}

void OutputConnector::AddLink(CLink* link, bool renumber, bool useSavedPositions)
{
    OutputLinkOrder::Add(m_links, link, renumber, useSavedPositions);
    PublishLinks();
}

void OutputConnector::SortLinks()
{
    OutputLinkOrder::Sort(m_links);
    PublishLinks();
}

void OutputConnector::InsertLink(CLink* link)
{
    OutputLinkOrder::Insert(m_links, link);
    PublishLinks();
}

void OutputConnector::RemoveLink(CLink* link)
{
    OutputLinkOrder::Remove(m_links, link);
    PublishLinks();
}

void OutputConnector::DetachLinks()
{
    // Leaving the end connector keeps the link in this list, so a plain walk visits every link once.
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links[i]->DetachFromEnd();
}

void OutputConnector::AttachLinks()
{
    // Last detached, first back (see CInstCustom::AttachLinks).
    for (int i = m_links.GetSize() - 1; i >= 0; --i)
        m_links[i]->ReattachEnd();
}

void OutputConnector::OutputLinksChanged()
{
    if (m_pOwner)
        m_pOwner->OutputLinksChanged(m_index);
}

// ---- Typed value conversions ----

namespace {
bool IsTrueText(std::string text)
{
    // The lambda takes an unsigned char because toupper is undefined for negative values, which a
    // plain char above 127 can have. Only case is ignored: "yes" is true, while " yes" with a
    // blank and "1" are false.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text == "TRUE" || text == "YES" || text == "T" || text == "Y" || text == "ON";
}

// One "%f\r\n" line per value.
template <typename Values>
std::string LinesOf(const Values& values)
{
    // The values 1 and 2.5 give "1.000000\r\n2.500000\r\n"; the last line ends in a break too, and
    // no values give empty text.
    std::string text;
    for (float value : values)
        text += FormatC("%f\r\n", static_cast<double>(value));
    return text;
}

// Counts are unsigned: as floats they are never negative.
float CountAsFloat(std::size_t count)
{
    return static_cast<float>(static_cast<std::uint32_t>(count));
}
} // namespace

float OutputConnector::GetFloat(int wave)
{
    if (!m_pOwner)
        return 0.0f;
    const int connector = Connector();
    // Graphs and arrays answer with their element count, not with a value from them, and a null
    // one counts as 0. Kinds without a case, Float among them, are asked for a float directly.
    switch (GetType()) {
    case kKindString:
        return static_cast<float>(AtofC(m_pOwner->R2L_GetString(wave, connector, nullptr)));
    case kKindInt:
        return static_cast<float>(m_pOwner->R2L_GetInt(wave, connector));
    case kKindTrigger:
        return 0.0f;
    case kKindGraph: {
        const CFloatBuffer* graph = m_pOwner->R2L_GetGraph(wave, connector);
        return graph ? CountAsFloat(static_cast<std::uint32_t>(graph->GetCount())) : 0.0f;
    }
    case kKindBoolean:
        return m_pOwner->R2L_GetBoolean(wave, connector) ? 1.0f : 0.0f;
    case kKindFloatArray: {
        const FloatArrayValue* array = m_pOwner->R2L_GetFloatArray(wave, connector);
        return array ? CountAsFloat(array->size()) : 0.0f;
    }
    case kKindStringArray: {
        const StringArrayValue* array = m_pOwner->R2L_GetStringArray(wave, connector);
        return array ? CountAsFloat(array->size()) : 0.0f;
    }
    default:
        return m_pOwner->R2L_GetFloat(wave, connector);
    }
}

int OutputConnector::GetInt(int wave)
{
    if (!m_pOwner)
        return 0;
    const int connector = Connector();
    switch (GetType()) {
    case kKindString:
        return AtoiC(m_pOwner->R2L_GetString(wave, connector, nullptr));
    case kKindFloat: {
        // Values a hair below a whole number round up to it: 2.999995 gives 3, -2.999995 gives -3.
        const double v = m_pOwner->R2L_GetFloat(wave, connector);
        // The offset takes the sign of the value, so both sides move away from zero; adding it to
        // negative values as well would pull them toward zero.
        return SaturatingInt(v < 0 ? v - 0.00001 : v + 0.00001);
    }
    case kKindTrigger:
        return 0;
    case kKindGraph: {
        const CFloatBuffer* graph = m_pOwner->R2L_GetGraph(wave, connector);
        return graph ? graph->GetCount() : 0;
    }
    case kKindBoolean:
        return m_pOwner->R2L_GetBoolean(wave, connector) ? 1 : 0;
    case kKindFloatArray: {
        const FloatArrayValue* array = m_pOwner->R2L_GetFloatArray(wave, connector);
        return array ? static_cast<int>(array->size()) : 0;
    }
    case kKindStringArray: {
        const StringArrayValue* array = m_pOwner->R2L_GetStringArray(wave, connector);
        return array ? static_cast<int>(array->size()) : 0;
    }
    default:
        return m_pOwner->R2L_GetInt(wave, connector);
    }
}

bool OutputConnector::GetBoolean(int wave)
{
    if (!m_pOwner)
        return false;
    const int connector = Connector();
    // Graphs and arrays have no case here, so unlike in GetInt their count plays no part: the
    // owner is asked for a boolean.
    switch (GetType()) {
    case kKindString:
        return IsTrueText(m_pOwner->R2L_GetString(wave, connector, nullptr));
    case kKindFloat:
        // Not-a-number compares unequal to 0.0 and counts as true.
        return m_pOwner->R2L_GetFloat(wave, connector) != 0.0f;
    case kKindInt:
        return m_pOwner->R2L_GetInt(wave, connector) != 0;
    case kKindTrigger:
        return false;
    default:
        return m_pOwner->R2L_GetBoolean(wave, connector);
    }
}

std::string OutputConnector::GetString(int wave, void* context)
{
    if (!m_pOwner)
        return {};
    const int connector = Connector();
    switch (GetType()) {
    case kKindFloat:
        // "%g" keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 1234567
        // gives "1.23457e+06". Reading the text back may therefore not restore the same float.
        return FormatC("%g", static_cast<double>(m_pOwner->R2L_GetFloat(wave, connector)));
    case kKindInt:
        return FormatC("%d", m_pOwner->R2L_GetInt(wave, connector));
    case kKindTrigger:
        return {};
    case kKindGraph: {
        const CFloatBuffer* graph = m_pOwner->R2L_GetGraph(wave, connector);
        // A graph can exist without data; both cases end here, before the pointer arithmetic
        // below.
        if (!graph || !graph->GetData())
            return {};
        return LinesOf(std::vector<float>(graph->GetData(), graph->GetData() + graph->GetCount()));
    }
    case kKindCode: {
        const CCode* code = m_pOwner->R2L_GetCode(wave, connector);
        return code ? code->GetListing() : std::string();
    }
    case kKindBoolean:
        // IsTrueText ignores case, so "True" reads back as true and "False" as false.
        return m_pOwner->R2L_GetBoolean(wave, connector) ? "True" : "False";
    case kKindFloatArray: {
        const FloatArrayValue* array = m_pOwner->R2L_GetFloatArray(wave, connector);
        return array ? LinesOf(*array) : std::string();
    }
    default:
        // The context reaches the owner only on this path; the cases above answer without it.
        return m_pOwner->R2L_GetString(wave, connector, context);
    }
}

// ---- Pushes with their own rule ----

void OutputConnector::L2R_TriggerId(int wave)
{
    // Null without an owner; the links are still triggered, but the depth counter and the bindings
    // stay untouched.
    CSynth* synth = m_pOwner ? m_pOwner->GetSynth() : nullptr;
    const LinkOrderCopy links = PushLinks();
    // Decided once from the held copy, so the raise and the lowering of the counter stay paired
    // even if links are added or removed during the push. An output with three links that triggers
    // one with two brings the depth to 2.
    const bool fansOut = links->size() > 1;
    if (fansOut && synth)
        ++synth->m_fanOutDepth;
    for (CLink* link : links)
        link->L2R_TriggerId(wave);
    // The counter is tested again because the links have run in between; it is not taken below
    // zero.
    if (fansOut && synth && synth->m_fanOutDepth > 0)
        --synth->m_fanOutDepth;
    // Compiled code that reads this value sees the new one at once.
    if (synth && !synth->m_valueWriteHold && IsValueKind() && m_pValueSlot && !m_pValueSlot->m_bindings.empty())
        WriteBindings(GetFloat(wave));
}

void OutputConnector::L2R_MouseMessage(int wave, MouseMessage* message)
{
    // One held copy supplies both rbegin and rend. Two separate PushLinks calls could return
    // different vectors, and the walk would never meet its end.
    const LinkOrderCopy links = PushLinks();
    for (auto link = links->rbegin(); link != links->rend(); ++link) {
        (*link)->L2R_MouseMessage(wave, message);
        if (message->m_stop)
            break;
    }
}

int OutputConnector::L2R_GetLinkedType(int wave)
{
    for (CLink* link : PushLinks()) {
        const int kind = link->L2R_GetLinkedType(wave);
        // A Template answer does not end the search: 0, Template, Float gives Float, and Template
        // alone gives 0.
        if (kind != 0 && kind != kKindTemplate)
            return kind;
    }
    return 0;
}

bool OutputConnector::L2R_HitTest(bool operate, int wave, float x, float y)
{
    for (CLink* link : PushLinks()) {
        // The first hit ends the walk, so links after it are not asked.
        if (link->L2R_HitTest(operate, wave, x, y))
            return true;
    }
    return false;
}

int OutputConnector::L2R_GetMouseCursor(int wave, float x, float y)
{
    for (CLink* link : PushLinks()) {
        const int cursor = link->L2R_GetMouseCursor(wave, x, y);
        if (cursor != -1)
            return cursor;
    }
    return -1;
}

bool OutputConnector::L2R_AmIRunning(int wave)
{
    // In the loop the link's call stands left of the ||. With the operands swapped, the first true
    // would keep the remaining links from being asked.
    bool running = false;
    for (CLink* link : PushLinks())
        running = link->L2R_AmIRunning(wave) || running;
    return running;
}

CParserRule* OutputConnector::L2R_GetRule(int wave)
{
    const LinkOrderCopy links = PushLinks();
    return links->empty() ? nullptr : links->front()->L2R_GetRule(wave);
}

void OutputConnector::R2L_SetInOutType(int wave, int kind)
{
    if (m_pOwner && !m_links.IsEmpty())
        m_pOwner->R2L_SetInOutType(wave, kind, Connector());
}

void OutputConnector::R2L_GetCompileInsts(int wave, ComponentList* list)
{
    // The test covers the owner's part; L2R_GetCompileInsts repeats it because it is also an entry
    // of its own.
    if (!m_pOwner || !m_pType || !IsAudioKind())
        return;
    m_pOwner->R2L_GetCompileInsts(wave, list, Connector());
    L2R_GetCompileInsts(wave, list);
}

void OutputConnector::L2R_GetCompileInsts(int wave, ComponentList* list)
{
    if (!IsAudioKind())
        return;
    for (CLink* link : PushLinks())
        link->L2R_GetCompileInsts(wave, list);
}

void OutputConnector::L2R_RelinkInLinksChanged(int wave)
{
    if (!IsAudioKind())
        return;
    for (CLink* link : PushLinks())
        link->L2R_RelinkInLinksChanged(wave);
}


void OutputConnector::Draw(graphics::Graphics* graphics, float zoom, float x, float y) const
{
    if (m_pType)
        m_pType->Draw(*graphics, zoom, x + m_x, y + m_y);
}

void OutputConnector::DrawShadow(graphics::Graphics* graphics, float zoom, float x, float y) const
{
    // Adding 0.5 before the cut rounds the owner position alone: x 10.6 with pin offset 2 gives 11
    // + 2 = 13, where Draw uses 12.6.
    if (m_pType)
        m_pType->DrawShadow(*graphics, zoom, m_x + static_cast<int>(x + 0.5f), m_y + static_cast<int>(y + 0.5f));
}

} // namespace korvane
