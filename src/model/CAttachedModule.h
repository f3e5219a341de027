#pragma once
// CAttachedModule: the holder that ties a value component to the small module that gives it a panel control. It
// owns the attached module, which has no parent module and lives only through its holder; the owner component
// keeps the holder. What the wireless search needs of it is the module; the pin proxies and the panel layout come
// with the value components.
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

    // The attached module; null while nothing is attached.
    CInstModule* GetModule() const { return m_pModule.get(); }
    CInstCustom* GetOwner() const { return m_pOwner; }

    std::unique_ptr<CInstModule> m_pModule;
    CInstCustom* m_pOwner;
    // The connector index passed to the owner when the module delivers a value.
    std::uint8_t m_triggerIndex;
    // The owner's output that the module's inputs read.
    std::int16_t m_valueIndex = 0;
    // Set while the editor shows a module on the chain through this holder: the module is then kept.
    std::uint8_t m_keepModule = 0;
};

} // namespace korvane
