#pragma once
// CAttachedModule: the holder that ties a value component to the small module it carries (an edit control, a
// colour control, a push button, a check box or a drop list built from one of the program's "MODULE" resources).
// The holder owns the module; the module has no parent and lives only through its holder. This far the holder
// keeps the module and its owner; attaching, the proxy pins and the saved layout come with the value components.
#include <cstdint>
#include <memory>

namespace korvane {

class CInstCustom;
class CInstModule;

class CAttachedModule {
public:
    CAttachedModule(CInstCustom* owner, std::unique_ptr<CInstModule> module, std::uint8_t triggerIndex);
    ~CAttachedModule();
    CAttachedModule(const CAttachedModule&) = delete;
    CAttachedModule& operator=(const CAttachedModule&) = delete;

    CInstModule* GetModule() const { return m_pModule.get(); }

    // The attached module, owned; null while nothing is attached.
    std::unique_ptr<CInstModule> m_pModule;
    // The value component that holds this holder; not owned.
    CInstCustom* m_pOwner;
    // The connector index passed to the owner's TakeAttachedValue.
    std::uint8_t m_triggerIndex;
    // The owner's output connector that the proxy inputs read.
    std::int16_t m_valueIndex = 0;
    // Set while the editor shows the attached module: releasing leaves it alone.
    std::uint8_t m_keepModule = 0;
};

} // namespace korvane
