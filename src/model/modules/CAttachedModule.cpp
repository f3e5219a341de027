#include "model/modules/CAttachedModule.h"

#include "model/modules/CInstModule.h"
#include "platform/Archive.h"

namespace korvane {

namespace {

constexpr std::int16_t kTriggerButtonTypeId = 17;

// A count read from the stream: a format error when negative or when count entries of entryBytes bytes each
// would run past the end of the stream.
int CheckedCount(CArchive& ar, std::int32_t count, std::uint64_t entryBytes, const char* what)
{
    if (count < 0 || static_cast<std::uint64_t>(count) * entryBytes > ar.Remaining())
        CArchive::ThrowFormatError(std::string("CAttachedModule::LoadBin> impossible ") + what + " count " +
                                   std::to_string(count));
    return count;
}

} // namespace

CAttachedModule::CAttachedModule(CInstCustom* owner, std::unique_ptr<CInstModule> module, std::uint8_t triggerIndex)
    : m_pOwner(owner), m_triggerIndex(triggerIndex)
{
    if (module)
        Attach(std::move(module));
}

CAttachedModule::~CAttachedModule() = default;

std::unique_ptr<CInstModule> CAttachedModule::Attach(std::unique_ptr<CInstModule> module)
{
    std::unique_ptr<CInstModule> previous = std::move(m_pModule);
    m_pModule = std::move(module);
    return previous;
}

void CAttachedModule::L2R_TriggerId(int wave, int index)
{
    if (m_pModule)
        m_pModule->L2R_TriggerId(wave, index);
}

float CAttachedModule::R2L_GetFloat(int wave)
{
    return m_pModule ? m_pModule->R2L_GetFloat(wave, 0) : 0.0f;
}

int CAttachedModule::R2L_GetInt(int wave)
{
    return m_pModule ? m_pModule->R2L_GetInt(wave, 0) : 0;
}

bool CAttachedModule::R2L_GetBoolean(int wave)
{
    return m_pModule && m_pModule->R2L_GetBoolean(wave, 0);
}

Colour CAttachedModule::R2L_GetColor(int wave)
{
    return m_pModule ? m_pModule->R2L_GetColor(wave, 0) : 0;
}

std::string CAttachedModule::R2L_GetString(int wave)
{
    return m_pModule ? m_pModule->R2L_GetString(wave, 0, nullptr) : std::string();
}

int CAttachedModule::ImpliedCount() const
{
    return m_pOwner && m_pOwner->GetTypeId() == kTriggerButtonTypeId ? 1 : 2;
}

void CAttachedModule::SaveBin(CArchive& ar)
{
    ar << static_cast<std::int32_t>(m_layout.size() / kLayoutValues);
    for (std::uint32_t value : m_layout)
        ar << value;
    ar << static_cast<std::int32_t>(m_orderIndexes.size());
    for (std::int16_t index : m_orderIndexes)
        ar << index;
}

void CAttachedModule::LoadBin(CArchive& ar, int version)
{
    m_layout.clear();
    m_orderIndexes.clear();
    if (version < 54)
        return;
    // Version 54 stored four values per entry; the panel size of such an entry stays 0.
    const int stored = version == 54 ? 4 : kLayoutValues;
    const int entries = version >= 61 ? CheckedCount(ar, ar.ReadInt(), 4u * kLayoutValues, "layout")
                                      : ImpliedCount();
    m_layout.assign(static_cast<std::size_t>(entries) * kLayoutValues, 0u);
    for (int entry = 0; entry < entries; ++entry)
        for (int value = 0; value < stored; ++value)
            m_layout[static_cast<std::size_t>(entry) * kLayoutValues + value] = ar.ReadDword();
    if (version < 58)
        return;
    const int orders = version >= 61 ? CheckedCount(ar, ar.ReadInt(), 2u, "order") : ImpliedCount();
    m_orderIndexes.resize(static_cast<std::size_t>(orders));
    for (std::int16_t& index : m_orderIndexes)
        index = static_cast<std::int16_t>(ar.ReadWord());
}

} // namespace korvane
