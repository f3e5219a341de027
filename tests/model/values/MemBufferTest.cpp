#include "model/values/MemBuffer.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// A reader that notes which release operation reached it.
class RecordingReader : public TestComponent, public CMemBufferReader {
public:
    using TestComponent::TestComponent;
    void ForgetWave(MemBuffer* buffer) override { m_calls.push_back({"ForgetWave", buffer}); }
    void OnMemReleased(MemBuffer* buffer) override { m_calls.push_back({"OnMemReleased", buffer}); }
    void DetachData(MemBuffer* buffer) override { m_calls.push_back({"DetachData", buffer}); }

    struct Call {
        std::string operation;
        MemBuffer* buffer;
    };
    std::vector<Call> m_calls;
};

} // namespace

TEST(MemBufferTest, ReadersAreToldByTheOperationTheirTypeCallsFor)
{
    SchematicBuilder schematic;
    struct Case {
        std::int16_t typeId;
        const char* operation; // empty: skipped
    };
    const Case cases[] = {{342, "ForgetWave"}, {349, "ForgetWave"},  {363, "ForgetWave"},
                          {362, "OnMemReleased"}, {608, "DetachData"}, {340, ""}};
    MemBuffer buffer;
    std::vector<std::unique_ptr<RecordingReader>> readers;
    for (const Case& c : cases) {
        auto* record = schematic.Record(c.typeId, {}, {});
        readers.push_back(std::make_unique<RecordingReader>(&schematic.Synth(), &schematic.Root(), record));
        buffer.AddReader(readers.back().get());
    }
    auto untyped = std::make_unique<RecordingReader>(&schematic.Synth(), &schematic.Root(), nullptr);
    buffer.AddReader(untyped.get());

    buffer.DetachDataReaders();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].typeId);
        if (*cases[i].operation == '\0') {
            EXPECT_TRUE(readers[i]->m_calls.empty());
            continue;
        }
        ASSERT_EQ(readers[i]->m_calls.size(), 1u);
        EXPECT_EQ(readers[i]->m_calls[0].operation, cases[i].operation);
        EXPECT_EQ(readers[i]->m_calls[0].buffer, &buffer);
    }
    EXPECT_TRUE(untyped->m_calls.empty());
    EXPECT_TRUE(buffer.GetReaders().empty());
}

TEST(MemBufferTest, ABufferWithoutReadersOnlyReleasesItsList)
{
    MemBuffer buffer;
    buffer.DetachDataReaders();
    EXPECT_TRUE(buffer.GetReaders().empty());
}
