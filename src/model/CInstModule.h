#pragma once
// CInstModule: the component of type id 1, a block that holds a schematic of its own in its container. Modules
// nest to any depth; the engine root's root module is a module too. A module answers its own engine root.
#include "model/CInstCustom.h"

#include <cstdint>
#include <memory>

namespace korvane {

class CInstWirelessIn;
class CInstWirelessOut;
class SchematicContainer;

class CInstModule : public CInstCustom {
public:
    // Bit values of m_flags.
    static constexpr std::uint8_t kPropertiesPinned = 1;
    static constexpr std::uint8_t kExcludedFromExport = 2;

    CInstModule(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstModule() override;

    CSynth* GetSynth() override { return m_pSynth; }
    bool IsModule() override { return true; }
    std::string GetDisplayName() override;
    std::string GetDescription() override;

    SchematicContainer* GetContainer() const { return m_pContainer.get(); }

    // Creates the component of a type id for this module (the parent every caller passes); null for an id
    // without a type record or without a class.
    CInstCustom* ComponentFactory(CSynth* synth, CInstModule* parent, int typeId, int x, int y);

    // ---- Wireless links ----
    // Appends to the transmitter's receivers every matching wireless input of this module's tree that lies in its
    // scope, depth first in container order; the transmitter's origin module is searched with this call.
    void CollectWirelessReceivers(CInstWirelessOut* transmitter);
    // A plain wireless output directly in this module, or the Wireless Output of a switched-on implicit panel
    // record, matches the transmitter.
    bool HasOwnMatchingTransmitter(CInstWirelessOut* transmitter);
    // A Module Wireless Output directly in this module matches the transmitter.
    bool HasMatchingModuleTransmitter(CInstWirelessOut* transmitter);
    // A module directly in this module answers HasMatchingModuleTransmitter.
    bool HasSubModuleWithModuleTransmitter(CInstWirelessOut* transmitter);
    // A Module Wireless Output lies directly in this module: the module is a transmitter.
    bool HasModuleWirelessOutput();
    // Every wireless output of the module tree (and of the switched-on panel records) rebuilds its matches, without
    // clearing any list first; used after a module was inserted, before the engine's full relink pass.
    void RelinkWirelessOutputs();

    // The implicit panel records' wireless ends; off and null while the module has no such record.
    bool IsFrontPanelRecordOn() const;
    bool IsPropertiesRecordOn() const;
    CInstWirelessIn* GetFrontPanelRecordInput() const;
    CInstWirelessOut* GetFrontPanelRecordOutput() const;
    CInstWirelessOut* GetPropertiesRecordOutput() const;

    // The engine root; not owned.
    CSynth* m_pSynth;
    // The module's contents; owned.
    std::unique_ptr<SchematicContainer> m_pContainer;
    // The format version the module was made with.
    std::int16_t m_formatVersion;
    std::uint8_t m_flags = 0;
};

} // namespace korvane
