/*
 * Checks how a memory buffer and the readers on its list part company. A buffer keeps plain
 * pointers to readers that joined; on detaching or deletion it tells them and the list empties.
 * The recording reader stands in for a real one and can act from inside its notice, which tests
 * re-entry into the list being walked. The held-buffer helper is checked last: it joins the list
 * when it takes a buffer and leaves it on a change, on null and on destruction.
 */
#include "model/values/MemBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace korvane;

namespace {

// A reader that notes every release notice, optionally doing something while it is told.
class RecordingReader : public CMemBufferReader {
public:
    explicit RecordingReader(std::vector<std::string>* log = nullptr, std::string name = {})
        : m_log(log), m_name(std::move(name))
    {
    }
    // The notice is recorded before the callback runs, so a callback that destroys buffers or
    // leaves the list cannot hide that this reader was told.
    void OnMemReleased(MemBuffer* buffer) override
    {
        m_told.push_back(buffer);
        if (m_log)
            m_log->push_back(m_name);
        if (m_whileTold)
            m_whileTold(buffer);
    }
    std::vector<MemBuffer*> m_told;
    std::function<void(MemBuffer*)> m_whileTold;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

} // namespace

TEST(MemBufferTest, EveryReaderIsToldOnceInJoiningOrderAndTheListEmpties)
{
    std::vector<std::string> order;
    RecordingReader wave(&order, "wave"), split(&order, "split"), mipmap(&order, "mipmap");
    float samples[8] = {};
    MemBuffer buffer(samples, sizeof samples, 2);
    buffer.AddReader(&wave);
    buffer.AddReader(&split);
    buffer.AddReader(&wave); // joins once
    buffer.AddReader(&mipmap);
    buffer.AddReader(nullptr);
    EXPECT_EQ(3u, buffer.GetReaders().size());

    buffer.DetachDataReaders();

    EXPECT_EQ((std::vector<std::string>{"wave", "split", "mipmap"}), order);
    EXPECT_EQ(std::vector<MemBuffer*>{&buffer}, split.m_told);
    EXPECT_TRUE(buffer.GetReaders().empty());
    EXPECT_EQ(samples, buffer.GetData());
    // The size counts bytes: 8 floats of 4 bytes are 32. Detaching drops the readers but leaves
    // data, size and channel count as they were.
    EXPECT_EQ(32u, buffer.GetSize());
    EXPECT_EQ(2, buffer.GetChannels());
}

TEST(MemBufferTest, DeletingABufferTellsItsReadersAndARemovedReaderHearsNothing)
{
    RecordingReader stays, leaves;
    auto buffer = std::make_unique<MemBuffer>(nullptr, 0, 0);
    // The address is kept as an integer because the pointer itself may not be used once the buffer
    // is deleted.
    const auto address = reinterpret_cast<std::uintptr_t>(buffer.get());
    buffer->AddReader(&stays);
    buffer->AddReader(&leaves);
    buffer->RemoveReader(&leaves);
    buffer.reset();
    ASSERT_EQ(1u, stays.m_told.size());
    EXPECT_EQ(address, reinterpret_cast<std::uintptr_t>(stays.m_told[0]));
    EXPECT_TRUE(leaves.m_told.empty());
}

TEST(MemBufferTest, AReaderMayLeaveOrReleaseOtherBuffersWhileItIsTold)
{
    // A split whose parts are buffers of their own lets them go when its source goes: the part's readers are told
    // inside the source's notice, and the split's leaving the source's list then changes nothing.
    RecordingReader partReader;
    auto part = std::make_unique<MemBuffer>(nullptr, 4, 0);
    part->AddReader(&partReader);
    const auto partAddress = reinterpret_cast<std::uintptr_t>(part.get());
    MemBuffer source(nullptr, 16, 0);
    RecordingReader split;
    split.m_whileTold = [&](MemBuffer* buffer) {
        buffer->RemoveReader(&split);
        part.reset();
    };
    source.AddReader(&split);
    source.DetachDataReaders();
    EXPECT_EQ(std::vector<MemBuffer*>{&source}, split.m_told);
    ASSERT_EQ(1u, partReader.m_told.size());
    EXPECT_EQ(partAddress, reinterpret_cast<std::uintptr_t>(partReader.m_told[0]));
}

TEST(MemBufferTest, AHeldBufferKeepsItsReaderOnTheListExactlyWhileHeld)
{
    RecordingReader reader;
    MemBuffer first, second;
    {
        HeldMemBuffer held(&reader);
        held.Hold(&first);
        // Holding the same buffer again must not add a second entry, nor drop the first.
        held.Hold(&first);
        EXPECT_EQ(1u, first.GetReaders().size());
        held.Hold(&second);
        EXPECT_TRUE(first.GetReaders().empty());
        EXPECT_EQ(std::vector<CMemBufferReader*>{&reader}, second.GetReaders());
        EXPECT_EQ(&second, held.Get());
        held.Hold(nullptr);
        EXPECT_TRUE(second.GetReaders().empty());
        held.Hold(&first);
    }
    // Going out of scope leaves the list.
    EXPECT_TRUE(first.GetReaders().empty());
}
