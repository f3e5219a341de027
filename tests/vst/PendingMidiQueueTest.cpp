// Cutting a host block at the offsets of the queued MIDI events: the pieces run and the events delivered, in order.
#include "vst/PendingMidiQueue.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvane;

namespace {

// The block's trace: "run COUNT@START" for each piece, "event OFFSET-BEFORE-DELIVERY" names the event by its data 1.
std::vector<std::string> Split(PendingMidiQueue& queue, int frames)
{
    // Both callbacks append to this one vector, so the comparison checks how pieces and events
    // interleave as well as what each one holds.
    std::vector<std::string> trace;
    queue.SplitBlock(
        frames, [&](int count, int start) { trace.push_back("run " + std::to_string(count) + "@" + std::to_string(start)); },
        [&](const PendingMidiEvent& event) { trace.push_back("event " + std::to_string(event.data1)); });
    return trace;
}

// Events are named 1, 2, ... in the order they are pushed, not by offset, so a trace shows which
// queued event was delivered.
PendingMidiQueue Queue(std::initializer_list<int> offsets)
{
    PendingMidiQueue queue;
    std::uint8_t name = 1;
    for (int offset : offsets)
        queue.Push({offset, 0x90, name++, 100});
    return queue;
}

} // namespace

TEST(PendingMidiQueueTest, BlocksAreCutAtTheEventOffsets)
{
    struct Case {
        const char* what;
        std::vector<int> offsets;
        int frames;
        std::vector<std::string> trace;
        std::vector<int> left; // offsets still queued afterwards
    };
    // With {10, 530} and 512 frames, 10 frames run from 0, event 1 is delivered, and the remaining
    // 502 run from 10; 530 lies past the end and stays queued as 530 - 512 = 18. An event at
    // exactly 512 also waits, as offset 0 of the next block. An offset below the position reached,
    // negative ones included, gives a run of 0 frames there instead of stepping back. A block of 0
    // frames runs nothing and leaves offset 3 as it is.
    const std::vector<Case> cases{
        {"no events", {}, 512, {"run 512@0"}, {}},
        {"events at 0 and 100", {0, 100}, 512, {"run 0@0", "event 1", "run 100@0", "event 2", "run 412@100"}, {}},
        {"an event beyond the block", {600}, 512, {"run 512@0"}, {88}},
        {"every event beyond moves on", {600, 700}, 512, {"run 512@0"}, {88, 188}},
        {"one inside, one beyond", {10, 530}, 512, {"run 10@0", "event 1", "run 502@10"}, {18}},
        {"an event at the block's length", {512}, 512, {"run 512@0"}, {0}},
        {"an offset below the position reached", {100, 50}, 512,
         {"run 100@0", "event 1", "run 0@100", "event 2", "run 412@100"}, {}},
        {"a negative offset", {-5}, 64, {"run 0@0", "event 1", "run 64@0"}, {}},
        {"two events at one offset", {7, 7}, 16, {"run 7@0", "event 1", "run 0@7", "event 2", "run 9@7"}, {}},
        {"an empty block", {3}, 0, {}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PendingMidiQueue queue;
        std::uint8_t name = 1;
        for (int offset : c.offsets)
            queue.Push({offset, 0x90, name++, 100});
        EXPECT_EQ(Split(queue, c.frames), c.trace);
        // What is left is read after the split, so these are offsets already counted from the
        // start of the next block.
        std::vector<int> left;
        for (std::size_t i = 0; i < queue.Size(); ++i)
            left.push_back(queue[i].offset);
        EXPECT_EQ(left, c.left);
    }
}

TEST(PendingMidiQueueTest, AnEventOfALaterBlockArrivesAfterItsRemainingOffset)
{
    PendingMidiQueue queue = Queue({600});
    EXPECT_EQ(Split(queue, 512), std::vector<std::string>{"run 512@0"});
    // The first block leaves 600 - 512 = 88, so the second runs 88 frames, delivers the event, and
    // runs the other 512 - 88 = 424.
    EXPECT_EQ(Split(queue, 512), (std::vector<std::string>{"run 88@0", "event 1", "run 424@88"}));
    EXPECT_TRUE(queue.Empty());
}
