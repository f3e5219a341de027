// korvane render: loads an i386 VST 2 plug-in as a host does, plays notes or a MIDI file into it and writes what it
// gives out to a 32-bit float WAV file.
#include "Commands.h"

#include "CommandArguments.h"
#include "InputsApart.h"
#include "PluginLoading.h"
#include "platform/CountText.h"
#include "platform/DiskFile.h"
#include "platform/ReplacingFile.h"
#include "platform/WaveFileWriter.h"
#include "platform/midi/StandardMidiFile.h"
#include "vst/CRenderHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvane;

namespace {

constexpr const char* kUsage =
    "usage: korvane render PLUGIN.so OUT.wav [--seconds S] [--notes KEY:START:LEN[:VEL],...] [--midi FILE.mid]\n"
    "                      [--rate R] [--block B] [--tempo T] [--param I=V]... [--program N]\n"
    "                      [--chunk-in FILE] [--chunk-out FILE] [--preset]\n";

struct RenderOptions {
    std::string plugin;
    std::string wave;
    // Unless given: 2 s, or the notes' end and one second more.
    std::optional<double> seconds;
    std::string notes;
    std::string midiFile;
    int rate = 44100;
    int block = 512;
    double tempo = 120.0;
    std::vector<std::pair<int, float>> parameters;
    std::optional<int> program;
    std::string chunkIn;
    std::string chunkOut;
    // The chunks are one program's (a preset) instead of the bank.
    bool preset = false;
};

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::int64_t SampleAt(double seconds, int rate)
{
    return std::max<std::int64_t>(0, std::llround(seconds * rate));
}

// The longest render, in seconds: --seconds and the end of every note stay within it.
constexpr double kLongestRender = 3600.0;

// KEY:START:LEN[:VEL], times in seconds, as a note on and a note off on channel 1: a key from 0 to 127 and a velocity
// from 1 to 127, both whole, and a note that ends within the longest render.
void AddNotes(const std::string& list, int rate, std::vector<TimedMidiEvent>& events, double& end)
{
    for (const std::string& note : Split(list, ',')) {
        const std::vector<std::string> fields = Split(note, ':');
        if (fields.size() < 3 || fields.size() > 4)
            throw std::invalid_argument("a note is KEY:START:LEN[:VEL], not \"" + note + "\"");
        const std::string ofNote = " of the note \"" + note + "\"";
        const int key = WholeNumberWithin(fields[0], "the key" + ofNote, 0, 127);
        const double start = NumberWithin(fields[1], "the start" + ofNote, 0, kLongestRender, "seconds");
        const double length = NumberWithin(fields[2], "the length" + ofNote, 0, kLongestRender - start, "seconds");
        const int velocity = fields.size() == 4 ? WholeNumberWithin(fields[3], "the velocity" + ofNote, 1, 127) : 100;
        events.push_back({SampleAt(start, rate), 0x90, static_cast<std::uint8_t>(key),
                          static_cast<std::uint8_t>(velocity)});
        events.push_back({SampleAt(start + length, rate), 0x80, static_cast<std::uint8_t>(key), 0});
        end = std::max(end, start + length);
    }
}

const char* StatusName(int status)
{
    switch (status & 0xF0) {
    case 0x80: return "note off";
    case 0x90: return "note on";
    case 0xA0: return "poly pressure";
    case 0xB0: return "control change";
    case 0xC0: return "program change";
    case 0xD0: return "channel pressure";
    case 0xE0: return "pitch bend";
    default: return "system";
    }
}

// The file's events, each within the longest render as the notes of --notes are.
void AddMidiFile(const std::string& path, int rate, std::vector<TimedMidiEvent>& events, double& end)
{
    for (const midi::MidiFileEvent& e : midi::ReadStandardMidiFile(CDiskFile::ReadAll(path))) {
        if (!(e.seconds <= kLongestRender)) {
            char time[64];
            std::snprintf(time, sizeof time, "%.3f", e.seconds);
            throw std::invalid_argument("the MIDI file \"" + path + "\" has a " + StatusName(e.status) + " at " + time +
                                        " s, beyond the " + std::to_string(static_cast<int>(kLongestRender)) +
                                        " seconds a render may last");
        }
        events.push_back({SampleAt(e.seconds, rate), e.status, e.data1, e.data2});
        end = std::max(end, e.seconds);
    }
}

// I=V: a parameter index and its value.
std::pair<int, float> ParameterSetting(const std::string& text)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        throw std::invalid_argument("a parameter is I=V, not \"" + text + "\"");
    const double index = Number(text.substr(0, equals), "a parameter index");
    if (index < 0 || index != std::floor(index) || index > std::numeric_limits<int>::max())
        throw std::invalid_argument("the parameter index in \"" + text + "\" is out of range");
    const double value = Number(text.substr(equals + 1), "a parameter value");
    if (std::fabs(value) > std::numeric_limits<float>::max())
        throw std::invalid_argument("the parameter value in \"" + text + "\" is beyond a float's range");
    return {static_cast<int>(index), static_cast<float>(value)};
}

// A program number: whole, 0 or more, within an int.
int ProgramNumber(const std::string& text)
{
    const double program = Number(text, "--program");
    if (program < 0 || program != std::floor(program) || program > std::numeric_limits<int>::max())
        throw std::invalid_argument("the program \"" + text + "\" is out of range");
    return static_cast<int>(program);
}

// "0 to N-1" of a count, or "no NOUNs".
std::string RangeText(int count, const std::string& noun)
{
    return count > 0 ? noun + "s 0 to " + std::to_string(count - 1) : "no " + noun + "s";
}

// Every --param names a parameter the plug-in has, and the plug-in takes parameter values; --program names a
// program it has.
void CheckParameters(const RenderOptions& options, const vst::AEffect& effect)
{
    if (options.program && *options.program >= effect.numPrograms)
        throw std::invalid_argument("there is no program " + std::to_string(*options.program) + ": the plug-in has " +
                                    RangeText(effect.numPrograms, "program"));
    if (!options.parameters.empty() && !effect.setParameter)
        throw std::invalid_argument("the plug-in gives no setParameter call: --param cannot set anything");
    for (const auto& [index, value] : options.parameters) {
        if (index >= effect.numParams)
            throw std::invalid_argument("there is no parameter " + std::to_string(index) + ": the plug-in has " +
                                        RangeText(effect.numParams, "parameter"));
    }
}

// The chunk from the file, the program and the parameters, in this order, as a host restores a plug-in's state
// once it has switched it on.
void RestoreState(CRenderHost& host, const RenderOptions& options, std::FILE* report)
{
    vst::AEffect* effect = host.Effect();
    host.Resume();
    if (!options.chunkIn.empty()) {
        std::vector<std::uint8_t> chunk = CDiskFile::ReadAll(options.chunkIn);
        const auto taken = host.Dispatch(vst::effSetChunk, options.preset ? 1 : 0,
                                         static_cast<vst::VstIntPtr>(chunk.size()), chunk.data());
        std::fprintf(report, "Chunk %s: %zu bytes, %s\n", options.chunkIn.c_str(), chunk.size(),
                     taken ? "taken" : "refused");
    }
    if (options.program)
        host.Dispatch(vst::effSetProgram, 0, *options.program);
    for (const auto& [index, value] : options.parameters)
        effect->setParameter(effect, index, value);
}

// False, with the reason on standard error, when the plug-in answers a size but no data, or a negative size.
bool SaveChunk(CRenderHost& host, const RenderOptions& options, std::FILE* report)
{
    void* data = nullptr;
    const auto size = host.Dispatch(vst::effGetChunk, options.preset ? 1 : 0, 0, &data);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (size < 0 || (size > 0 && !bytes)) {
        std::fprintf(stderr, "korvane render: the plug-in answered a chunk of %s%s; %s is not written\n",
                     CountText(size, "byte").c_str(), size < 0 ? "" : " but gave no data", options.chunkOut.c_str());
        return false;
    }
    CDiskFile::WriteAll(options.chunkOut,
                        size > 0 ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>());
    std::fprintf(report, "Chunk %s: %d bytes\n", options.chunkOut.c_str(),
                 static_cast<int>(std::max<vst::VstIntPtr>(size, 0)));
    return true;
}

// A WAV file holds the frames of the outputs: its sizes are 32-bit counts of bytes.
void CheckWaveLength(std::int64_t frames, int outputs)
{
    const std::uint64_t largest = CFloatWaveStream::LargestFrameCount(std::max(outputs, 1));
    if (static_cast<std::uint64_t>(frames) > largest)
        throw std::invalid_argument(std::to_string(frames) + " frames of " + CountText(outputs, "channel") +
                                    " are more than a WAV file holds (" + std::to_string(largest) + ")");
}

// The length of the render: 0 to an hour.
double Seconds(const std::string& text)
{
    return NumberWithin(text, "--seconds", 0, kLongestRender, "seconds");
}

RenderOptions ParseOptions(const std::vector<std::string>& args)
{
    RenderOptions options;
    const std::vector<std::string> files = ParseArguments(args, [&](const std::string& arg, const OptionValue& value) {
        if (arg == "--seconds")
            options.seconds = Seconds(value());
        else if (arg == "--notes")
            options.notes = value();
        else if (arg == "--midi")
            options.midiFile = value();
        else if (arg == "--rate")
            options.rate = static_cast<int>(Number(value(), arg));
        else if (arg == "--block")
            options.block = static_cast<int>(Number(value(), arg));
        else if (arg == "--tempo")
            options.tempo = Number(value(), arg);
        else if (arg == "--param")
            options.parameters.push_back(ParameterSetting(value()));
        else if (arg == "--program")
            options.program = ProgramNumber(value());
        else if (arg == "--chunk-in")
            options.chunkIn = value();
        else if (arg == "--chunk-out")
            options.chunkOut = value();
        else if (arg == "--preset")
            options.preset = true;
        else
            return false;
        return true;
    });
    if (files.size() != 2)
        throw std::invalid_argument("a plug-in and a WAV file are needed");
    if (options.rate < 1000 || options.rate > 384000 || options.block < 1 || options.block > 65536 ||
        options.tempo <= 0)
        throw std::invalid_argument("rate, block or tempo out of range");
    options.plugin = files[0];
    options.wave = files[1];
    return options;
}

// The largest magnitude and the RMS over every channel of the blocks it is given; both are NaN when a sample is.
class LevelMeter {
public:
    void Add(const std::vector<std::vector<float>>& channels, int count)
    {
        for (const auto& channel : channels) {
            for (int i = 0; i < count; ++i) {
                const float sample = channel[static_cast<std::size_t>(i)];
                m_nan = m_nan || std::isnan(sample);
                m_peak = std::max(m_peak, static_cast<double>(std::fabs(sample)));
                m_squares += static_cast<double>(sample) * sample;
            }
        }
        m_count += static_cast<std::uint64_t>(count) * channels.size();
    }
    double Peak() const { return m_nan ? std::numeric_limits<double>::quiet_NaN() : m_peak; }
    double Rms() const
    {
        if (m_nan)
            return std::numeric_limits<double>::quiet_NaN();
        return m_count ? std::sqrt(m_squares / static_cast<double>(m_count)) : 0.0;
    }

private:
    bool m_nan = false;
    double m_peak = 0.0;
    double m_squares = 0.0;
    std::uint64_t m_count = 0;
};

// Whether the path names the file standard output writes to (/dev/stdout, or its pipe or file by another name).
bool IsStandardOutput(const std::string& path)
{
    struct stat named {};
    struct stat output {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
           named.st_dev == output.st_dev && named.st_ino == output.st_ino;
}

} // namespace

int RunRenderCommand(const std::vector<std::string>& args)
{
    RenderOptions options;
    std::vector<TimedMidiEvent> events;
    double end = 0.0;
    try {
        options = ParseOptions(args);
        if (!options.notes.empty())
            AddNotes(options.notes, options.rate, events, end);
        if (!options.midiFile.empty())
            AddMidiFile(options.midiFile, options.rate, events, end);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane render: %s\n%s", e.what(), kUsage);
        return 2;
    }
    // The chunk it reads is read whole before the first write: it may be written over.
    KeepOutputsApart({{"the plug-in", options.plugin}, {"the MIDI file", options.midiFile}},
                     {{"the WAV", options.wave}, {"the chunk", options.chunkOut}});
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedMidiEvent& a, const TimedMidiEvent& b) { return a.sample < b.sample; });
    const double seconds = options.seconds.value_or(events.empty() ? 2.0 : end + 1.0);

    // Where the sound or the chunk goes to standard output, the report goes to standard error instead.
    const bool soundToOutput =
        IsStandardOutput(options.wave) || (!options.chunkOut.empty() && IsStandardOutput(options.chunkOut));
    std::FILE* report = soundToOutput ? stderr : stdout;
    CRenderHost host(options.rate, options.block, options.tempo);
    if (!LoadPlugin(host, options.plugin, "render"))
        return 1;
    const vst::AEffect& effect = *host.Effect();
    const auto id = static_cast<std::uint32_t>(effect.uniqueID);
    std::fprintf(report,
                 "Loaded %s: \"%s\" by \"%s\", %s, id 0x%08X, %d inputs, %d outputs, %d programs, %d parameters, "
                 "latency %d\n",
                 options.plugin.c_str(), host.EffectName().c_str(), host.VendorName().c_str(),
                 host.IsSynth() ? "instrument" : "effect", id, effect.numInputs, effect.numOutputs, effect.numPrograms,
                 effect.numParams, effect.initialDelay);
    const auto frames = SampleAt(seconds, options.rate);
    try {
        CheckParameters(options, effect);
        CheckWaveLength(frames, effect.numOutputs);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "korvane render: %s\n", e.what());
        return 2;
    }
    if (effect.numOutputs == 0) {
        std::fprintf(stderr, "korvane render: the plug-in has no audio outputs: there is no sound to write to %s\n",
                     options.wave.c_str());
        return 1;
    }

    RestoreState(host, options, report);

    // The sound goes to the file as it is made: no more than a block of it is held.
    CReplacingFile file(options.wave);
    CFloatWaveStream wave(file, effect.numOutputs, static_cast<std::uint32_t>(frames), options.rate);
    LevelMeter level;
    host.Render(events, frames, [&](const std::vector<std::vector<float>>& outputs, int count) {
        wave.Write(outputs, static_cast<std::size_t>(count));
        level.Add(outputs, count);
    });
    file.Commit();
    std::fprintf(report, "Rendered %lld frames (%.3f s at %d Hz, blocks of %d, %zu MIDI events in) to %s: %d channels, "
                         "peak %.6f, RMS %.6f\n",
                 static_cast<long long>(frames), seconds, options.rate, options.block, events.size(),
                 options.wave.c_str(), effect.numOutputs, level.Peak(), level.Rms());
    const bool chunkSaved = options.chunkOut.empty() || SaveChunk(host, options, report);
    std::fprintf(report, "MIDI from the plug-in: %zu events\n", host.ReceivedMidi().size());
    for (const TimedMidiEvent& e : host.ReceivedMidi())
        std::fprintf(report, "  %lld  %s  channel %d  %d %d\n", static_cast<long long>(e.sample), StatusName(e.status),
                     (e.status & 0x0F) + 1, e.data1, e.data2);
    return chunkSaved ? 0 : 1;
}
