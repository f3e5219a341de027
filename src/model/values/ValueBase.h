#pragma once
// Value objects through which a module hands the texts of its String components to another component.
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CValueBase {
public:
    virtual ~CValueBase() = default;
    virtual void Serialize() {}
    virtual std::string GetValue() const { return "String"; }
    virtual void SetValue(const std::string& /*text*/) {}
};

class CTextValue : public CValueBase {
public:
    explicit CTextValue(std::string text) : m_text(std::move(text)) {}
    std::string GetValue() const override { return m_text; }
    void SetValue(const std::string& text) override { m_text = text; }

    std::string m_text;
};

// A collection of value objects; the array owns them.
using CValueArray = std::vector<std::unique_ptr<CValueBase>>;

} // namespace korvane
