/*
 * Ties the type numbers of the data components to the functions that build them. A caller takes
 * the table from DataCreators, picks the row of a number and calls its function with the factory
 * module, synth, parent, type record and position; no component exists before that call. Rows go
 * through CreateComponent for the class they name, or through CreateVariable where the same class
 * is wanted as an instance variable. The table is constant and nothing here keeps track of what
 * was built. A new component needs its header included above and a row of its own.
 */
#include "components/data/DataCreators.h"

#include "components/data/ArrayComponents.h"
#include "components/data/Arithmetic.h"
#include "components/data/Comparisons.h"
#include "components/data/Converters.h"
#include "components/data/GenericArithmetic.h"
#include "components/data/CClickableBase.h"
#include "components/data/CInstBusCreate.h"
#include "components/data/CInstBusExtract.h"
#include "components/data/CInstString.h"
#include "components/data/BiquadResponse.h"
#include "components/data/CInstEditML.h"
#include "components/data/CInstFindFiles.h"
#include "components/data/CInstMessageBox.h"
#include "components/data/CInstMemToMemArrayMipmap.h"
#include "components/data/CInstMultiplexer.h"
#include "components/data/CInstSelector.h"
#include "components/data/CInstShellExecute.h"
#include "components/data/CInstStateMachine.h"
#include "components/data/CInstTimer.h"
#include "components/data/DatabaseComponents.h"
#include "components/data/DebugComponents.h"
#include "components/data/FloatHistory.h"
#include "components/data/FloatStack.h"
#include "components/data/GraphComponents.h"
#include "components/data/MemoryBuffers.h"
#include "components/data/ModuleComponents.h"
#include "components/data/ParserRules.h"
#include "components/data/StringComponents.h"
#include "components/data/Switches.h"
#include "components/data/TextFiles.h"
#include "components/data/TriggerFlow.h"
#include "components/data/ValueComponents.h"
#include "components/data/WaveFiles.h"

namespace korvane {

namespace {

// The instance-variable forms of the value components (117 String, 118 Float, 119 Int).
template <typename Component>
CInstCustom* CreateVariable(CInstModule& factoryModule, CSynth* synth, CInstModule* parent, ComponentTypeRecord* record,
                            int x, int y)
{
    // CreateComponent hands back a base class pointer, while SetInstanceVariable belongs to the
    // concrete class, hence the cast down; it is valid because the object was created as a
    // Component just now. The result is used without a null test, so this form relies on
    // CreateComponent delivering an object. The flag can only be set once the constructor has run,
    // so a Component's constructor must not depend on it, but it is set before the pointer is
    // returned, so the caller receives the variable form ready made. For example, 88 and 117 both
    // build a CInstString, and only 117 passes through here.
    auto* component = static_cast<Component*>(CreateComponent<Component>(factoryModule, synth, parent, record, x, y));
    component->SetInstanceVariable(true);
    return component;
}

// The rows ascend by number and no number occurs twice, which makes a clash easy to spot when one
// is added; gaps, such as the one between 364 and 406, are normal. A class may stand in several
// rows: CInstFloat is built by 11 and, as an instance variable, by 118. The rows 410 to 418 all
// hold the very same function, and a creator is not passed the number it was picked by, so those
// nine components can differ only through the arguments, such as the type record. Both kinds of
// creator must keep one signature, since they share a column.
constexpr ComponentCreatorEntry kCreators[] = {
    {7, CreateComponent<CInstFloatToString>},
    {11, CreateComponent<CInstFloat>},
    {17, CreateComponent<CInstTriggerButton>},
    {18, CreateComponent<CInstMessageBox>},
    {19, CreateComponent<CInstFloatToPoly>},
    {25, CreateComponent<CInstEditML>},
    {29, CreateComponent<CInstInt>},
    {31, CreateComponent<CInstCodeToString>},
    {37, CreateComponent<CInstFloatToTrigger>},
    {52, CreateComponent<CInstLogData>},
    {56, CreateComponent<CInstFloatMult>},
    {57, CreateComponent<CInstFloatMin>},
    {58, CreateComponent<CInstFloatMax>},
    {59, CreateComponent<CInstFloatAdd>},
    {63, CreateComponent<CInstFloatSubtract>},
    {66, CreateComponent<CInstFloatDivide>},
    {67, CreateComponent<CInstTriggerBlocker>},
    {68, CreateComponent<CInstMessageLog>},
    {70, CreateComponent<CInstGUITest>},
    {87, CreateComponent<CInstFloatArray>},
    {88, CreateComponent<CInstString>},
    {90, CreateComponent<CInstIntSampleAndHold>},
    {93, CreateComponent<CInstIntSwitch>},
    {94, CreateComponent<CInstStringSelect>},
    {95, CreateComponent<CInstIntEquals>},
    {97, CreateComponent<CInstFloatSwitch>},
    {99, CreateComponent<CInstFloatPower>},
    {100, CreateComponent<CInstFloatSampleAndHold>},
    {101, CreateComponent<CInstFloatSelect>},
    {104, CreateComponent<CInstStringSampleAndHold>},
    {117, CreateVariable<CInstString>},
    {118, CreateVariable<CInstFloat>},
    {119, CreateVariable<CInstInt>},
    {120, CreateComponent<CInstModuleRef>},
    {121, CreateComponent<CInstPointer>},
    {124, CreateComponent<CInstChild>},
    {125, CreateComponent<CInstStringSwitch>},
    {126, CreateComponent<CInstSync>},
    {127, CreateComponent<CInstAdd>},
    {128, CreateComponent<CInstStringAdd>},
    {134, CreateComponent<CInstBusCreate>},
    {137, CreateComponent<CInstSelector>},
    {147, CreateComponent<CInstGraphSort>},
    {148, CreateComponent<CInstGraphSum>},
    {149, CreateComponent<CInstMultiplexer>},
    {164, CreateComponent<CInstMultiply>},
    {168, CreateComponent<CInstGraphSection>},
    {173, CreateComponent<CInstModulus>},
    {174, CreateComponent<CInstDivide>},
    {178, CreateComponent<CInstGraphFft>},
    {181, CreateComponent<CInstTicker25>},
    {182, CreateComponent<CInstGraphCreate>},
    {183, CreateComponent<CInstGraphToFloat>},
    {195, CreateComponent<CInstGraphNorm>},
    {197, CreateComponent<CInstBoolToTrueTrigger>},
    {198, CreateComponent<CInstBoolToFalseTrigger>},
    {200, CreateComponent<CInstBusExtract>},
    {201, CreateComponent<CInstPolyToPoly>},
    {204, CreateComponent<CInstCrash>},
    {208, CreateComponent<CInstFloatLess>},
    {229, CreateComponent<CInstGraphLog>},
    {231, CreateComponent<CInstTriggerDiv>},
    {232, CreateComponent<CInstGraphMax>},
    {238, CreateComponent<CInstFloatStack>},
    {240, CreateComponent<CInstLog10>},
    {243, CreateComponent<CInstCustomParser>},
    {244, CreateComponent<CInstRuleReal>},
    {245, CreateComponent<CInstRuleInteger>},
    {246, CreateComponent<CInstRuleOr>},
    {247, CreateComponent<CInstRuleString>},
    {248, CreateComponent<CInstRuleStar>},
    {249, CreateComponent<CInstNewLine>},
    {250, CreateComponent<CInstRuleAction>},
    {251, CreateComponent<CInstRuleAlnum>},
    {252, CreateComponent<CInstRuleSequence>},
    {254, CreateComponent<CInstRuleAlpha>},
    {255, CreateComponent<CInstRulePlus>},
    {256, CreateComponent<CInstNot>},
    {257, CreateComponent<CInstCounterAdvanced>},
    {258, CreateComponent<CInstAfterLoad>},
    {259, CreateComponent<CInstBSwitchTrig>},
    {260, CreateComponent<CInstDebug>},
    {261, CreateComponent<CInstSleep>},
    {262, CreateComponent<CInstTriggerThread>},
    {264, CreateComponent<CInstOptionalRule>},
    {265, CreateComponent<CInstRuleRange>},
    {266, CreateComponent<CInstIntTransition>},
    {268, CreateComponent<CInstStateMachine>},
    {271, CreateComponent<CInstFindFiles>},
    {272, CreateComponent<CInstIntLoop>},
    {273, CreateComponent<CInstStringGetAt>},
    {277, CreateComponent<CInstSortStringArray>},
    {279, CreateComponent<CInstDebugString>},
    {283, CreateComponent<CInstPitchToFrequency>},
    {286, CreateComponent<CInstShellExecute>},
    {287, CreateComponent<CInstTextSave>},
    {288, CreateComponent<CInstTextLoad>},
    {289, CreateComponent<CInstIntMult>},
    {290, CreateComponent<CInstIntDivide>},
    {291, CreateComponent<CInstIntSubtract>},
    {292, CreateComponent<CInstIntAdd>},
    {293, CreateComponent<CInstIntSelect>},
    {299, CreateComponent<CInstIntMax>},
    {300, CreateComponent<CInstIntMin>},
    {301, CreateComponent<CInstIntModulus>},
    {302, CreateComponent<CInstIntAbs>},
    {303, CreateComponent<CInstIntInverse>},
    {304, CreateComponent<CInstFloatAbs>},
    {305, CreateComponent<CInstFloatInverse>},
    {306, CreateComponent<CInstFloatInvert>},
    {309, CreateComponent<CInstIntLess>},
    {310, CreateComponent<CInstIntLessOrEqual>},
    {311, CreateComponent<CInstIntGreater>},
    {312, CreateComponent<CInstIntGreaterOrEqual>},
    {313, CreateComponent<CInstFloatEquals>},
    {314, CreateComponent<CInstStringEquals>},
    {315, CreateComponent<CInstFloatLessOrEqual>},
    {316, CreateComponent<CInstFloatGreater>},
    {317, CreateComponent<CInstFloatGreaterOrEqual>},
    {326, CreateComponent<CInstCounter>},
    {327, CreateComponent<CInstTimer>},
    {328, CreateComponent<CInstSlide>},
    {336, CreateComponent<CInstIntArray>},
    {337, CreateComponent<CInstIntGetAt>},
    {338, CreateComponent<CInstStringArray>},
    {340, CreateComponent<CInstWaveFile>},
    {341, CreateComponent<CInstMemToInteger>},
    {344, CreateComponent<CInstMemCreate>},
    {346, CreateComponent<CInstMemGetAt>},
    {347, CreateComponent<CInstStereoBufferToFloatArrays>},
    {348, CreateComponent<CInstFloatGetAt>},
    {350, CreateComponent<CInstFloatArray2>},
    {351, CreateComponent<CInstDataBase>},
    {352, CreateComponent<CInstQuery>},
    {353, CreateComponent<CInstGetFields>},
    {354, CreateComponent<CInstRecordLoop>},
    {356, CreateComponent<CInstBiquadFrequencyResponse>},
    {357, CreateComponent<CInstBiquadPhaseResponse>},
    {358, CreateComponent<CInstFloatArrayMult>},
    {359, CreateComponent<CInstFloatArrayAdd>},
    {360, CreateComponent<CInstFloatArrayAddArray>},
    {361, CreateComponent<CInstMemArrayGetAt>},
    {362, CreateComponent<CInstMemToMemArray>},
    {364, CreateComponent<CInstWaveFileArray>},
    {406, CreateComponent<CInstBoolean>},
    {407, CreateComponent<CInstFormatString>},
    {410, CreateComponent<CInstTrigonometric>},
    {411, CreateComponent<CInstTrigonometric>},
    {412, CreateComponent<CInstTrigonometric>},
    {413, CreateComponent<CInstTrigonometric>},
    {414, CreateComponent<CInstTrigonometric>},
    {415, CreateComponent<CInstTrigonometric>},
    {416, CreateComponent<CInstTrigonometric>},
    {417, CreateComponent<CInstTrigonometric>},
    {418, CreateComponent<CInstTrigonometric>},
    {431, CreateComponent<CInstASCIIToString>},
    {432, CreateComponent<CInstStringToASCII>},
    {433, CreateComponent<CInstStringExtract>},
    {434, CreateComponent<CInstStringLength>},
    {435, CreateComponent<CInstStringFind>},
    {436, CreateComponent<CInstStringSplit>},
    {437, CreateComponent<CInstStringReplace>},
    {438, CreateComponent<CInstStringToStringArray>},
    {439, CreateComponent<CInstBooleanAnd>},
    {440, CreateComponent<CInstBooleanOr>},
    {441, CreateComponent<CInstStringArrayToString>},
    {445, CreateComponent<CInstWavetableFile>},
    {448, CreateComponent<CInstMemToMemArrayMipmap>},
    {449, CreateComponent<CInstFloatHistory>},
    {450, CreateComponent<CInstGraphSwitch>},
};

} // namespace

// The only name here that other code can link to; the table and CreateVariable sit in the unnamed
// namespace, so their names cannot collide with those of other sources. The function takes no
// arguments and changes nothing, so each call describes the same rows. Because the table is
// constexpr, it is complete before any dynamic initialisation runs, and a call from the
// constructor of a global object in another source finds it filled just as a later call does.
ComponentFactorySlice DataCreators()
{
    // The array itself is returned, and its conversion to ComponentFactorySlice takes place here.
    // No row count is written down, neither here nor in the brackets of the declaration, so rows
    // can be added or removed without a second edit. The table has static storage duration and
    // lives until the program ends; a table local to this function would be gone after the return,
    // and a slice that refers to its rows would dangle.
    return kCreators;
}

} // namespace korvane
