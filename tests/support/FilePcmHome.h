#pragma once
// HOME points at a folder whose ALSA configuration has a null default device and a hinted file PCM
// ("korvanefile") that writes raw frames into "out.raw" there; the previous HOME comes back afterwards.
#include "support/TempFolder.h"

#include <string>

namespace korvane::test {

class FilePcmHome {
public:
    static constexpr const char* kFilePcm = "korvanefile";

    FilePcmHome();
    ~FilePcmHome();
    FilePcmHome(const FilePcmHome&) = delete;
    FilePcmHome& operator=(const FilePcmHome&) = delete;

    std::string OutputPath() const { return m_folder / "out.raw"; }
    std::string Path(const std::string& name) const { return m_folder / name; }
    // The list index of the file PCM among the Direct Sound Out devices, or -1.
    static int FilePcmIndex();

private:
    TempFolder m_folder;
    std::string m_previous;
};

} // namespace korvane::test
