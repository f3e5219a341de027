// A component built from a type record gets one connector per pin, in pin order, pointed at its pin.
#include "model/CInstCustom.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "registry/ComponentTypeRecord.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ConnectorCreation, ARegisteredTypeGivesItsConnectorsInIndexOrder)
{
    ComponentTypeRecord* record = GetComponentTypeRecord(13); // "M to P": one Midi input, four outputs
    // The first two arguments are null: the connectors are built from the type record alone.
    CInstCustom component(nullptr, nullptr, record, 10, 20);
    ASSERT_EQ(component.GetInputCount(), 1);
    ASSERT_EQ(component.GetOutputCount(), 4);
    for (int j = 0; j < 4; ++j) {
        const OutputConnector& out = *component.m_outputs[j];
        // Pointer equality: the connector refers to the record's own pin, so the record must live
        // as long as the component does.
        EXPECT_EQ(out.GetTypeRecord(), record->GetOutputPin(j));
        EXPECT_EQ(out.GetType(), record->GetOutputPin(j)->GetKind());
        EXPECT_EQ(out.m_index, j);
        EXPECT_EQ(out.m_x, 6);
        // The four outputs sit two grid units apart, at y 3, 5, 7 and 9.
        EXPECT_EQ(out.m_y, 2 * j + 3);
    }
    EXPECT_EQ(component.m_outputs[0]->GetBusName(), "Frequency");
    EXPECT_EQ(component.m_outputs[3]->GetType(), kKindPolyBoolean);
    const InputConnector& in = *component.m_inputs[0];
    EXPECT_EQ(in.GetTypeRecord(), record->GetInputPin(0));
    EXPECT_EQ(in.GetType(), kKindMidi);
    EXPECT_EQ(in.m_x, 0);
    EXPECT_EQ(in.m_y, 3);
}

TEST(ConnectorCreation, PinPositionsAreTruncatedTowardZero)
{
    // Declared before the component, and therefore destroyed after it, because the connectors
    // point into this record's pins.
    ComponentTypeRecord record;
    record.m_typeId = 7;
    record.AddInputPin(kKindFloat, 4, 1, "");
    // -0.5 becomes 0 and 2.9 becomes 2. The next pin's -1.5 becomes -1, where rounding down would
    // give -2.
    record.AddInputPin(kKindFloat, -0.5f, 2.9f, "");
    record.AddInputPin(kKindFloat, -1.5f, 0, "");
    record.AddOutputPin(kKindFloat, 4.9f, 1, "");
    CInstCustom component(nullptr, nullptr, &record, 0, 0);
    ASSERT_EQ(component.GetInputCount(), 3);
    EXPECT_EQ(component.m_inputs[0]->m_x, 4);
    EXPECT_EQ(component.m_inputs[0]->m_y, 1);
    EXPECT_EQ(component.m_inputs[1]->m_x, 0);
    EXPECT_EQ(component.m_inputs[1]->m_y, 2);
    EXPECT_EQ(component.m_inputs[2]->m_x, -1);
    EXPECT_EQ(component.m_outputs[0]->m_x, 4);
}

TEST(ConnectorCreation, AKindChangePointsAtThePrototypeAndDropsThePinName)
{
    CInstCustom component(nullptr, nullptr, GetComponentTypeRecord(13), 0, 0);
    OutputConnector& out = *component.m_outputs[0];
    ASSERT_EQ(out.GetTypeRecord()->GetName(), "Frequency");
    // The connector now points at the shared prototype for Float instead of the record's pin.
    // Prototypes have an empty name, so "Frequency" is no longer reachable through it. The
    // position was copied into the connector when it was built and stays at 6.
    out.SetType(kKindFloat);
    EXPECT_EQ(out.GetTypeRecord(), GetOutputPrototype(kKindFloat));
    EXPECT_EQ(out.GetTypeRecord()->GetName(), "");
    EXPECT_EQ(out.m_x, 6) << "the connector keeps its own position";
}

} // namespace
} // namespace korvane
