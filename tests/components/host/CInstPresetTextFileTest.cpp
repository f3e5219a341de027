/*
 * Checks the component that writes the stored programs of its linked parameters to a text file and
 * reads them back. One test component feeds its inputs (0 the path, 3 current program only, 4
 * ordering, 5 program names) and another listens on its names output. A test first links
 * parameters or arrays, then calls Save or Load, which set the two flags and fire trigger input 1
 * or 2; the flags must be set first because the component works from them during the trigger. The
 * results are compared as exact file text or as stored and live values.
 */
#include "components/host/CInstPresetTextFile.h"

#include "components/host/VstParameters.h"
#include "support/PresetRig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace korvane {
namespace {

using test::TestComponent;

constexpr int kPresetTextFileId = 191;

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps the \r\n line ends that the tests compare. A file that cannot be opened
    // reads as an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before a load starts.
    std::ofstream(path, std::ios::binary) << text;
}

class PresetTextFileTest : public ::testing::Test {
protected:
    // Inputs 1 and 2 stay unlinked because Save and Load call the trigger directly, and input 5 is
    // linked just by the test that needs names. The cast to a reference throws if the id creates
    // another type of component.
    PresetTextFileTest()
        : m_file(dynamic_cast<CInstPresetTextFile&>(m_schematic.Create(kPresetTextFileId))),
          m_inputs(m_schematic.Add({}, {kKindString, kKindTrigger, kKindTrigger, kKindBoolean, kKindBoolean,
                                        kKindString})),
          m_namesOut(m_schematic.Add({kKindString}, {}))
    {
        m_inputs.m_strings[0] = (m_folder.Path() / "presets.txt").string();
        for (int input : {0, 3, 4})
            m_schematic.Link(m_inputs, input, m_file, input);
        m_schematic.Link(m_file, 1, m_namesOut, 0);
    }

    // A VST Parameter on the file's Preset output with the stored values of its programs.
    CInstVstParameter& Parameter(const std::string& name, const std::vector<float>& values, int order = -1)
    {
        CInstVstParameter& parameter = m_rig.Parameter(name, order, &m_file);
        // The number of programs comes first, since the values below are stored by program index.
        // Program 0 is made current last, when its value is already in the store.
        parameter.L2R_SetNProgs(static_cast<int>(values.size()), 0);
        for (std::size_t program = 0; program < values.size(); ++program)
            parameter.SetStoredValue(static_cast<int>(program), 0, values[program]);
        parameter.L2R_SetCurrentProg(0, 0, 1);
        return parameter;
    }

    // One row for each program, one column for each element. The first row gives the array's size,
    // so rows must not be empty and the rows must be equally long.
    CInstVstParameterArray& Array(const std::string& name, const std::vector<std::vector<float>>& rows)
    {
        CInstVstParameterArray& array = m_rig.Array(name, static_cast<int>(rows[0].size()));
        m_schematic.Link(m_file, 0, array, 0);
        array.L2R_SetNProgs(static_cast<int>(rows.size()), 0);
        // An array's elements lie in the store from its list index on, so element 1 of an array
        // with index n is at n + 1.
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (std::size_t element = 0; element < rows[row].size(); ++element)
                array.SetStoredValue(static_cast<int>(row), array.GetListIndex() + static_cast<int>(element),
                                     rows[row][element]);
        array.L2R_SetCurrentProg(0, 0, 1);
        return array;
    }

    void Save(bool current, bool order)
    {
        m_inputs.m_booleans[3] = current;
        m_inputs.m_booleans[4] = order;
        m_file.L2R_TriggerId(m_schematic.Synth().NewUniqueId(), 1);
    }

    void Load(bool current, bool order)
    {
        m_inputs.m_booleans[3] = current;
        m_inputs.m_booleans[4] = order;
        m_file.L2R_TriggerId(m_schematic.Synth().NewUniqueId(), 2);
    }

    std::string Saved() { return ReadFile(m_folder.Path() / "presets.txt"); }
    void Written(const std::string& text) { WriteFile(m_folder.Path() / "presets.txt", text); }

    test::TempFolder m_folder;
    test::SchematicBuilder m_schematic;
    test::PresetRig m_rig{m_schematic};
    CInstPresetTextFile& m_file;
    TestComponent& m_inputs;
    TestComponent& m_namesOut;
};

TEST_F(PresetTextFileTest, AllProgramsAsATable)
{
    Parameter("A", {0.1f, 0.2f, 0.3f});
    Parameter("B", {1.0f, 2.0f, 3.0f});
    Save(false, false);
    // With all programs, the heading line ends in a tab after the last column, while the value
    // lines do not.
    EXPECT_EQ("Preset Table Format\r\nNumber of programs = 3\r\nNumber of parameters = 2\r\n\r\n"
              "Parameter\tType\t1\t2\t3\t\r\n"
              "A\tFloat\t0.100000\t0.200000\t0.300000\r\n"
              "B\tFloat\t1.000000\t2.000000\t3.000000\r\n",
              Saved());
}

TEST_F(PresetTextFileTest, TheCurrentProgramWithOrderingAndNames)
{
    CInstVstParameter& a = Parameter("A", {0.1f, 0.2f, 0.3f}, 5);
    // Both parameters move to program 1, counted from 0, so the current column is the second one:
    // name y, values 0.2 and 2.0.
    Parameter("B", {1.0f, 2.0f, 3.0f}, 0).L2R_SetCurrentProg(1, 0, 1);
    a.L2R_SetCurrentProg(1, 0, 1);
    m_schematic.Link(m_inputs, 5, m_file, 5);
    m_inputs.m_strings[5] = "x,y,z";
    Save(true, true);
    // The order numbers are written out but do not sort the lines: A with 5 stays ahead of B with
    // 0. With a single program the heading has no tab at its end.
    EXPECT_EQ("Preset Table Format with Ordering\r\nNumber of programs = 1\r\nNumber of parameters = 2\r\n\r\n"
              "Parameter\tType\tOrder\ty\r\n"
              "A\tFloat\t5\t0.200000\r\n"
              "B\tFloat\t0\t2.000000\r\n",
              Saved());
    Save(false, true);
    EXPECT_EQ("Preset Table Format with Ordering\r\nNumber of programs = 3\r\nNumber of parameters = 2\r\n\r\n"
              "Parameter\tType\tOrder\tx\ty\tz\t\r\n"
              "A\tFloat\t5\t0.100000\t0.200000\t0.300000\r\n"
              "B\tFloat\t0\t1.000000\t2.000000\t3.000000\r\n",
              Saved());
}

TEST_F(PresetTextFileTest, ArraysWriteAHeaderAndOneLinePerElement)
{
    Array("Arr", {{1.0f, 2.0f}, {3.0f, 4.0f}});
    Save(false, false);
    // The file turns the rows around: a line holds one element across the programs, so element 1
    // reads 1.0 and 3.0, the first values of the two rows. The array's own line gives type and
    // size but no values.
    EXPECT_EQ("Preset Table Format\r\nNumber of programs = 2\r\nNumber of parameters = 1\r\n\r\n"
              "Parameter\tType\t1\t2\t\r\n"
              "Arr-1\tFloat Array (2)\r\n"
              "1\t\t1.000000\t3.000000\r\n"
              "2\t\t2.000000\t4.000000\r\n",
              Saved());
    Save(true, true);
    // The order stands on the array's own line, -1 as none was set. The element lines leave that
    // column empty, hence three tabs before the value instead of two.
    EXPECT_EQ("Preset Table Format with Ordering\r\nNumber of programs = 1\r\nNumber of parameters = 1\r\n\r\n"
              "Parameter\tType\tOrder\t1\r\n"
              "Arr-1\tFloat Array (2)\t-1\t\r\n"
              "1\t\t\t1.000000\r\n"
              "2\t\t\t2.000000\r\n",
              Saved());
}

TEST_F(PresetTextFileTest, ATableReadsBackIntoTheStoreAndTheCurrentProgram)
{
    CInstVstParameter& a = Parameter("A", {0.0f, 0.0f, 0.0f}, 1);
    CInstVstParameterArray& array = Array("Arr", {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}});
    // The parameter Unknown has no component linked, so its line is passed over and the lines
    // after it still find theirs.
    Written("Preset Table Format with Ordering\tx\r\nNumber of programs = 3\r\nNumber of parameters = 3\r\n\r\n"
            "Parameter\tType\tOrder\tone\ttwo\tthree\t\r\n"
            "Unknown\tFloat\t0\t9\t9\t9\r\n"
            "A\tFloat\t7\t0.5\t0.25\t0.125\r\n"
            "Arr-1\tFloat Array (2)\t3\t\r\n"
            "1\t\t\t1\t2\t3\r\n"
            "2\t\t\t4\t5\t6\r\n");
    Load(false, true);
    EXPECT_EQ(0.5f, a.GetStoredValue(0, 0));
    EXPECT_EQ(0.25f, a.GetStoredValue(1, 0));
    EXPECT_EQ(0.125f, a.GetStoredValue(2, 0));
    // Program 0 is current, so its new stored value also becomes the live one.
    EXPECT_EQ(0.5f, a.GetCurrentValue());
    EXPECT_EQ(7, a.GetOrder());
    EXPECT_EQ(3, array.GetOrder());
    EXPECT_EQ((std::vector<std::vector<float>>{{1.0f, 4.0f}, {2.0f, 5.0f}, {3.0f, 6.0f}}), array.GetStoredRows());
    EXPECT_EQ((std::vector<float>{1.0f, 4.0f}), array.GetLiveRow());
    // The names come from the heading line, joined by line ends with none after the last. The
    // names output fires once for the whole load.
    EXPECT_EQ("one\r\ntwo\r\nthree", m_file.R2L_GetString(1, 1, nullptr));
    EXPECT_EQ(1, m_namesOut.Count("L2R_TriggerId"));
}

TEST_F(PresetTextFileTest, TheCurrentColumnGoesIntoTheCurrentProgramOnly)
{
    CInstVstParameter& a = Parameter("A", {0.1f, 0.2f, 0.3f});
    // The file's single column belongs to whichever program is current, here 2, and not to program
    // 0.
    a.L2R_SetCurrentProg(2, 0, 1);
    Written("Preset Table Format\r\nNumber of programs = 1\r\nNumber of parameters = 1\r\n\r\n"
            "Parameter\tType\t1\r\nA\tFloat\t0.75\r\n");
    Load(true, false);
    EXPECT_EQ(0.1f, a.GetStoredValue(0, 0));
    EXPECT_EQ(0.2f, a.GetStoredValue(1, 0));
    EXPECT_EQ(0.75f, a.GetStoredValue(2, 0));
    EXPECT_EQ(0.75f, a.GetCurrentValue());
}

TEST_F(PresetTextFileTest, TheColumnFormatReads)
{
    CInstVstParameter& a = Parameter("A", {0.0f, 0.0f});
    CInstVstParameterArray& array = Array("Arr", {{0.0f, 0.0f}, {0.0f, 0.0f}});
    // A's three values meet two programs, so the 9 is dropped. Array values follow one program
    // after the other, 1 2 and then 3 4, unlike the table, which goes by element.
    Written("Preset Column Format\r\nNumber of programs = 2\r\nNumber of parameters = 2\r\n\r\n"
            "A\r\nFloat\r\nSize = 3\r\n0.5\r\n0.25\r\n9\r\n"
            "Arr-1\r\nFloat Array\r\nNumber of arrays = 2\r\nArray size = 2\r\n1\r\n2\r\n3\r\n4\r\n");
    // Both flags are on, yet both programs are filled: the current flag does not narrow this
    // format.
    Load(true, true);
    EXPECT_EQ(0.5f, a.GetStoredValue(0, 0));
    EXPECT_EQ(0.25f, a.GetStoredValue(1, 0));
    EXPECT_EQ(0.5f, a.GetCurrentValue());
    EXPECT_EQ((std::vector<std::vector<float>>{{1.0f, 2.0f}, {3.0f, 4.0f}}), array.GetStoredRows());
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f}), array.GetLiveRow());
    // This format carries no program names, so the names output stays quiet.
    EXPECT_EQ(0, m_namesOut.Count("L2R_TriggerId"));
}

TEST_F(PresetTextFileTest, NothingChangesForNoParametersOrNoFile)
{
    CInstVstParameter& a = Parameter("A", {0.1f});
    // The header's count of 0 parameters decides, so the line for A below it is not applied.
    Written("Preset Table Format\r\nNumber of programs = 1\r\nNumber of parameters = 0\r\n\r\n"
            "Parameter\tType\t1\r\nA\tFloat\t0.75\r\n");
    Load(false, false);
    EXPECT_EQ(0.1f, a.GetStoredValue(0, 0));
    // The folder of this path does not exist. The load changes nothing, and the save does not
    // create the folder.
    m_inputs.m_strings[0] = (m_folder.Path() / "missing" / "x.txt").string();
    Load(false, false);
    Save(false, false);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "missing"));
}

} // namespace
} // namespace korvane
