#pragma once
// Text Load reads a text file into a string; Text Save writes a string to a file as it is. A relative file name is
// looked up in the base folder of the engine root (the schematic's folder); without an engine root it stays as
// written (the current directory).
#include "components/data/CInstNamed.h"

#include <string>

namespace korvane {

// The file a pulled path text names, resolved for the component; Windows-style, before the native conversion.
std::string ResolveDesignPath(CInstCustom& component, const std::string& text);

// The text of a file read as text: every line, its line end (LF or CR LF) removed, followed by "\r\n", the last line
// too. False when the file cannot be read.
bool ReadTextLines(const std::string& nativePath, std::string& text);

class CInstTextLoad : public CInstNamed {
public:
    CInstTextLoad(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // Input 1 (Load): reads the file named at input 0, then fires the text and Done; nothing when it cannot be read.
    void L2R_TriggerId(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;

private:
    std::string m_text;
};

class CInstTextSave : public CInstNamed {
public:
    CInstTextSave(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // Input 2 (Save): writes input 0's bytes exactly to the file named at input 1, then fires Done; nothing when
    // the file cannot be created.
    void L2R_TriggerId(int wave, int connector) override;
};

} // namespace korvane
