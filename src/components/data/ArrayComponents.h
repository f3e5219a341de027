#pragma once
// Array components: the stores that build a float, int or string array element by element (350, 336, 338), the
// older fixed-size Float Array (87), the components that read one element (348, 337, 273) and the element-wise
// float array arithmetic (359, 358, 360). A store answers its own sequence, never a copy and never null.
#include "model/values/ArrayValues.h"
#include "components/data/CInstFloatArrayResult.h"
#include "components/data/CInstNamed.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// Inputs: 0 element value, 1 Index, 2 Set, 3 Clear. Outputs: 0 the array, 1 Done, 2 Size.
template <typename Element>
class CInstArrayStore : public CInstNamed {
public:
    using CInstNamed::CInstNamed;

    // Set stores the value at the index, growing the array to index + 1; a negative index, or one at or beyond
    // the element limit, changes nothing. Clear empties it.
    void L2R_TriggerId(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    // Floats "%f\r\n" and ints "%d\r\n" per element; strings joined without separator.
    std::string R2L_GetString(int wave, int connector, void* context) override;

    std::vector<Element>& Values() { return m_values; }

protected:
    std::vector<Element> m_values;
};

class CInstFloatArray2 : public CInstArrayStore<float> {
public:
    CInstFloatArray2(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;
};

class CInstIntArray : public CInstArrayStore<std::int32_t> {
public:
    CInstIntArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    IntArrayValue* R2L_GetIntArray(int wave, int connector) override;
};

class CInstStringArray : public CInstArrayStore<std::string> {
public:
    CInstStringArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    StringArrayValue* R2L_GetStringArray(int wave, int connector) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;
};

// The older Float Array: Size (input 0) allocates, Index (1) selects and reads, Value (2) writes the selected
// element; output 0 is the current value.
class CInstFloatArray : public CInstNamed {
public:
    CInstFloatArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_TriggerId(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    void Initialise() override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    bool HasStorage() const { return m_hasStorage; }
    const std::vector<float>& Elements() const { return m_elements; }
    int GetIndex() const { return m_index; }

private:
    // Reads the index from input 1 (below 0 counts as 0); answers whether it selects an element.
    bool ReadIndex();

    float m_value = 0.0f;
    bool m_hasStorage = false;
    std::vector<float> m_elements;
    int m_index = 0;
    int m_lastTriggerId = -1;
};

// Inputs: 0 the array, 1 Index, 2 Get. Outputs: 0 the element, 1 Done.
template <typename Element>
class CInstGetAt : public CInstNamed {
public:
    using CInstNamed::CInstNamed;
    void L2R_TriggerId(int wave, int connector) override;
    const Element& GetValue() const { return m_value; }

protected:
    virtual const std::vector<Element>* PullArray(int wave) = 0;
    Element m_value{};
};

class CInstFloatGetAt : public CInstGetAt<float> {
public:
    CInstFloatGetAt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    float R2L_GetFloat(int wave, int connector) override;

protected:
    const std::vector<float>* PullArray(int wave) override;
};

class CInstIntGetAt : public CInstGetAt<std::int32_t> {
public:
    CInstIntGetAt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    int R2L_GetInt(int wave, int connector) override;

protected:
    const std::vector<std::int32_t>* PullArray(int wave) override;
};

class CInstStringGetAt : public CInstGetAt<std::string> {
public:
    CInstStringGetAt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string R2L_GetString(int wave, int connector, void* context) override;

protected:
    const std::vector<std::string>* PullArray(int wave) override;
};

// Inputs: 0 FloatArray, 1 Float. Output 0 FloatArray: x + a[i].
class CInstFloatArrayAdd : public CInstFloatArrayResult {
public:
    CInstFloatArrayAdd(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Compute(int wave) override;
};

// Inputs: 0 FloatArray, 1 Float. Output 0 FloatArray: x × a[i].
class CInstFloatArrayMult : public CInstFloatArrayResult {
public:
    CInstFloatArrayMult(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Compute(int wave) override;
};

// Inputs: 0 and 1 FloatArray. Output 0: the element-wise sum, the shorter array extended with zeros; a missing
// array counts as empty.
class CInstFloatArrayAddArray : public CInstFloatArrayResult {
public:
    CInstFloatArrayAddArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Compute(int wave) override;
};

} // namespace korvane
