#pragma once
// Variables of a compiled program: named 16-byte cells of the data block (four 32-bit lanes, one per voice), with
// their initial value, their place in the data block once the graph compilation gives them one, and every place in
// the code that must receive that place (their references).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CArchive;

class CVar {
public:
    enum Kind { kFloat = 1, kArray = 2, kInt = 3 };

    virtual ~CVar() = default;
    CVar(const CVar&) = delete;
    CVar& operator=(const CVar&) = delete;

    // Text form for the code listing: the value line, then a line of references ("  stage.offset," each).
    virtual std::string GetString() const = 0;
    // Writes the initial value at the address of lane k of the first cell (data block + data offset + 4 k).
    virtual void WriteInitialValue(void* lane) const = 0;
    // The stored record (the kind byte included); Load reads it after the code object has read the kind byte.
    virtual void Store(CArchive& archive) const;
    virtual void Load(CArchive& archive, int version);
    // Bytes to reserve in the data block.
    virtual int GetCellSize() const { return 16; }
    // A new variable of the same class, name, value, data offset and references.
    virtual std::unique_ptr<CVar> Clone() const = 0;

    void AddRef(std::int32_t codeOffset, int element, int stage);
    int GetRefCount() const { return static_cast<int>(m_refCodeOffsets.size()); }
    std::int32_t GetRefCodeOffset(int i) const { return m_refCodeOffsets.at(static_cast<std::size_t>(i)); }
    int GetRefElement(int i) const { return m_refElements.at(static_cast<std::size_t>(i)); }
    int GetRefStage(int i) const { return m_refStages.at(static_cast<std::size_t>(i)); }

    const std::string& GetName() const { return m_name; }
    int GetKind() const { return m_kind; }
    std::int32_t GetDataOffset() const { return m_dataOffset; }
    void SetDataOffset(std::int32_t offset) { m_dataOffset = offset; }
    // The 32 value bits: a float's bits, an int, or an array's initialisation mode.
    std::uint32_t GetValueBits() const { return m_value; }

protected:
    CVar(std::string name, int kind, std::uint32_t value);
    // Copies name, value, data offset and references into a fresh variable of the same class.
    void CopyInto(CVar& target) const;
    std::string GetRefString() const;
    void StoreHeader(CArchive& archive, std::uint32_t field) const;

    std::vector<std::int32_t> m_refCodeOffsets;
    std::vector<std::uint16_t> m_refElements;
    std::vector<std::uint16_t> m_refStages;
    std::string m_name;
    std::int32_t m_dataOffset = 0;
    std::int32_t m_kind;
    std::uint32_t m_value;
};

class CFloatVar : public CVar {
public:
    CFloatVar(std::string name, float value);
    std::string GetString() const override;
    void WriteInitialValue(void* lane) const override;
    std::unique_ptr<CVar> Clone() const override;
    float GetValue() const;
};

class CIntVar : public CVar {
public:
    CIntVar(std::string name, std::int32_t value);
    std::string GetString() const override;
    void WriteInitialValue(void* lane) const override;
    std::unique_ptr<CVar> Clone() const override;
    std::int32_t GetValue() const { return static_cast<std::int32_t>(m_value); }
};

class CArrayVar : public CVar {
public:
    enum Mode { kZero = 0, kConstant = 1, kRandom = 2 };

    CArrayVar(std::string name, std::int32_t elementCount);
    std::string GetString() const override;
    void WriteInitialValue(void* lane) const override;
    void Store(CArchive& archive) const override;
    void Load(CArchive& archive, int version) override;
    int GetCellSize() const override { return 16 * m_elementCount; }
    std::unique_ptr<CVar> Clone() const override;

    // Writes the values of the random mode from the generator seeded with seed (WriteInitialValue seeds it from the
    // clock).
    void WriteRandomValues(void* lane, std::uint32_t seed) const;

    void SetInitialiser(int mode, float constant, float low, float high);
    int GetMode() const { return static_cast<int>(m_value); }
    float GetConstant() const { return m_constValue; }
    float GetLow() const { return m_randLow; }
    float GetHigh() const { return m_randHigh; }
    std::int32_t GetElementCount() const { return m_elementCount; }

    // Element counts whose cells fit the data block's 32-bit offsets.
    static constexpr std::int32_t kMaxElementCount = 0x7FFFFFFF / 16;

private:
    float m_constValue = 0.0f;
    float m_randLow = 1.0f;
    float m_randHigh = 1.0f;
    std::int32_t m_elementCount;
};

} // namespace korvane
