// The module record of the binary schematic stream (current format version 86):
//   i16 type id 1, f32 zoom, f32 origin x, f32 origin y, caption, u8 x, u8 y, the container record,
//   i32 width, i32 height, u8 has sync id [i16 sync id], u8 panel state, u8 front-panel record on [its data],
//   u8 properties record on [its data], u8 flags [u8 moved left, u8 moved up while the properties panel shows].
// Older versions lack fields or store them differently; the reader branches on the version it is given.
#include "model/modules/CInstModule.h"

#include "model/modules/ImplicitModulePanels.h"
#include "model/modules/ModulePanelGui.h"
#include "model/persistence/ProgressCounter.h"
#include "model/SchematicContainer.h"

#include <algorithm>

namespace korvane {

namespace {

enum PanelState : std::uint8_t {
    kNoPanel = 0,
    kPropertiesPanel = 1,
    kFrontPanel = 2,
    kPropertiesOverFrontPanel = 3,
};

// Versions at which fields appear or change.
constexpr int kSyncIdVersion = 3;
constexpr int kOldPanelRectFirstVersion = 12;
constexpr int kOwnSizeVersion = 53;
constexpr int kPanelStateVersion = 54;
constexpr int kOldPanelRectEndVersion = 55;
constexpr int kFrontPanelRecordVersion = 57;
constexpr int kPropertiesRecordVersion = 67;
constexpr int kMovedBytesVersion = 69;

// Bits of the old panel layout byte.
constexpr std::uint8_t kOldPanelAllEdges = 0x0F;
constexpr std::uint8_t kOldPanelBorderHidden = 0x10;

} // namespace

std::uint8_t CInstModule::GetPanelState()
{
    if (!m_pShownPanel)
        return kNoPanel;
    if (m_pShownPanel->IsPropertiesPanel())
        return m_pFrontPanelGui ? kPropertiesOverFrontPanel : kPropertiesPanel;
    return kFrontPanel;
}

void CInstModule::ApplyPanelState(std::uint8_t state)
{
    m_pFrontPanelGui = nullptr;
    switch (state) {
    case kNoPanel:
        m_pShownPanel = nullptr;
        break;
    case kPropertiesPanel:
    case kPropertiesOverFrontPanel:
        m_pShownPanel = FindPropertiesGui();
        EnsureAttachedModules();
        if (state == kPropertiesOverFrontPanel)
            m_pFrontPanelGui = FindFrontPanelGui();
        break;
    default:
        m_pShownPanel = FindFrontPanelGui();
        m_pFrontPanelGui = m_pShownPanel;
        break;
    }
}

void CInstModule::SaveBin(CArchive& ar)
{
    if (ProgressCancelled())
        return;
    ar << kModuleTypeId << m_zoom << m_originX << m_originY << m_caption << m_x << m_y;
    m_pContainer->SaveBin(ar);
    ar << m_width << m_height;
    ar << static_cast<std::uint8_t>(m_syncId != 0 ? 1 : 0);
    if (m_syncId != 0)
        ar << m_syncId;
    ar << GetPanelState();
    ar << static_cast<std::uint8_t>(IsFrontPanelRecordOn() ? 1 : 0);
    if (IsFrontPanelRecordOn())
        m_pFrontPanelRecord->SaveBin(ar);
    ar << static_cast<std::uint8_t>(IsPropertiesRecordOn() ? 1 : 0);
    if (IsPropertiesRecordOn())
        m_pPropertiesRecord->SaveData(ar);
    ar << m_flags;
    if (IsPropertiesShown())
        ar << m_movedLeft << m_movedUp;
}

void CInstModule::LoadBin(CArchive& ar, int version)
{
    if (ProgressCancelled())
        return;
    if (version == 1) {
        ar >> m_formatVersion;
    } else {
        // The stored zoom is kept as SetZoom keeps any zoom: NaN, zero, a negative or a tiny one is 1.0, a huge one
        // or infinity the largest zoom a view keeps.
        float zoom = 0.0f;
        ar >> zoom >> m_originX >> m_originY;
        SetZoom(zoom);
    }
    ar >> m_caption >> m_x >> m_y;
    m_pContainer->LoadBin(ar, version);
    // Cancelled while the contents were read: the rest stays unread and the load is being abandoned.
    if (IsProgressCancelled(m_pSynth))
        return;
    try {
        LoadRecordTail(ar, version);
    } catch (...) {
        ClearContents();
        throw;
    }
}

void CInstModule::LoadRecordTail(CArchive& ar, int version)
{
    ar >> m_width >> m_height;
    if (version < kOwnSizeVersion && m_pShownPanel) {
        // The stored size was the shown panel's; the module's own size starts afresh.
        m_pShownPanel->SetModuleSize(m_width, m_height);
        const int rows = std::max(m_innerInputs.GetSize(), m_innerOutputs.GetSize());
        m_height = std::max(2 * rows + 2, 3);
        m_width = 6;
    }
    if (version >= kSyncIdVersion) {
        if (ar.ReadByte() & 1)
            ar >> m_syncId;
        if (version >= kOldPanelRectFirstVersion && version < kOldPanelRectEndVersion) {
            const std::uint8_t bits = ar.ReadByte();
            if ((bits & kOldPanelAllEdges) == kOldPanelAllEdges) {
                if ((bits & kOldPanelBorderHidden) && m_pShownPanel)
                    m_pShownPanel->SetPanelRect(-1.0f, 0.0f, m_pShownPanel->GetPanelWidth(),
                                                m_pShownPanel->GetPanelHeight(), true);
            } else {
                float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
                ar >> x >> y >> width >> height;
                if (m_pShownPanel)
                    m_pShownPanel->SetPanelRect(x, y, width, height, true);
            }
        }
    }
    std::uint8_t state = kNoPanel;
    if (version >= kPanelStateVersion)
        state = ar.ReadByte();
    if (version >= kFrontPanelRecordVersion && ar.ReadByte() != 0) {
        ShowFrontPanelRecord();
        // A module with a front-panel GUI of its own gets no record: its data is read and dropped.
        if (IsFrontPanelRecordOn())
            m_pFrontPanelRecord->LoadBin(ar, version);
        else
            ImplicitFrontPanel::SkipBin(ar, version);
    }
    if (version >= kPropertiesRecordVersion && ar.ReadByte() != 0) {
        ShowPropertiesRecord();
        if (IsPropertiesRecordOn())
            m_pPropertiesRecord->LoadData(ar, version);
        else
            ImplicitPropertiesPanel::SkipData(ar, version);
    }
    if (version >= kPanelStateVersion)
        ApplyPanelState(state);
    if (version >= kPropertiesRecordVersion)
        ar >> m_flags;
    // The writer wrote the two bytes exactly when its shown panel was a properties panel, which its panel state
    // says; going by the state keeps the reader in step even when that panel is missing here.
    if (version >= kMovedBytesVersion && (state == kPropertiesPanel || state == kPropertiesOverFrontPanel))
        ar >> m_movedLeft >> m_movedUp;

    LayoutConnectors();
    UpdateInputConnectorKinds();
    UpdateOutputConnectorKinds();
    SetSize(static_cast<float>(GetWidth()) + 2.0f, static_cast<float>(GetHeight()));
}

} // namespace korvane
