#pragma once
// The implicit panel records of a module: when the user switches on a front panel or a properties panel for a
// module that has no panel GUI of that sort of its own, the module keeps a record that supplies one. A record is
// shown, hidden, or suspended (hidden because a panel GUI of the module's own took its place). Only the panel GUI's
// own data is saved with the module.
//
// The record's panel GUI and wireless components join it with the GUI and wireless component classes; until then
// a record keeps the stored data of its panel GUI, so that modules that carry one load and save unchanged.
#include "drawing/GuiObjectPayload.h"
#include "platform/Archive.h"

#include <cstdint>

namespace korvane {

// The state shared by both records.
class ImplicitPanel {
public:
    explicit ImplicitPanel(bool shown) : m_shown(shown ? 1 : 0) {}

    // Switches the record on or off; a suspended record switched either way is no longer suspended.
    void Show(bool on);
    // Hides a shown record because a panel GUI of the module's own arrived; nothing for a hidden record.
    void Suspend();
    bool IsShown() const { return m_shown != 0; }
    bool IsSuspended() const { return m_suspended != 0; }

    std::uint8_t m_shown;
    std::uint8_t m_suspended = 0;
};

// A Module GUI fed by a View wireless input and feeding a View wireless output.
class ImplicitFrontPanel : public ImplicitPanel {
public:
    explicit ImplicitFrontPanel(bool shown) : ImplicitPanel(shown) {}

    // The Module GUI's payload, then the wireless input's order index (from format version 61 on).
    void SaveBin(CArchive& ar) const;
    void LoadBin(CArchive& ar, int version);

    // The stored data of the record's Module GUI.
    GuiObjectPayload m_gui;
    // Position of the record's wireless input among the receivers of its transmitter; -1 at creation.
    std::int16_t m_orderIndex = -1;
};

// A Module Properties GUI feeding a View wireless output captioned "Properties".
class ImplicitPropertiesPanel : public ImplicitPanel {
public:
    explicit ImplicitPropertiesPanel(bool shown);

    // The Module Properties GUI's payload, nothing else.
    void SaveData(CArchive& ar) const;
    void LoadData(CArchive& ar, int version);

    // The stored data of the record's Module Properties GUI.
    GuiObjectPayload m_gui;
};

} // namespace korvane
