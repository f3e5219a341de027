// korvane wave info FILE: what a wave file or a "vawt" wave-table file holds, as the wave components read it.
#include "Commands.h"

#include "components/data/CRiffWaveFile.h"
#include "components/data/WaveDecoding.h"
#include "components/data/WaveFiles.h"
#include "platform/CountText.h"
#include "platform/DiskFile.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace korvane;

namespace {

// Info calls this only to choose which error to print, so a file that cannot be opened answers
// false instead of throwing. One shorter than four bytes fails the count test before the compare.
bool BeginsWithVawt(const std::string& path)
{
    try {
        CDiskFile file(path, CDiskFile::Mode::Read);
        char magic[4] = {};
        return file.Read(magic, sizeof magic) == sizeof magic && std::memcmp(magic, "vawt", 4) == 0;
    } catch (const CFileException&) {
        return false;
    }
}

// Needs a reader whose Open succeeded, as the format is dereferenced unchecked. The header fields
// are printed before decoding, so they appear even when the samples are then refused.
void PrintWaveFile(CRiffWaveFile& reader, const std::string& path)
{
    const WaveFormat& format = *reader.GetFormat();
    std::printf("%s: RIFF WAVE\n", path.c_str());
    std::printf("format tag %u, channels %u, samples per second %u, average bytes per second %u, block align %u, "
                "bits per sample %u, extra size %u\n",
                format.formatTag, format.channels, format.samplesPerSec, format.avgBytesPerSec, format.blockAlign,
                format.bitsPerSample, format.extraSize);
    if (!format.extra.empty()) {
        std::printf("extra bytes");
        for (std::uint8_t byte : format.extra)
            std::printf(" %02x", byte);
        std::printf("\n");
    }
    // With 1000 bytes declared and 600 present, this prints 600 as the data size and 1000 as the
    // declared one.
    if (reader.GetDeclaredSize() > reader.GetSize())
        std::printf("data size %u bytes (truncated: the \"data\" chunk declares %u, the file ends early)\n",
                    reader.GetSize(), reader.GetDeclaredSize());
    else
        std::printf("data size %u bytes\n", reader.GetSize());
    WaveBlock wave;
    const wavedata::Status status = wavedata::Decode(reader, wavedata::Layout::AsFile, format.channels, wave);
    if (status == wavedata::kBadFormat) {
        std::printf("Wave File: status %d (refused: %s per sample; Wave File reads 16 and 24)\n", status,
                    CountText(format.bitsPerSample, "bit").c_str());
        return;
    }
    if (status != wavedata::kLoaded) {
        std::printf("Wave File: status %d (refused: its samples could not be read)\n", status);
        return;
    }
    // Count() spans all channels, so 2000 values in 2 channels make 1000 per channel; a channel
    // count of 0 gives 0 instead of dividing by zero.
    const std::size_t perChannel = format.channels != 0 ? wave.Count() / format.channels : 0;
    std::printf("Wave File: status %d, rate %u, channels %u, samples per channel %zu\n", status,
                format.samplesPerSec, format.channels, perChannel);
}

// Tries RIFF first and the wave table only when that fails, keeping both errors until one is
// chosen. A RIFF file that opens answers 0 even if its samples are refused: the printed status
// carries that result.
int Info(const std::string& path)
{
    CRiffWaveFile reader;
    if (reader.Open(path, CRiffWaveFile::kModeRead) == CRiffWaveFile::kOk) {
        PrintWaveFile(reader, path);
        return 0;
    }
    VawtTable table;
    std::string vawtError;
    if (ReadVawtFile(path, table, &vawtError)) {
        std::printf("%s: vawt wave table\nwave size %d, wave count %d, values %zu\n", path.c_str(), table.waveSize,
                    table.waveCount, table.values.Count());
        return 0;
    }
    // A file that begins as a wave table is refused for what its table lacks, any other for what its RIFF lacks.
    std::fprintf(stderr, "korvane wave: %s is neither a readable RIFF WAVE file nor a vawt wave table: %s\n",
                 path.c_str(), (BeginsWithVawt(path) ? vawtError : reader.GetError()).c_str());
    return 1;
}

} // namespace

// Wrong arguments answer 2, which keeps them apart from the 1 that Info gives for a file neither
// reader accepts.
int RunWaveCommand(const std::vector<std::string>& args)
{
    if (args.size() != 2 || args[0] != "info") {
        std::fprintf(stderr, "usage: korvane wave info FILE\n");
        return 2;
    }
    return Info(args[1]);
}
