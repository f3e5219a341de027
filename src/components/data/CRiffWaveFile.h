#pragma once
// CRiffWaveFile: the reader of RIFF WAVE files. It hands out the format record as the file holds it (the 16-byte
// PCM block, then the extra bytes of other format tags), the size of the "data" chunk and its raw bytes; the callers
// decide how to decode them. No size in the file is trusted beyond the file itself: a chunk that reaches past the
// end, a "fmt " chunk under 16 bytes or extra bytes the chunk does not hold make the open fail, and a "data" chunk
// that declares more bytes than the file holds is read up to the end of the file.
#include "platform/File.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The format record of a wave file.
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    // 0 for PCM (format tag 1); otherwise the count of the extra bytes that follow the 16-byte block.
    std::uint16_t extraSize = 0;
    std::vector<std::uint8_t> extra;
};

class CRiffWaveFile {
public:
    static constexpr int kModeRead = 1;
    // The result codes: success, a missing argument, any other failure.
    static constexpr int kOk = 0;
    static constexpr int kInvalidArg = static_cast<int>(0x80070057u);
    static constexpr int kFail = static_cast<int>(0x80004005u);

    CRiffWaveFile() = default;
    ~CRiffWaveFile();
    CRiffWaveFile(const CRiffWaveFile&) = delete;
    CRiffWaveFile& operator=(const CRiffWaveFile&) = delete;

    // Opens the file for reading (mode 1; other modes fail), reads its format and positions at the data. A path
    // that names no readable file fails: there are no wave resources to fall back on.
    int Open(const std::string& path, int mode);
    // The same over a file already open (tests and memory files); takes it over.
    int Open(std::unique_ptr<CFile> file, int mode);
    // Reads the "fmt " chunk into the format record.
    int ReadFormat();
    // Positions at the first byte of the "data" chunk; the whole chunk is to be read again.
    int ResetFile();
    // The data size in bytes (what the file holds of what the chunk declares).
    std::uint32_t GetSize() const { return m_dataSize; }
    // The size the "data" chunk declares; more than GetSize when the file ends early.
    std::uint32_t GetDeclaredSize() const { return m_declaredSize; }
    // Why the last open failed, in words ("it has no \"data\" chunk"); empty after a successful open.
    const std::string& GetError() const { return m_error; }
    // Copies up to count bytes of the data not read yet into the buffer; got receives the count copied.
    int Read(void* buffer, std::uint32_t count, std::uint32_t* got);
    void Close();

    // The format record after a successful open, else null.
    const WaveFormat* GetFormat() const { return m_format ? &*m_format : nullptr; }

private:
    struct Chunk {
        std::uint64_t start = 0; // first byte of the chunk's data
        std::uint32_t size = 0;
    };
    // Walks the chunks from the offset to the end of the "RIFF" chunk; false when the id is not there or a chunk
    // before it reaches past that end.
    bool FindChunk(const char* id, std::uint64_t from, Chunk& found);
    bool ReadExactly(void* buffer, std::size_t count);
    // Forgets the file and the format; the reason, when given, becomes GetError's text.
    int Fail(std::string reason = {});
    // Records the reason of a failure found on the way (answers kFail).
    int Refuse(std::string reason);

    std::unique_ptr<CFile> m_file;
    std::optional<WaveFormat> m_format;
    std::uint64_t m_riffEnd = 0;
    Chunk m_data;
    std::uint32_t m_dataSize = 0;
    std::uint32_t m_declaredSize = 0;
    std::string m_error;
    std::uint32_t m_remaining = 0;
    std::uint64_t m_position = 0;
};

} // namespace korvane
