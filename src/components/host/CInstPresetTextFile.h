#pragma once
// CInstPresetTextFile: the "Preset Text File" component. It writes the stored values of the parameter components
// it reaches over its Preset output to a text file as a table (all programs or the current one, with or without
// their order), and reads such a table, or the older column format, back into them. Lines end in CR LF; numbers
// are written with "%f" and "%d" and read as atof and atoi would, in the "C" locale.
#include "components/data/CInstNamed.h"
#include "platform/Array.h"

#include <string>
#include <vector>

namespace korvane {

class CVstParameterBase;
class CInstVstParameter;
class CInstVstParameterArray;

class CInstPresetTextFile : public CInstNamed {
public:
    CInstPresetTextFile(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_TriggerId(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    bool TriggerOnLink(int index) override;

    void Save();
    void Load(int wave);

private:
    class LineReader;

    // The parameter components over the Preset output, in collection order; with storedOnly those kept in presets.
    std::vector<CVstParameterBase*> Collect(bool storedOnly);
    CVstParameterBase* FindByName(const std::vector<CVstParameterBase*>& components, const std::string& name);
    std::string ColumnName(int column, int currentProgram) const;
    std::string ParameterRow(CInstVstParameter& parameter) const;
    // The file's text for the linked parameters; empty when there are none.
    std::string PresetText();
    std::string ArrayRows(CInstVstParameterArray& array) const;
    void ReadTable(LineReader& lines, int parameterCount, int wave);
    void ReadParameterRow(CInstVstParameter& parameter, const CStringArray& values);
    void ReadArrayRows(CInstVstParameterArray* array, LineReader& lines, int elements);
    void ReadColumns(LineReader& lines, int parameterCount);

    CStringArray m_programNames;
    std::string m_loadedNames;
    bool m_currentOnly = false;
    bool m_withOrder = false;
    bool m_orderingColumn = false;
};

} // namespace korvane
