// The container record of the binary schematic stream: u8 component count, one entry per component (its i16 type
// id, -1 for a placeholder left out of an export, then the component's own record), the link count (i16 from format
// version 78 on, u8 before) and the link records. Records carry no length, so they can only be read in step.
#include "model/SchematicContainer.h"

#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/links/CLink.h"
#include "model/persistence/ProgressCounter.h"
#include "platform/CLocaleText.h"
#include "platform/CountText.h"
#include "platform/MessageBox.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr std::int16_t kPlaceholderId = -1;
// The link count the record can hold: it is read as a signed word (the component count is one byte).
constexpr int kMaxLinks = 32767;
// Format version from which the link count is a word.
constexpr int kWordLinkCountVersion = 78;
// The smallest records in the stream: a component entry is at least its type id; a link record at least its
// point count and both ends (and both list positions from version 62 on).
constexpr std::uint64_t kMinComponentEntryBytes = 2;
constexpr std::uint64_t kMinLinkBytes = 7;
constexpr std::uint64_t kMinLinkBytesWithPositions = 9;
constexpr int kLinkPositionsVersion = 62;
// No schematic nests modules this deep; a stream that does is damaged, and following it would exhaust the stack.
constexpr int kMaxModuleNesting = 1000;

thread_local int t_loadNesting = 0;

class NestingLevel {
public:
    NestingLevel()
    {
        if (++t_loadNesting > kMaxModuleNesting) {
            --t_loadNesting;
            CArchive::ThrowFormatError(FormatC("Schematic Load: modules nested deeper than %d", kMaxModuleNesting));
        }
    }
    ~NestingLevel() { --t_loadNesting; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

bool IsLeftOutOfExport(CInstCustom& component)
{
    return component.IsModule() && (static_cast<CInstModule&>(component).m_flags & CInstModule::kExcludedFromExport);
}

// Refuses a count the record cannot hold, before anything of the container is written.
void CheckCount(int count, int limit, const char* what, const std::string& caption)
{
    if (count <= limit)
        return;
    const std::string text = FormatC("Schematic Save: the module \"%s\" holds %d %s; a module can hold at most %d",
                                     caption.c_str(), count, what, limit);
    ShowMessage(text);
    CArchive::ThrowFormatError(text);
}

} // namespace

void SchematicContainer::SaveBin(CArchive& ar)
{
    CSynth* synth = m_pOwner ? m_pOwner->GetSynth() : nullptr;
    const bool exportMode = synth && synth->m_exportMode;
    bool leftOut = false;
    if (exportMode) {
        for (auto& component : m_components)
            leftOut = leftOut || IsLeftOutOfExport(*component);
    }
    const auto written = [leftOut](const CLink& link) { return !leftOut || !link.TouchesExcludedComponent(); };
    const int linkCount = static_cast<int>(std::count_if(m_links.begin(), m_links.end(),
                                                         [&](const auto& link) { return written(*link); }));
    const std::string caption = m_pOwner ? m_pOwner->m_caption : std::string();
    CheckCount(m_components.GetSize(), kMaxComponents, "components", caption);
    CheckCount(linkCount, kMaxLinks, "links", caption);

    ar << static_cast<std::uint8_t>(m_components.GetSize());
    for (auto& component : m_components) {
        if (exportMode && IsLeftOutOfExport(*component))
            ar << kPlaceholderId;
        else
            component->SaveBin(ar);
    }
    ar << static_cast<std::int16_t>(linkCount);
    for (auto& link : m_links) {
        if (written(*link))
            link->SaveBin(ar);
    }
}

void SchematicContainer::LoadBin(CArchive& ar, int version)
{
    try {
        LoadRecords(ar, version);
    } catch (...) {
        // The stream lost step or ended: nothing half-read stays behind.
        if (m_pOwner)
            m_pOwner->ClearContents();
        else
            DeleteAll();
        throw;
    }
}

void SchematicContainer::LoadRecords(CArchive& ar, int version)
{
    NestingLevel level;
    std::vector<int> placeholders;
    if (!LoadComponents(ar, version, placeholders)) {
        // Cancelled: the caller abandons the schematic.
        if (m_pOwner)
            m_pOwner->ClearContents();
        return;
    }
    LoadLinks(ar, version);
    if (placeholders.empty())
        return;
    for (auto it = placeholders.rbegin(); it != placeholders.rend(); ++it)
        m_components.RemoveAt(*it);
    Renumber();
}

bool SchematicContainer::LoadComponents(CArchive& ar, int version, std::vector<int>& placeholders)
{
    const int count = ar.ReadByte();
    if (static_cast<std::uint64_t>(count) * kMinComponentEntryBytes > ar.Remaining())
        CArchive::ThrowFormatError("Schematic Load: " + CountText(count, "component") +
                                   " announced, the stream ends before");
    m_components.SetSize(count);
    CSynth* synth = m_pOwner ? m_pOwner->GetSynth() : nullptr;
    for (int i = 0; i < count; ++i) {
        const std::int16_t typeId = static_cast<std::int16_t>(ar.ReadWord());
        if (typeId == kPlaceholderId) {
            placeholders.push_back(i);
            continue;
        }
        std::unique_ptr<CInstCustom> component(m_pOwner ? m_pOwner->ComponentFactory(synth, m_pOwner, typeId, 0, 0)
                                                        : nullptr);
        if (!component) {
            // The record that follows has no length and cannot be skipped: the whole load is abandoned.
            const std::string text = "Schematic Load: Type not found";
            ShowMessage(text);
            CArchive::ThrowFormatError(text + FormatC(" (type id %d)", typeId));
        }
        component->LoadBin(ar, version);
        if (IsProgressCancelled(synth))
            return false;
        component->m_index = static_cast<std::int16_t>(i);
        m_components[i] = std::move(component);
    }
    return true;
}

void SchematicContainer::LoadLinks(CArchive& ar, int version)
{
    const int count = version < kWordLinkCountVersion ? ar.ReadByte() : static_cast<std::int16_t>(ar.ReadWord());
    const std::uint64_t minBytes = version >= kLinkPositionsVersion ? kMinLinkBytesWithPositions : kMinLinkBytes;
    if (count < 0 || static_cast<std::uint64_t>(count) * minBytes > ar.Remaining())
        CArchive::ThrowFormatError("Schematic Load: " + CountText(count, "link") +
                                   " announced, the stream ends before");
    for (int i = 0; i < count; ++i) {
        auto link = std::make_unique<CLink>(m_pOwner);
        link->LoadBin(ar, version);
        // A link whose ends do not both resolve is dropped; the next record fills its slot.
        if (link->GetStart() && link->GetEnd())
            m_links.Add(std::move(link));
    }
}

} // namespace korvane
