#pragma once
// CPresetManagerBase: what a module and the engine ask of the Preset Manager component that holds a module's
// programs and host parameters. The module keeps a pointer to its manager and forwards the plug-in's parameter,
// program, name and chunk calls to it; the engine refreshes every registered manager after a load.
#include "model/CInstCustom.h"

#include <string>

namespace korvane {

class CPresetManagerBase : public CInstCustom {
public:
    using CInstCustom::CInstCustom;

    // Rebuilds the parameter list and the chunk table from the parameter components reachable over Preset links.
    virtual void CollectParameters() = 0;
    virtual int GetParameterCount() const = 0;
    virtual float GetParameter(int index) = 0;
    virtual void SetParameter(int index, float value) = 0;
    virtual bool CanBeAutomated(int index) = 0;
    virtual std::string GetParameterName(int index) = 0;
    virtual std::string GetParameterDisplay(int index) = 0;
    virtual std::string GetParameterLabel(int index) = 0;
    virtual int GetProgramCount() const = 0;
    virtual int GetCurrentProgram() const = 0;
    // -1 selects the current program again; an index out of range does nothing.
    virtual void SetCurrentProgram(int index, bool notify) = 0;
    virtual void SetProgramName(const std::string& name) = 0;
    virtual std::string GetCurrentProgramName() = 0;
    // False for an index out of range; else the name ("Program %d" when empty).
    virtual bool GetProgramNameIndexed(int index, std::string& name) = 0;
    // Chunks: headerless little-endian float cells; the memory stays owned by the manager.
    virtual int GetChunk(bool isPreset, void** data) = 0;
    virtual int SetChunk(const void* data, int byteCount, bool isPreset) = 0;
    virtual void SetNumProgramsFromInput(bool notify) = 0;
    // The manager's Preset output reaches the component over links within the manager's module.
    virtual bool ReachesComponent(CInstCustom* component) = 0;
};

} // namespace korvane
