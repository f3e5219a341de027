#pragma once
// The components that work with modules as objects: the module reference (shows another module in its place and
// keeps its own values of that module's instance variables), Pointer (its own parent module), Child (a sub-module
// found by caption), and the two that carry only a name and their pins: Sync and Poly To Poly.
#include "model/CInstCustom.h"

#include <string>

namespace korvane {

class CInstModuleRef : public CInstCustom {
public:
    // Connector positions of the inputs from 1 on and of the outputs (grid units).
    static int InputY(int index) { return 2 * index + 1; }
    static int OutputY(int index) { return 2 * index + 3; }
    static constexpr int kOutputX = 6;
    // The most connectors of one side: connector indexes are one byte.
    static constexpr int kMaxConnectors = 256;

    CInstModuleRef(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstModuleRef() override;
    void LeaveEngine() override;

    void Initialise() override;
    void OnRefresh() override;
    bool IsModuleRef() override { return true; }
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    void GetScreenRect(int& left, int& top, int& width, int& height, float zoom) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    // The value of the variable at that position of the list; null outside it.
    CValueBase* GetValueEntry(int index) const;
    // The module last seen at input 0 (null until the reference is drawn).
    CInstModule* GetReferencedModule() const { return m_pModule; }
    int GetValueCount() const { return static_cast<int>(m_values.size()); }

    // Added to a variable's index when the variable reads its entry through this reference; 0 once the reference
    // has drawn its module.
    int m_varBase = 0;

private:
    // Empties the value list, then lets the referenced module collect its variables' current values into it.
    void RefreshValues();
    // Pulls input 0; a new module there becomes the referenced one and the inputs from 1 on follow its inputs.
    void FollowModule();
    void AddInput(int kind);
    void AddOutput(int kind);

    CValueArray m_values;
    CInstModule* m_pModule = nullptr;
};

class CInstPointer : public CInstCustom {
public:
    using CInstCustom::CInstCustom;
    // Its parent module.
    CInstCustom* R2L_GetInstCustom(int wave, int connector) override;
};

class CInstChild : public CInstCustom {
public:
    using CInstCustom::CInstCustom;
    // The first sub-module of the module at input 0 whose caption equals the text at input 1 byte for byte.
    CInstCustom* R2L_GetInstCustom(int wave, int connector) override;
    std::string GetDisplayName() override { return "Child"; }
};

class CInstSync : public CInstCustom {
public:
    using CInstCustom::CInstCustom;
    std::string GetDisplayName() override { return "Sync"; }
};

class CInstPolyToPoly : public CInstCustom {
public:
    using CInstCustom::CInstCustom;
    std::string GetDisplayName() override { return "Poly To Poly"; }
};

} // namespace korvane
