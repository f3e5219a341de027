/*
 * Redirects ALSA to a configuration of the test's own by writing .asoundrc into a temporary folder
 * and then pointing HOME at it. The object must exist before the devices are listed, or the file
 * PCM is not among them.
 */
#include "support/FilePcmHome.h"

#include "engine/CDXLMain.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace korvane::test {

FilePcmHome::FilePcmHome()
{
    const char* home = std::getenv("HOME");
    m_previous = home ? home : "";
    // The temporary stream closes at the end of the statement, so the file is complete before HOME
    // changes.
    std::ofstream(m_folder / ".asoundrc") << "pcm.!default { type null }\n"
                                             "pcm."
                                          << kFilePcm
                                          << " {\n  type file\n  slave.pcm \"null\"\n  file \"" << OutputPath()
                                          << "\"\n  format \"raw\"\n"
                                             "  hint { show on description \"Korvane test file\" }\n}\n";
    setenv("HOME", m_folder.Path().c_str(), 1);
}

FilePcmHome::~FilePcmHome()
{
    setenv("HOME", m_previous.c_str(), 1);
}

int FilePcmHome::FilePcmIndex()
{
    std::vector<std::string> names;
    CDXLMain::ListOutputDevices(names);
    // The position in the list is the device index, so the name must match exactly.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == kFilePcm)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace korvane::test
