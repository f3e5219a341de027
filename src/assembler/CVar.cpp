/*
 * Gives the three kinds of variable their text, stored record, initial value and copy. The base
 * class holds what they share: a name, a data offset, 32 value bits and the references. What the
 * value bits mean depends on the class: a float's bits, an integer, or an array's initialisation
 * mode, with the element count kept apart. Store and Load must agree on field order, and Load
 * expects the kind byte to have been read already. For an array, the record carries the element
 * count where the scalars have their value, so its Load moves that field on before setting the
 * mode.
 */
#include "assembler/CVar.h"

#include "platform/Archive.h"
#include "platform/MessageBox.h"
#include "platform/CLocaleText.h"
#include "platform/Random.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <ctime>

namespace korvane {

namespace {

// Reference counts are read back as signed 16-bit values.
constexpr int kMaxStoredRefs = 32767;

// The lane pointer already selects the voice, so only whole 16-byte cells are added: cell 2 lies
// 32 bytes on, and the other three lanes of a cell stay untouched.
void WriteLane(void* lane, int cell, std::uint32_t bits)
{
    std::memcpy(static_cast<std::uint8_t*>(lane) + 16 * cell, &bits, 4);
}

// Milliseconds + 1000 x seconds + 100000 x minutes of the current UTC time.
std::uint32_t ClockSeed()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // At 10:05:07.250 this gives 250 + 7000 + 500000 = 507250. The hour is left out, so the same
    // seed comes round again an hour later.
    return static_cast<std::uint32_t>(millis + 1000 * utc.tm_sec + 100000 * utc.tm_min);
}

} // namespace

CVar::CVar(std::string name, int kind, std::uint32_t value) : m_name(std::move(name)), m_kind(kind), m_value(value)
{
}

// The three vectors grow together, and one index across them is one reference, so nothing may be
// added to one of them alone.
void CVar::AddRef(std::int32_t codeOffset, int element, int stage)
{
    m_refCodeOffsets.push_back(codeOffset);
    m_refElements.push_back(static_cast<std::uint16_t>(element));
    m_refStages.push_back(static_cast<std::uint16_t>(stage));
}

// Name and kind are not set here: each Clone passes the name to the constructor, which also fixes
// the kind.
void CVar::CopyInto(CVar& target) const
{
    target.m_refCodeOffsets = m_refCodeOffsets;
    target.m_refElements = m_refElements;
    target.m_refStages = m_refStages;
    target.m_dataOffset = m_dataOffset;
    target.m_value = m_value;
}

std::string CVar::GetRefString() const
{
    if (m_refCodeOffsets.empty())
        return {};
    // References 1.40 and 2.8 give "  1.40,2.8," with the last comma kept. Without references
    // there is no line at all.
    std::string text = "  ";
    for (int i = 0; i < GetRefCount(); ++i)
        text += std::to_string(GetRefStage(i)) + "." + std::to_string(GetRefCodeOffset(i)) + ",";
    return text + "\r\n";
}

void CVar::StoreHeader(CArchive& archive, std::uint32_t field) const
{
    int refs = GetRefCount();
    // A count of 32768 would be read back as -32768, and Load would then leave the references
    // unread in the archive. Those beyond the limit are dropped from the record, not from the
    // variable.
    if (refs > kMaxStoredRefs) {
        ShowMessage("CVar::Store> refCount>32767");
        refs = kMaxStoredRefs;
    }
    archive << static_cast<std::uint8_t>(m_kind) << m_name << field << static_cast<std::uint32_t>(m_dataOffset)
            << static_cast<std::uint16_t>(refs);
    for (int i = 0; i < refs; ++i)
        archive << static_cast<std::uint32_t>(GetRefCodeOffset(i)) << static_cast<std::uint8_t>(GetRefStage(i))
                << static_cast<std::uint8_t>(GetRefElement(i));
}

void CVar::Store(CArchive& archive) const
{
    StoreHeader(archive, m_value);
}

void CVar::Load(CArchive& archive, int version)
{
    archive >> m_name;
    m_value = archive.ReadDword();
    m_dataOffset = archive.ReadInt();
    // A negative count reads no references, since the loop below does not run.
    const int refs = static_cast<std::int16_t>(archive.ReadWord());
    m_refCodeOffsets.clear();
    m_refElements.clear();
    m_refStages.clear();
    for (int i = 0; i < refs; ++i) {
        // Versions before 39 hold the offset as a signed word, which is widened with its sign:
        // FFFEh becomes -2.
        const std::int32_t offset =
            version >= 39 ? archive.ReadInt() : static_cast<std::int16_t>(archive.ReadWord());
        const int stage = archive.ReadByte();
        const int element = archive.ReadByte();
        // The record has the stage before the element, while AddRef takes the element first.
        AddRef(offset, element, stage);
    }
}

CFloatVar::CFloatVar(std::string name, float value) : CVar(std::move(name), kFloat, std::bit_cast<std::uint32_t>(value))
{
}

float CFloatVar::GetValue() const
{
    return std::bit_cast<float>(m_value);
}

std::string CFloatVar::GetString() const
{
    return m_name + "=" + FormatC("%f", GetValue()) + "\r\n" + GetRefString();
}

void CFloatVar::WriteInitialValue(void* lane) const
{
    WriteLane(lane, 0, m_value);
}

std::unique_ptr<CVar> CFloatVar::Clone() const
{
    // The zero is only a placeholder; CopyInto replaces it with the value bits, so the float is
    // copied bit for bit.
    auto copy = std::make_unique<CFloatVar>(m_name, 0.0f);
    CopyInto(*copy);
    return copy;
}

CIntVar::CIntVar(std::string name, std::int32_t value) : CVar(std::move(name), kInt, static_cast<std::uint32_t>(value))
{
}

std::string CIntVar::GetString() const
{
    return m_name + "=" + std::to_string(GetValue()) + "\r\n" + GetRefString();
}

void CIntVar::WriteInitialValue(void* lane) const
{
    WriteLane(lane, 0, m_value);
}

std::unique_ptr<CVar> CIntVar::Clone() const
{
    auto copy = std::make_unique<CIntVar>(m_name, 0);
    CopyInto(*copy);
    return copy;
}

CArrayVar::CArrayVar(std::string name, std::int32_t elementCount)
    : CVar(std::move(name), kArray, kZero), m_elementCount(elementCount)
{
}

void CArrayVar::SetInitialiser(int mode, float constant, float low, float high)
{
    m_value = static_cast<std::uint32_t>(mode);
    m_constValue = constant;
    m_randLow = low;
    m_randHigh = high;
}

std::string CArrayVar::GetString() const
{
    std::string text = m_name + "[" + std::to_string(m_elementCount) + "]";
    switch (GetMode()) {
    case kZero:
        text += "=Zero\r\n";
        break;
    case kConstant:
        text += "=" + FormatC("%f", m_constValue) + "\r\n";
        break;
    default:
        text += "=rand(" + FormatC("%f", m_randLow) + "," + FormatC("%f", m_randHigh) + ")\r\n";
        break;
    }
    return text + GetRefString();
}

void CArrayVar::WriteInitialValue(void* lane) const
{
    // The generator is seeded anew on each call, and a call fills one lane of the array.
    if (GetMode() == kRandom) {
        WriteRandomValues(lane, ClockSeed());
        return;
    }
    const std::uint32_t bits = GetMode() == kConstant ? std::bit_cast<std::uint32_t>(m_constValue) : 0u;
    for (int i = 0; i < m_elementCount; ++i)
        WriteLane(lane, i, bits);
}

void CArrayVar::WriteRandomValues(void* lane, std::uint32_t seed) const
{
    SeedRandom(seed);
    for (int i = 0; i < m_elementCount; ++i) {
        const float unit = static_cast<float>(NextRandom()) / static_cast<float>(kRandomMax);
        // With low -1 and high 3, a unit of 0.25 gives -1 + 0.25 * 4 = 0. Equal bounds fill the
        // array with that one value.
        WriteLane(lane, i, std::bit_cast<std::uint32_t>(m_randLow + unit * (m_randHigh - m_randLow)));
    }
}

void CArrayVar::Store(CArchive& archive) const
{
    StoreHeader(archive, static_cast<std::uint32_t>(m_elementCount));
    archive << static_cast<std::uint8_t>(GetMode());
    if (GetMode() == kConstant)
        archive << m_constValue;
    else if (GetMode() == kRandom)
        archive << m_randLow << m_randHigh;
}

void CArrayVar::Load(CArchive& archive, int version)
{
    CVar::Load(archive, version);
    // The base Load has put the count in the value bits; it must be taken out before the mode
    // overwrites them. The upper limit keeps 16 * count within a signed 32-bit size.
    const std::int32_t count = static_cast<std::int32_t>(m_value);
    if (count < 0 || count > kMaxElementCount)
        CArchive::ThrowFormatError("CArrayVar::Load> element count " + std::to_string(count) + " out of range");
    m_elementCount = count;
    // Records before version 38 end here, so their arrays start as zeros.
    SetInitialiser(kZero, 0.0f, 1.0f, 1.0f);
    if (version < 38)
        return;
    const int mode = archive.ReadByte();
    if (mode == kConstant)
        m_constValue = archive.ReadFloat();
    else if (mode == kRandom) {
        m_randLow = archive.ReadFloat();
        m_randHigh = archive.ReadFloat();
    } else if (mode != kZero)
        CArchive::ThrowFormatError("CArrayVar::Load> unknown initialisation mode " + std::to_string(mode));
    m_value = static_cast<std::uint32_t>(mode);
}

std::unique_ptr<CVar> CArrayVar::Clone() const
{
    auto copy = std::make_unique<CArrayVar>(m_name, m_elementCount);
    CopyInto(*copy);
    // CopyInto has carried over the mode, but the numbers that go with it belong to this class and
    // are copied here.
    copy->m_constValue = m_constValue;
    copy->m_randLow = m_randLow;
    copy->m_randHigh = m_randHigh;
    return copy;
}

} // namespace korvane
