// moduleresources OUT.cpp: builds the five built-in control modules from their tables with the program's own
// classes, saves each with the module's SaveBin and writes them as the "MODULE" resources 184 to 188 of
// src/resources/ModuleResources.cpp.
#include "ModuleTable.h"

#include "engine/CSynth.h"
#include "platform/MemFile.h"
#include "resources/ModuleResources.h"
#include "vst/LibraryHooks.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

using namespace korvane;

namespace {

// u32 length of what follows the version, u16 format version, the module record.
std::vector<std::uint8_t> ResourceBytes(CInstModule& module)
{
    CMemFile file(4096);
    {
        CArchive ar(&file, CArchive::store);
        module.SaveBin(ar);
        ar.Close();
    }
    const std::vector<std::uint8_t> record = file.Bytes();
    const auto length = static_cast<std::uint32_t>(record.size());
    const auto version = static_cast<std::uint16_t>(GetFileVersion());
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                    static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24),
                                    static_cast<std::uint8_t>(version), static_cast<std::uint8_t>(version >> 8)};
    bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

void WriteArray(std::ostream& out, int number, const std::vector<std::uint8_t>& bytes)
{
    out << "// " << number << " \"" << tools::ControlModule(number).caption << "\"\n";
    out << "constexpr std::uint8_t kModule" << number << "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X,", bytes[i]);
        out << (i % 16 == 0 ? "\n    " : " ") << hex;
    }
    out << "\n};\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: moduleresources OUT.cpp\n";
        return 2;
    }
    RegisterLibraryHooks();
    std::ostringstream out;
    out << "// Written by tools/moduleresources from its tables of the built-in control modules: do not edit.\n"
           "#include \"resources/ModuleResources.h\"\n\nnamespace korvane {\n\nnamespace {\n\n";
    try {
        CSynth synth;
        for (int number = kFirstControlModuleResource; number <= kLastControlModuleResource; ++number) {
            std::unique_ptr<CInstModule> module = tools::BuildModule(synth, tools::ControlModule(number));
            WriteArray(out, number, ResourceBytes(*module));
        }
    } catch (const std::exception& e) {
        std::cerr << "moduleresources: " << e.what() << "\n";
        return 1;
    }
    out << "} // namespace\n\nstd::span<const std::uint8_t> BuiltInModuleBytes(int number)\n{\n    switch (number) {\n";
    for (int number = kFirstControlModuleResource; number <= kLastControlModuleResource; ++number)
        out << "    case " << number << ":\n        return kModule" << number << ";\n";
    out << "    default:\n        return {};\n    }\n}\n\n} // namespace korvane\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    return file ? 0 : 1;
}
