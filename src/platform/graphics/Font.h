#pragma once
// Font families and fonts, drawn through Pango and Fontconfig.
// A family is looked up by name among the installed families (case does not matter). The faces the system names
// are served by metric-compatible families: "Arial" by Liberation Sans, "Courier New" by Liberation Mono,
// "Times New Roman" by Liberation Serif, "Tahoma" by Wine's Tahoma (else DejaVu Sans), "Arial Black" by bold
// DejaVu Sans. A name that is neither installed nor substituted gives a family that is not available: fonts of it
// draw and measure nothing.
#include "platform/graphics/GraphicsTypes.h"

#include <string>
#include <vector>

namespace korvane::graphics {

class FontFamily : public StatusHolder {
public:
    explicit FontFamily(const std::string& name);
    static FontFamily GenericSansSerif();
    static FontFamily GenericSerif();
    static FontFamily GenericMonospace();

    bool IsAvailable() const { return !m_installedName.empty(); }
    // The name asked for.
    const std::string& GetFamilyName() const { return m_name; }
    // The installed family that draws it; empty when the family is not available.
    const std::string& GetInstalledName() const { return m_installedName; }
    // Style bits the substitute adds (bold for "Arial Black").
    int GetAddedStyle() const { return m_addedStyle; }

private:
    std::string m_name;
    std::string m_installedName;
    int m_addedStyle = FontStyleRegular;
};

class Font : public StatusHolder {
public:
    // emSize in the given unit; style a combination of FontStyle bits.
    Font(const FontFamily& family, float emSize, int style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const std::string& familyName, float emSize, int style = FontStyleRegular, Unit unit = UnitPoint);

    // False for a family that is not available or a size that is not above 0.
    bool IsAvailable() const;
    const FontFamily& GetFamily() const { return m_family; }
    float GetSize() const { return m_emSize; }
    int GetStyle() const { return m_style; }
    Unit GetUnit() const { return m_unit; }
    // The em size in world units (pixels at 96 dots per inch).
    float GetPixelSize() const;
    // The distance between the baselines of two lines, in world units.
    float GetHeight() const;

    std::string Describe() const;

private:
    FontFamily m_family;
    float m_emSize;
    int m_style;
    Unit m_unit;
};

// The names of the installed font families, sorted, each once.
std::vector<std::string> GetInstalledFontFamilies();

} // namespace korvane::graphics
