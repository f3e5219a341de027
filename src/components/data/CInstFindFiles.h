#pragma once
// CInstFindFiles: lists the names of the files (and folders) that match a folder and a wildcard pattern such as
// "C:\Takes\*.wav" (type id 271). A pattern without a folder searches the current directory.
#include "components/data/CInstNamed.h"

namespace korvane {

class CInstFindFiles : public CInstNamed {
public:
    CInstFindFiles(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Input 1 (Find): searches with input 0's pattern, then fires the names, their count and Done.
    void L2R_TriggerId(int wave, int connector) override;
    // Output 0: the names without folder, in the order the file system lists them.
    StringArrayValue* R2L_GetStringArray(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    // Output 0: every name followed by "\r\n".
    std::string R2L_GetString(int wave, int connector, void* context) override;

private:
    StringArrayValue m_names;
};

} // namespace korvane
