#pragma once
// The implicit panel records of a module: when the user switches on a front panel or a properties panel for a
// module that has no panel GUI of that sort of its own, the module keeps a record that supplies one. A record owns
// a panel GUI component wired into the wireless View chain: its components have the module as parent and reach the
// module's engine, but they are not in the module's container, and their links stay out of the container's link
// list, so the module's contents never save, list or delete them. Only the panel GUI's own data is saved with the
// module.
//
// A record is shown (its components and links hooked into the schematic), hidden, or suspended (hidden because a
// panel GUI of the module's own took its place).
#include "platform/Archive.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane {

class CInstCustom;
class CInstModule;
class CInstWirelessIn;
class CInstWirelessOut;
class CLink;
class ModulePanelGui;

// What both records share: the state, the components in hook order and the links.
class ImplicitPanel {
public:
    ImplicitPanel(const ImplicitPanel&) = delete;
    ImplicitPanel& operator=(const ImplicitPanel&) = delete;
    // Destroy.
    virtual ~ImplicitPanel();

    // Switches the record on or off; switched to the state it has, only the suspension ends.
    void Show(bool on);
    // Hides a shown record because a panel GUI of the module's own arrived; nothing for a hidden record.
    void Suspend();
    // Unhooks the links without notification and deletes the components, then the links.
    void Destroy();
    // The module leaves the engine: the links are unhooked without notification (the record owns them, not their
    // connectors) and the components leave; both are deleted with the record.
    void LeaveEngine();
    bool IsShown() const { return m_shown != 0; }
    bool IsSuspended() const { return m_suspended != 0; }

    // The record's panel GUI component (null once destroyed).
    CInstCustom* GetGui() const { return m_components.empty() ? nullptr : m_components.front().get(); }
    // Whether the component is one of the record's.
    bool Holds(const CInstCustom* component) const;
    int GetLinkCount() const { return static_cast<int>(m_links.size()); }
    CLink* GetLink(int index) const { return m_links[static_cast<std::size_t>(index)].get(); }

    std::uint8_t m_shown;
    std::uint8_t m_suspended = 0;

protected:
    ImplicitPanel(CInstModule& module, bool shown);
    // Creates the component of the type id with the module as parent, at (0, 0), and keeps it; the panel GUI comes
    // first. Null when the type has no class.
    CInstCustom* AddComponent(int typeId);
    // A link with the module as parent from output 0 of one component to input 0 of the other.
    void AddLink(CInstCustom* start, CInstCustom* end);
    // The panel GUI switches on its "Enable mouse moves" default.
    void EnableMouseMoves();
    // Unhooks every component and link; the state bytes are left to the caller.
    void Unhook();

    CInstModule& m_module;
    // In hook order: the panel GUI first.
    std::vector<std::unique_ptr<CInstCustom>> m_components;
    std::vector<std::unique_ptr<CLink>> m_links;
};

// A Module GUI fed by a View wireless input and feeding a View wireless output.
class ImplicitFrontPanel : public ImplicitPanel {
public:
    // With shown true the components and links are built and hooked; with false the record is empty and hidden.
    ImplicitFrontPanel(CInstModule& module, bool shown);

    // The Module GUI's payload, then the wireless input's order index.
    void SaveBin(CArchive& ar) const;
    // The Module GUI's payload; from format version 61 on, the wireless input's order index.
    void LoadBin(CArchive& ar, int version);
    // Reads and drops a record's data (a record announced beside a front-panel GUI of the module's own).
    static void SkipBin(CArchive& ar, int version);

    CInstWirelessIn* GetInput() const;
    CInstWirelessOut* GetOutput() const;
};

// A Module Properties GUI feeding a View wireless output captioned "Properties".
class ImplicitPropertiesPanel : public ImplicitPanel {
public:
    ImplicitPropertiesPanel(CInstModule& module, bool shown);

    // The Module Properties GUI's payload, nothing else.
    void SaveData(CArchive& ar) const;
    void LoadData(CArchive& ar, int version);
    static void SkipData(CArchive& ar, int version);

    CInstWirelessOut* GetOutput() const;
};

} // namespace korvane
