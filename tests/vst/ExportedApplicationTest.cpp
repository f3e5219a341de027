// An exported stand-alone application run as a user runs it: the module, whose Direct Sound Out selects the ALSA
// file PCM, plays the same frames through the application as through "korvane play" of the module's schematic.
#include "engine/CInstDirectSoundOut.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicStream.h"
#include "platform/DiskFile.h"
#include "platform/MemFile.h"
#include "support/FilePcmHome.h"
#include "support/QuietMessages.h"
#include "support/ScriptedExport.h"
#include "support/TestComponent.h"
#include "vst/PackageEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace korvane;
using namespace korvane::test;

namespace {

constexpr int kDirectSoundOut = 169;

// The 16-bit frames the file PCM received, from the first that is not silent.
std::vector<std::int16_t> ReceivedFrames(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = CDiskFile::ReadAll(path);
    std::vector<std::int16_t> frames(bytes.size() / 2);
    std::memcpy(frames.data(), bytes.data(), frames.size() * 2);
    std::size_t first = 0;
    while (first + 1 < frames.size() && frames[first] == 0 && frames[first + 1] == 0)
        first += 2;
    return std::vector<std::int16_t>(frames.begin() + static_cast<long>(first), frames.end());
}

int RunLogged(const std::string& command, const std::string& log)
{
    return std::system((command + " > '" + log + "' 2>&1").c_str());
}

} // namespace

TEST(ExportedApplicationTest, PlaysItsPackageAsThePlayCommandPlaysTheSchematic)
{
    QuietMessages quiet;
    FilePcmHome home;
    const int device = FilePcmHome::FilePcmIndex();
    ASSERT_GE(device, 0) << "PortAudio does not list the file PCM";

    // A ramp that rises by 1/64 of the cosine's 1 per sample, on both channels of Direct Sound Out.
    SchematicBuilder schematic;
    CInstModule& module = schematic.AddModule(10, 10);
    module.SetCaption("Ramp");
    const auto add = [&](int typeId) -> CInstCustom& { return schematic.Create(typeId, 1, 1, &module); };
    CInstCustom& one = add(43);
    CInstCustom& two = add(15);
    schematic.Link(one, 0, two, 0);
    schematic.Link(one, 0, two, 1);
    CInstCustom* step = &one;
    for (int i = 0; i < 6; ++i) {
        CInstCustom& half = add(294);
        schematic.Link(*step, 0, half, 0);
        schematic.Link(two, 0, half, 1);
        step = &half;
    }
    CInstCustom& ramp = add(32);
    schematic.Link(*step, 0, ramp, 0);
    auto& out = static_cast<CInstDirectSoundOut&>(add(kDirectSoundOut));
    schematic.Link(ramp, 0, out, 0);
    schematic.Link(ramp, 0, out, 1);
    out.m_selected = device;

    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        SaveSchematicStream(schematic.Synth(), module, ar);
        ar.Close();
        CDiskFile::WriteAll(home.Path("ramp.kvs"), file.Bytes());
    }
    const std::string play = std::string(KORVANE_BINARY_DIR) + "/tools/korvane play " + home.Path("ramp.kvs");
    ASSERT_EQ(RunLogged(play + " --seconds 0.5", home.Path("play.log")), 0);
    const std::vector<std::int16_t> played = ReceivedFrames(home.OutputPath());
    std::filesystem::remove(home.OutputPath());
    ASSERT_GT(played.size(), 2u * 10000);

    // Exported through the application dialog into the home folder, from the build's templates.
    ASSERT_EQ(ExportWithDialog(module, ExportForm::Application, "Ramp App", home.Path("")), kPackageSuccess);

    const std::string app = home.Path("Ramp App");
    const int status = RunLogged("'" + app + "' --seconds 0.5", home.Path("app.log"));
    const auto log = CDiskFile::ReadAll(home.Path("app.log"));
    ASSERT_EQ(status, 0) << std::string(log.begin(), log.end());
    EXPECT_NE(std::string(log.begin(), log.end()).find("Ramp App by Korvane: playing through Direct Sound Out"),
              std::string::npos)
        << std::string(log.begin(), log.end());
    const std::vector<std::int16_t> frames = ReceivedFrames(home.OutputPath());
    ASSERT_GT(frames.size(), 2u * 10000);
    EXPECT_TRUE(std::equal(played.begin(), played.begin() + 2 * 10000, frames.begin()));

    // Without its package the template says so.
    EXPECT_NE(RunLogged(std::string(KORVANE_BINARY_DIR) + "/install/exe --seconds 0", home.Path("bare.log")), 0);
}
