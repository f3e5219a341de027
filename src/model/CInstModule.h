#pragma once
// CInstModule: the component of type id 1, a block that holds a schematic of its own in its container. Modules
// nest to any depth; the engine root's root module is a module too. A module answers its own engine root.
#include "model/CInstCustom.h"

#include <cstdint>
#include <memory>

namespace korvane {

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

    // The engine root; not owned.
    CSynth* m_pSynth;
    // The module's contents; owned.
    std::unique_ptr<SchematicContainer> m_pContainer;
    // The format version the module was made with.
    std::int16_t m_formatVersion;
    std::uint8_t m_flags = 0;
};

} // namespace korvane
