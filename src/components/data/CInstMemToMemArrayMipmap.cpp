/*
 * Builds increasingly filtered copies of the wave tables in a buffer, laid out level by level in
 * one block with a record over each table. Build pulls the inputs, sizes the result through
 * MipmapLevelCount and moves the block into m_current only after its checks and its own
 * allocations have succeeded. Each level starts from the source samples, not from the level
 * before. It is then either filtered by LowPassLevel as one run, or taken table by table through a
 * transform, a cleared band and a transform back.
 */
#include "components/data/CInstMemToMemArrayMipmap.h"

#include "components/data/DataPins.h"
#include "components/data/FftRoutines.h"
#include "model/connectors/InputConnector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace korvane {

namespace {

const ComponentNames kMipmapNames{"Mem to MemArray",
                                  "Splits a Memory buffer into several memory buffers of an equal specified size"};

constexpr int kMaxTableSamples = 44100;
// Sizes the filter's state arrays; Build clamps the stack input to it, so LowPassLevel cannot
// index past them.
constexpr int kMaxStack = 5;
// -2π / 44100: the one-pole coefficient per Hz of cut-off.
constexpr double kCutoffPerHz = -0.00014247573696145124;

// The one-pole cascade over one level, its state running on across the level's tables.
void LowPassLevel(float* values, std::int64_t count, double cutoff, int stack)
{
    // The share of the remaining difference taken per sample: a cut-off of 22050 Hz gives 1 -
    // exp(-π), about 0.957.
    const double b = 1.0 - std::exp(kCutoffPerHz * cutoff);
    double s1[kMaxStack] = {};
    double s2[kMaxStack] = {};
    for (std::int64_t i = 0; i < count; ++i) {
        double x = values[i];
        // Each stage is two one-poles in series and feeds the next; a stack of 0 leaves the
        // samples as they are.
        for (int k = 0; k < stack; ++k) {
            s1[k] += (x - s1[k]) * b;
            s2[k] += (s1[k] - s2[k]) * b;
            x = s2[k];
        }
        values[i] = static_cast<float>(x);
    }
}

} // namespace

int MipmapLevelCount(int count, float mmpo)
{
    // The upper bound also keeps q at 1 or more, so the division by it is defined; the negated
    // test turns NaN away too.
    if (count <= 0 || count > kMaxTableSamples || !(mmpo > 0.0f))
        return 0;
    const int q = kMaxTableSamples / count;
    // With 2048 samples q is 21, 22050 / 21 is 1050 and its log2 about 10.04, so mmpo 1 makes 10
    // levels and mmpo 2 makes 20. A count of 1 gives log2(0), minus infinity, which the range test
    // turns into 0 levels.
    const double levels = mmpo * std::log2(static_cast<double>(22050 / q));
    return levels > 0.0 && levels < 1e6 ? static_cast<int>(levels) : 0;
}

void MipmapClearedBins(int count, int level, float mmpo, int& first, int& end)
{
    // For 2048 samples at mmpo 1, level 0 gives first 513 and end 1023, level 1 gives 257 and
    // 1535.
    const double octaves = static_cast<double>(static_cast<float>(level) / mmpo) + 1.0;
    end = static_cast<int>((1.0 - 1.0 / std::pow(2.0, octaves)) * count - 1.0);
    first = static_cast<int>((count - end + 1) * 0.5);
}

CInstMemToMemArrayMipmap::CInstMemToMemArrayMipmap(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type,
                                                   int x, int y)
    : CInstMemArrayBuilder(synth, parent, type, x, y, kMipmapNames)
{
}

void CInstMemToMemArrayMipmap::InputLinksChanged(int index)
{
    CInstMemArrayBuilder::InputLinksChanged(index);
    if (index == 0 && m_inputs[0]->GetLinkCount() == 0)
        Initialise();
}

void CInstMemToMemArrayMipmap::Build(int wave)
{
    MemBuffer* source = m_inputs[0]->R2L_GetMem(wave);
    if (!source)
        return;
    const int count = m_inputs[1]->R2L_GetInt(wave);
    const float maxCutoff = m_inputs[2]->R2L_GetFloat(wave);
    const int stack = std::clamp(m_inputs[4]->R2L_GetInt(wave), 0, kMaxStack);
    const bool temp = m_inputs[5]->R2L_GetBoolean(wave);
    const float mmpo = m_inputs[3]->R2L_GetFloat(wave);
    const int levels = MipmapLevelCount(count, mmpo);
    if (levels <= 0)
        return;
    // Whole tables only: samples left over after the last full table are dropped.
    const std::uint64_t tables = source->GetSize() / (4 * static_cast<std::uint64_t>(count));
    const std::uint64_t levelFloats = tables * static_cast<std::uint64_t>(count);
    if (levelFloats * levels * 4 > datapins::kMaxBlockBytes)
        return;
    const auto totalFloats = static_cast<std::size_t>(levelFloats * levels);
    std::unique_ptr<float[]> block(new (std::nothrow) float[totalFloats]);
    if (!block)
        return;
    // The smallest power of two that holds a table: order 11 for 2048 samples, 10 for 1000, which
    // are then padded with zeros to 1024.
    int order = 0;
    while ((1 << order) < count)
        ++order;
    std::vector<double> real, imaginary;
    if (temp) {
        try {
            // Sized before m_current is touched, so running out of memory here leaves no
            // half-filled generation.
            real.resize(std::size_t{1} << order);
            imaginary.resize(std::size_t{1} << order);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    m_current.block = std::move(block);
    for (int level = 0; level < levels; ++level) {
        float* values = m_current.block.get() + level * levelFloats;
        std::copy_n(source->GetFloats(), levelFloats, values);
        // The cut-off falls an octave every mmpo levels: from 20000 Hz at mmpo 2, level 1 gets
        // about 14142 Hz and level 2 gets 10000 Hz.
        if (!temp)
            LowPassLevel(values, static_cast<std::int64_t>(levelFloats),
                         maxCutoff / std::pow(2.0, static_cast<double>(static_cast<float>(level) / mmpo)), stack);
        int first = 0;
        int end = 0;
        MipmapClearedBins(count, level, mmpo, first, end);
        for (std::uint64_t t = 0; t < tables; ++t) {
            float* table = values + t * count;
            AddRecord(table, static_cast<std::uint32_t>(count) * 4);
            if (!temp)
                continue;
            std::fill(std::copy_n(table, count, real.begin()), real.end(), 0.0);
            std::fill(imaginary.begin(), imaginary.end(), 0.0);
            FftSplitComplex(1, order, real.data(), imaginary.data());
            for (int bin = std::max(first, 0); bin < end; ++bin) {
                real[static_cast<std::size_t>(bin)] = 0.0;
                imaginary[static_cast<std::size_t>(bin)] = 0.0;
            }
            FftSplitComplex(-1, order, real.data(), imaginary.data());
            std::copy_n(real.begin(), count, table);
        }
    }
    // Reached only when the build ran to its end; the early returns above take no hold.
    m_source.Hold(source);
}

} // namespace korvane
