/*
 * Moves the two export headers through an archive field by field and turns id and version texts
 * into integers. The records carry no field tags, so Read and Write of a header must name the same
 * fields in the same order and widths. Both Write methods share WriteDate for the tail, while the
 * Read methods spell it out.
 */
#include "vst/PluginHeader.h"

#include <bit>
#include <cctype>

namespace korvane {

namespace {

// Takes the 32 bits as they are, without numeric conversion: 0x3F800000 becomes 1.0f.
float ReadZoom(CArchive& ar)
{
    return std::bit_cast<float>(ar.ReadDword());
}

void WriteZoom(CArchive& ar, float zoom)
{
    ar << std::bit_cast<std::uint32_t>(zoom);
}

void WriteDate(CArchive& ar, std::uint8_t reserved, std::int16_t day, std::int16_t month, std::int16_t year)
{
    ar << reserved << day << month << year;
}

} // namespace

void PluginHeader::Read(CArchive& ar)
{
    ar >> programs >> parameters >> id >> synth;
    panelZoom = ReadZoom(ar);
    defaultZoom = ReadZoom(ar);
    ar >> name >> vendor >> version >> reserved >> day >> month >> year;
}

void PluginHeader::Write(CArchive& ar) const
{
    ar << programs << parameters << id << synth;
    WriteZoom(ar, panelZoom);
    WriteZoom(ar, defaultZoom);
    ar << name << vendor << version;
    WriteDate(ar, reserved, day, month, year);
}

std::int32_t PluginHeader::UniqueId() const
{
    return VstUniqueIdFromText(id);
}

void ApplicationHeader::Read(CArchive& ar)
{
    ar >> panelWidth >> panelHeight;
    panelZoom = ReadZoom(ar);
    defaultZoom = ReadZoom(ar);
    ar >> name >> vendor >> constant >> reserved >> day >> month >> year;
}

void ApplicationHeader::Write(CArchive& ar) const
{
    ar << panelWidth << panelHeight;
    WriteZoom(ar, panelZoom);
    WriteZoom(ar, defaultZoom);
    ar << name << vendor << constant;
    WriteDate(ar, reserved, day, month, year);
}

// "ABCD" gives 0x41424344; a shorter text stops early and stays in the low bytes, so "AB" gives
// 0x4142 and an empty text 0.
std::int32_t VstUniqueIdFromText(const std::string& id)
{
    std::int32_t value = 0;
    for (std::size_t i = 0; i < 4 && i < id.size(); ++i) {
        const std::int32_t code = static_cast<std::int8_t>(id[i]);
        // The shift is done unsigned to keep clear of signed overflow. A negative code overwrites
        // what came before: 0x41 followed by 0xE9 gives 0xFFFFFFE9.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 8) | code;
    }
    return value;
}

std::int32_t ParseVersionText(const std::string& text)
{
    std::int64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is;
        // 2147483648 is clamped to 2147483647.
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace korvane
