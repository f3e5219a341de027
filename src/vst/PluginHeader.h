#pragma once
// The headers in front of an exported schematic: the plug-in header of the "mod.vst" entry (fields 1 to 13, then
// the bitmap store and the top module) and the application header of the "mod.kve" entry. Both are little-endian
// records in the archive's forms; zooms are stored by their float bits.
#include "platform/Archive.h"

#include <cstdint>
#include <string>

namespace korvane {

struct PluginHeader {
    std::int16_t programs = 0;
    std::int16_t parameters = 0;
    std::string id;
    std::uint8_t synth = 0;
    float panelZoom = 1.0f;
    float defaultZoom = 8.0f;
    std::string name;
    std::string vendor;
    std::int32_t version = 0;
    std::uint8_t reserved = 0;
    std::int16_t day = 0;
    std::int16_t month = 0;
    std::int16_t year = 0;

    void Read(CArchive& ar);
    void Write(CArchive& ar) const;
    // An id text of 4 or more characters gives a unique id.
    bool HasUniqueId() const { return id.size() >= 4; }
    std::int32_t UniqueId() const;
};

struct ApplicationHeader {
    std::int32_t panelWidth = 0;
    std::int32_t panelHeight = 0;
    float panelZoom = 1.0f;
    float defaultZoom = 8.0f;
    std::string name;
    std::string vendor;
    std::int32_t constant = 1;
    std::uint8_t reserved = 0;
    std::int16_t day = 0;
    std::int16_t month = 0;
    std::int16_t year = 0;

    void Read(CArchive& ar);
    void Write(CArchive& ar) const;
};

// The first four character codes packed into 32 bits, the first in the top byte; each code is taken as a signed
// byte and widened with its sign, so a code above 127 sets every bit above its own byte.
std::int32_t VstUniqueIdFromText(const std::string& id);

// The leading decimal digits of a version text as an integer; 0 when it does not start with a digit.
std::int32_t ParseVersionText(const std::string& text);

} // namespace korvane
