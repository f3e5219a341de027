#pragma once
// Graph components: Graph Create (182) builds a graph value by value; Graph to Float (183), Graph Max (232) and
// Graph Sum (148) measure one; Graph Sort (147), Graph Section (168), Norm (195), Log (229) and FFT (178) answer
// a transformed copy. Every result graph is owned by its component and replaced whole by each computation.
#include "components/data/CInstNamed.h"
#include "runtime/CFloatBuffer.h"

#include <memory>

namespace korvane {

// Inputs: 0 N, 1 index, 2 value, 3 set. Output 0 the graph, 16 values k/16 at first.
class CInstGraphCreate : public CInstNamed {
public:
    CInstGraphCreate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_TriggerId(int wave, int connector) override;
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    void Initialise() override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

private:
    std::unique_ptr<CFloatBuffer> m_graph;
};

// Inputs: 0 graph, 1 index. Output 0 the value at the index; fires only when it changes.
class CInstGraphToFloat : public CInstNamed {
public:
    CInstGraphToFloat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;

private:
    float m_value = 0.0f;
};

// Input 0 graph. Output 0 the index of the first largest element, output 1 that element.
class CInstGraphMax : public CInstNamed {
public:
    CInstGraphMax(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    bool TriggerOnLink(int index) override;

private:
    int m_index = 0;
    float m_maximum = 0.0f;
};

// Input 0 graph. Output 0 the sum of its elements, added in double precision.
class CInstGraphSum : public CInstNamed {
public:
    CInstGraphSum(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;

private:
    float m_sum = 0.0f;
};

// A component answering one result graph at output 0, null until its first computation.
class CInstGraphResult : public CInstNamed {
public:
    using CInstNamed::CInstNamed;
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;

protected:
    // A new result holding a copy of the source's elements.
    void ReplaceWithCopy(const CFloatBuffer& source);

    std::unique_ptr<CFloatBuffer> m_result;
};

class CInstGraphSort : public CInstGraphResult {
public:
    CInstGraphSort(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
};

// Scales a copy into 0..1 by its minimum and maximum; a graph whose elements are all equal gives zeros.
class CInstGraphNorm : public CInstGraphResult {
public:
    CInstGraphNorm(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
};

// A copy in decibels.
class CInstGraphLog : public CInstGraphResult {
public:
    CInstGraphLog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
};

// Inputs: 0 graph, 1 N, 2 First. Output 0: the N values from First on, zeros where the source has none.
class CInstGraphSection : public CInstGraphResult {
public:
    CInstGraphSection(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    void Initialise() override;

private:
    void Recompute();

    int m_count = 1;
    int m_first = 0;
};

// Input 0 graph. Output 0 the magnitude spectrum, output 1 the phase in degrees, of the first power-of-two
// values (at most 16384).
class CInstGraphFft : public CInstNamed {
public:
    CInstGraphFft(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    void Initialise() override;

private:
    void Compute();

    std::unique_ptr<CFloatBuffer> m_magnitude;
    std::unique_ptr<CFloatBuffer> m_phase;
};

} // namespace korvane
