#pragma once
// A float cell declared by a component whose program the generated-code encoder encodes (Poly Display, Mono Test):
// the component sets the data offset when it allocates its cells, writes the value into all four lanes of that cell
// when it initialises its data, and passes name and offset in the encoder's lists.
#include <cstdint>
#include <string>
#include <utility>

namespace korvane {

class CFloatDecl {
public:
    CFloatDecl(std::string name, float value) : m_name(std::move(name)), m_value(value) {}
    virtual ~CFloatDecl() = default;

    std::string m_name;
    float m_value;
    std::int32_t m_offset = 0;
};

} // namespace korvane
