#include "model/modules/CAttachedModule.h"

#include "model/modules/CInstModule.h"

namespace korvane {

CAttachedModule::CAttachedModule(CInstCustom* owner, std::unique_ptr<CInstModule> module, std::uint8_t triggerIndex)
    : m_pModule(std::move(module)), m_pOwner(owner), m_triggerIndex(triggerIndex)
{
}

CAttachedModule::~CAttachedModule() = default;

} // namespace korvane
