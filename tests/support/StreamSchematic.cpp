/*
 * Builds small graphs of factory-made components in the root module and runs them on host buffers.
 * Input and Output each add a host-facing component and link it, and the lane helpers call them
 * four times around a Pack or Unpack, so the order of these calls decides which host channel is
 * which. Run copies the caller's channels in, processes one piece and copies the engine's outputs
 * back.
 */
#include "support/StreamSchematic.h"

#include "components/stream/PackUnpack.h"
#include "runtime/SharedTables.h"
#include "runtime/WaveTables.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace korvane::test {

namespace {
constexpr int kPackId = 205;
constexpr int kUnpackId = 206;
} // namespace

namespace {
// Under CTest every test program shares one table folder per run (emptied when the run starts): the first program
// computes the band-limited tables, the others read them. A test program started on its own computes them in a
// folder of its own.
std::string WaveTableFolderForTests()
{
    // An unset or empty variable, or a folder that cannot be created, falls through to the folder
    // of this process.
    if (const char* shared = std::getenv("KORVANE_TEST_TABLE_FOLDER"); shared != nullptr && *shared != '\0') {
        std::error_code error;
        std::filesystem::create_directories(shared, error);
        if (!error)
            return shared;
    }
    // Static, so the folder is made on first use and outlives the call; a local one would be
    // deleted before its path could be used.
    static TempFolder folder;
    return folder.Path().string();
}
} // namespace

void StartWaveTablesForTests()
{
    const std::string folder = WaveTableFolderForTests();
    BuildSharedTables();
    StartSawTable(folder, true);
    StartTriangleTable(folder, true);
}

CInstCustom* StreamSchematic::Create(int typeId)
{
    CInstModule& root = Schematic().Root();
    CInstCustom* component = root.ComponentFactory(&Synth(), &root, typeId, 0, 0);
    // The container takes ownership of the factory's raw pointer, so callers must not delete what
    // they get back.
    if (component)
        Schematic().Container().AddComponent(std::unique_ptr<CInstCustom>(component));
    return component;
}

CInstVstInput& StreamSchematic::Input(CInstCustom& to, int input)
{
    CInstVstInput& source = AddInput();
    Link(source, 0, to, input);
    return source;
}

CInstMonoOut& StreamSchematic::Output(CInstCustom& from, int output)
{
    CInstMonoOut& sink = AddOutput();
    Link(from, output, sink, 0);
    return sink;
}

void StreamSchematic::LaneInputs(CInstCustom& to, int input)
{
    CInstPack& pack = Add<CInstPack>(kPackId);
    // Each pass takes the next host channel: with two VST inputs already present, lanes 0 to 3 are
    // fed by channels 2 to 5.
    for (int lane = 0; lane < 4; ++lane)
        Input(pack, lane);
    Link(pack, 0, to, input);
}

void StreamSchematic::LaneOutputs(CInstCustom& from, int output)
{
    CInstUnpack& unpack = Add<CInstUnpack>(kUnpackId);
    Link(from, output, unpack, 0);
    for (int lane = 0; lane < 4; ++lane)
        Output(unpack, lane);
}

std::vector<Channel> StreamSchematic::Run(int count, const std::vector<Channel>& inputs, bool commit)
{
    // The buffers follow the engine's input count, not the caller's: three channels given to an
    // engine with two inputs have the third ignored. Each channel used must hold at least count
    // samples.
    HostBuffers hostInputs(static_cast<int>(Synth().m_vstInputs.size()), count);
    for (std::size_t i = 0; i < inputs.size() && i < Synth().m_vstInputs.size(); ++i)
        std::copy(inputs[i].begin(), inputs[i].begin() + count, hostInputs[static_cast<int>(i)].begin());
    HostBuffers hostOutputs = PluginEngine::Run(hostInputs, count, commit);
    std::vector<Channel> outputs;
    for (std::size_t j = 0; j < Synth().m_outputs.size(); ++j)
        outputs.push_back(hostOutputs[static_cast<int>(j)]);
    return outputs;
}

} // namespace korvane::test
