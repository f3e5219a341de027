/*
 * Resolves requested face names to installed families and converts font sizes to pixels.
 * Fontconfig is set up first, once, then asked for its families; FontFamily looks names up in a
 * cached map of them and falls back to the substitute table. Font adds size, style and unit to a
 * family and is available when the family was found and the size is usable.
 */
#include "platform/graphics/Font.h"

#include "platform/graphics/Describe.h"
#include "platform/graphics/TextLayout.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <pango/pangocairo.h>

namespace korvane::graphics {

namespace {

// Font files that Fontconfig does not list by itself: Wine's Tahoma.
const char* const kExtraFontFiles[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"};

struct Substitute {
    const char* name;
    const char* installed;
    int addedStyle;
};

// Faces the system names, and the installed families that stand in for them when they are not installed.
const Substitute kSubstitutes[] = {
    {"Arial", "Liberation Sans", FontStyleRegular},
    {"Courier New", "Liberation Mono", FontStyleRegular},
    {"Times New Roman", "Liberation Serif", FontStyleRegular},
    {"Arial Black", "DejaVu Sans", FontStyleBold},
    {"Tahoma", "DejaVu Sans", FontStyleRegular},
    {"Verdana", "DejaVu Sans", FontStyleRegular},
    {"Microsoft Sans Serif", "Liberation Sans", FontStyleRegular},
    {"MS Sans Serif", "Liberation Sans", FontStyleRegular},
    {"sans-serif", "Liberation Sans", FontStyleRegular},
    {"serif", "Liberation Serif", FontStyleRegular},
    {"monospace", "Liberation Mono", FontStyleRegular},
};

// Goes byte by byte through an unsigned char, because tolower is undefined for negative values.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Asks Fontconfig for the family names of its fonts, using the first name where a font has
// several.
std::vector<std::string> QueryFamilies()
{
    EnsureFontConfig();
    std::vector<std::string> names;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* family = nullptr;
            // The string belongs to the font set, so it is copied into names before the set is
            // destroyed.
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                names.emplace_back(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    // Removes neighbours with the same spelling, so it has to follow the sort.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Installed family names by their lower-case form.
const std::map<std::string, std::string>& InstalledByLowerName()
{
    // Filled on first use and kept, so fonts installed later are not found by FontFamily while the
    // program runs. Where names differ only in case, emplace keeps the first.
    static const std::map<std::string, std::string> byName = [] {
        std::map<std::string, std::string> map;
        for (const std::string& name : QueryFamilies())
            map.emplace(Lower(name), name);
        return map;
    }();
    return byName;
}

// Assumes 96 pixels to the inch: 12 points are 12 * 96 / 72 = 16 pixels. Units not listed, pixels
// among them, count one to one.
double UnitToPixels(Unit unit)
{
    switch (unit) {
    case UnitPoint:
        return 96.0 / 72.0;
    case UnitInch:
        return 96.0;
    case UnitDocument:
        return 96.0 / 300.0;
    case UnitMillimeter:
        return 96.0 / 25.4;
    default:
        return 1.0;
    }
}

} // namespace

// The static initialiser runs once, even with several threads calling. It must come before
// families are listed or the font map is made, so that both see the extra files.
void EnsureFontConfig()
{
    static const bool ready = [] {
        FcInit();
        FcConfig* config = FcConfigGetCurrent();
        for (const char* file : kExtraFontFiles) {
            // With an error code a missing or unreadable path gives false instead of an exception.
            std::error_code error;
            if (std::filesystem::is_regular_file(file, error))
                FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file));
        }
        return true;
    }();
    (void)ready;
}

// One map for the whole program, never released here, so callers must not unref it. The FreeType
// kind finds its fonts through Fontconfig and thus includes the added files.
PangoFontMap* SharedFontMap()
{
    static PangoFontMap* const map = [] {
        EnsureFontConfig();
        return pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    }();
    return map;
}

FontFamily::FontFamily(const std::string& name) : m_name(name)
{
    const auto& installed = InstalledByLowerName();
    std::string key = Lower(name);
    if (auto it = installed.find(key); it != installed.end()) {
        m_installedName = it->second;
        return;
    }
    for (const Substitute& s : kSubstitutes) {
        if (Lower(s.name) == key && installed.count(Lower(s.installed))) {
            m_installedName = installed.at(Lower(s.installed));
            m_addedStyle = s.addedStyle;
            return;
        }
    }
    SetStatus(Status::FontFamilyNotFound);
}

// The generic names go through the same lookup as others and normally end at their rows in the
// substitute table.
FontFamily FontFamily::GenericSansSerif()
{
    return FontFamily("sans-serif");
}

FontFamily FontFamily::GenericSerif()
{
    return FontFamily("serif");
}

FontFamily FontFamily::GenericMonospace()
{
    return FontFamily("monospace");
}

Font::Font(const FontFamily& family, float emSize, int style, Unit unit)
    : m_family(family), m_emSize(emSize), m_style(style), m_unit(unit)
{
    if (!IsAvailable())
        SetStatus(Status::InvalidParameter);
}

// Delegates, so that both ways of making a font share one check.
Font::Font(const std::string& familyName, float emSize, int style, Unit unit)
    : Font(FontFamily(familyName), emSize, style, unit)
{
}

bool Font::IsAvailable() const
{
    // The comparison rejects zero, negative and NaN sizes, and isfinite rejects infinity.
    return m_family.IsAvailable() && m_emSize > 0 && std::isfinite(m_emSize);
}

float Font::GetPixelSize() const
{
    return static_cast<float>(m_emSize * UnitToPixels(m_unit));
}

float Font::GetHeight() const
{
    return FontLineHeight(*this);
}

std::string Font::Describe() const
{
    return "Font(" + DescribeText(m_family.GetFamilyName()) + ", " + DescribeNumber(m_emSize) +
           ", style=" + std::to_string(m_style) + ", unit=" + std::to_string(m_unit) + ")";
}

// Queries afresh on each call, unlike the cached map behind FontFamily.
std::vector<std::string> GetInstalledFontFamilies()
{
    return QueryFamilies();
}

} // namespace korvane::graphics
