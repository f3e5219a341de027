#pragma once
// Add, Multiply, Divide and Modulus: two Template inputs and a Template output. Multiply, Divide and Modulus take
// their connectors' kinds from their links (and return to Template when unlinked); Add keeps Template unless the
// editor's kind chooser sets an input. The value pulls work on floats and integers; integer quotients and
// remainders answer -1 for a zero divisor. Multiply keeps the product of a Graph at input 0 and a Float at input 1;
// Divide and Modulus keep the element-wise quotient or remainder of a Float Array at input 0 and a Float at input
// 1, rebuilt by a push at input 0 and answered as a graph while those kinds hold.
#include "components/data/CInstPassOnce.h"

#include <memory>

namespace korvane {

class CFloatBuffer;

class CInstAdd : public CInstPassOnce {
public:
    CInstAdd(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    float R2L_GetFloat(int wave, int connector) override;
    bool IsInputTemplate(std::int16_t index) override;
    // The output stays Template.
    void SetOutputType(int index, int kind) override;
};

// The kind adoption and the kept result array of Multiply, Divide and Modulus.
class CInstGenericArithmetic : public CInstPassOnce {
public:
    using CInstPassOnce::CInstPassOnce;
    ~CInstGenericArithmetic() override;

    void Initialise() override;
    void InputLinksChanged(int index) override;
    void OutputLinksChanged(int index) override;
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;

protected:
    // True while input 0 has the kind and input 1 kind Float.
    bool KindsAre(int input0Kind) const;
    // The kind of input 0 whose combination with a Float the result array holds.
    virtual int ArrayKind() const = 0;

    std::unique_ptr<CFloatBuffer> m_result;
};

class CInstMultiply : public CInstGenericArithmetic {
public:
    CInstMultiply(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    float R2L_GetFloat(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;

protected:
    int ArrayKind() const override;
};

// A push at input 1 is recorded and goes no further; a push at input 0 rebuilds the result array and goes on.
class CInstElementwiseArithmetic : public CInstGenericArithmetic {
public:
    using CInstGenericArithmetic::CInstGenericArithmetic;
    void L2R_TriggerId(int wave, int connector) override;

protected:
    int ArrayKind() const override;
    virtual float Element(float value, float divisor) const = 0;
};

class CInstDivide : public CInstElementwiseArithmetic {
public:
    CInstDivide(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // IEEE division: a zero divisor gives an infinity or NaN.
    float R2L_GetFloat(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;

protected:
    float Element(float value, float divisor) const override;
};

class CInstModulus : public CInstElementwiseArithmetic {
public:
    CInstModulus(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // The remainder of both values truncated to integers; 0 when the divisor truncates to 0.
    float R2L_GetFloat(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;

protected:
    float Element(float value, float divisor) const override;
};

} // namespace korvane
