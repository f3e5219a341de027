#pragma once
// Code components made without an engine or module (nothing is assembled): for the text, drawing and payload
// tests that need only the component's own behaviour.
#include "components/code/CInstCode.h"
#include "registry/ConnectionKind.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvane::test {

class DetachedCode : public ::testing::Test {
protected:
    DetachedCode() : m_record(MakeTypeRecord(22, {}, {{kKindCode}})) {}

    std::unique_ptr<CInstCode> Make(int kind)
    {
        auto code = std::make_unique<CInstCode>(nullptr, nullptr, m_record.get(), 0, 0);
        code->SetKind(kind);
        return code;
    }

    std::unique_ptr<ComponentTypeRecord> m_record;
};

} // namespace korvane::test
