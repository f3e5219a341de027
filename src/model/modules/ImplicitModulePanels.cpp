#include "model/modules/ImplicitModulePanels.h"

namespace korvane {

namespace {
// The module size a Module Properties GUI starts with.
constexpr std::int32_t kPropertiesModuleWidth = 20;
constexpr std::int32_t kPropertiesModuleHeight = 8;
} // namespace

void ImplicitPanel::Show(bool on)
{
    m_shown = on ? 1 : 0;
    m_suspended = 0;
}

void ImplicitPanel::Suspend()
{
    if (!m_shown)
        return;
    m_shown = 0;
    m_suspended = 1;
}

void ImplicitFrontPanel::SaveBin(CArchive& ar) const
{
    m_gui.SaveData(ar);
    ar << m_orderIndex;
}

void ImplicitFrontPanel::LoadBin(CArchive& ar, int version)
{
    m_gui.LoadData(ar, version, true);
    if (version >= 61)
        ar >> m_orderIndex;
}

ImplicitPropertiesPanel::ImplicitPropertiesPanel(bool shown) : ImplicitPanel(shown)
{
    m_gui.m_moduleWidth = kPropertiesModuleWidth;
    m_gui.m_moduleHeight = kPropertiesModuleHeight;
}

void ImplicitPropertiesPanel::SaveData(CArchive& ar) const
{
    m_gui.SaveData(ar);
}

void ImplicitPropertiesPanel::LoadData(CArchive& ar, int version)
{
    m_gui.LoadData(ar, version, true);
}

} // namespace korvane
