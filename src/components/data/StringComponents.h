#pragma once
// String components: length, extract, find, split, replace, character codes and string arrays, computed at every
// pull from the inputs read with the caller's wave; a push at any input is passed straight on. Strings are byte
// strings: lengths and positions count bytes from 0.
#include "components/data/CInstNamed.h"

#include <string>

namespace korvane {

// The pure computations, apart from the components.
namespace strings {
std::string Extract(const std::string& s, int pos, int count);
std::string SplitLeft(const std::string& s, int pos);
std::string SplitRight(const std::string& s, int pos);
// r overwrites the bytes from pos on; the length of s never changes.
std::string Replace(const std::string& s, int pos, const std::string& r);
// The byte position of f in t, or -1, searching bytes. Without case only ASCII letters are upper-cased, so the
// bytes of a UTF-8 character are compared as they are and never split.
int Find(const std::string& t, const std::string& f, bool caseSensitive, bool reverse);
int ToAscii(const std::string& s);
std::string FromAscii(int n);
} // namespace strings

// The common part: the display name and a push at any input fires the outputs in order with the same wave.
class CInstStringFunction : public CInstNamed {
public:
    CInstStringFunction(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                        const ComponentNames& names);
    void L2R_TriggerId(int wave, int connector) override;
};

class CInstStringLength : public CInstStringFunction {
public:
    CInstStringLength(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    int R2L_GetInt(int wave, int connector) override;
};

class CInstStringExtract : public CInstStringFunction {
public:
    CInstStringExtract(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string R2L_GetString(int wave, int connector, void* context) override;
};

class CInstStringFind : public CInstStringFunction {
public:
    CInstStringFind(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    int R2L_GetInt(int wave, int connector) override;
};

class CInstStringSplit : public CInstStringFunction {
public:
    CInstStringSplit(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // Output 0 the part left of the position, output 1 the rest.
    std::string R2L_GetString(int wave, int connector, void* context) override;
};

class CInstStringReplace : public CInstStringFunction {
public:
    CInstStringReplace(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string R2L_GetString(int wave, int connector, void* context) override;
};

class CInstStringToASCII : public CInstStringFunction {
public:
    CInstStringToASCII(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    int R2L_GetInt(int wave, int connector) override;
};

class CInstASCIIToString : public CInstStringFunction {
public:
    CInstASCIIToString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string R2L_GetString(int wave, int connector, void* context) override;
};

class CInstStringToStringArray : public CInstStringFunction {
public:
    CInstStringToStringArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // One single-byte string per byte of the input, in the component's own sequence.
    StringArrayValue* R2L_GetStringArray(int wave, int connector) override;

private:
    StringArrayValue m_values;
};

class CInstStringArrayToString : public CInstStringFunction {
public:
    CInstStringArrayToString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string R2L_GetString(int wave, int connector, void* context) override;
};

class CInstSortStringArray : public CInstNamed {
public:
    CInstSortStringArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // Copies the input array sorted by bytes, then fires output 0 with a new wave; without an array nothing.
    void L2R_TriggerId(int wave, int connector) override;
    StringArrayValue* R2L_GetStringArray(int wave, int connector) override;
    // Output 0: every element followed by "\r\n".
    std::string R2L_GetString(int wave, int connector, void* context) override;

private:
    StringArrayValue m_values;
};

// Every element followed by "\r\n", the text form of a string array.
std::string JoinLines(const StringArrayValue& values);

} // namespace korvane
