/*
 * Turns the values of linked parameter components into text on the Save trigger, and parses text
 * back into them on the Load trigger. Saving pulls the names, order and current-only inputs,
 * collects the components and builds the whole text before any of it goes to disk. Loading picks
 * one of two parsers from the file's first line and matches entries to components by name alone.
 * The option flags are members set anew at the start of each run, and the row helpers rely on
 * them, so those helpers must not be called before PresetText or Load has set them.
 */
#include "components/host/CInstPresetTextFile.h"

#include "components/host/VstParameters.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/CLocaleText.h"
#include "platform/DiskFile.h"
#include "platform/NativePath.h"
#include "platform/SplitText.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace korvane {

namespace {

constexpr ComponentNames kNames = {"Preset Text File",
                                   "Allows you to save preset data to or load data from a text file"};
constexpr int kPathInput = 0;
constexpr int kSaveInput = 1;
constexpr int kLoadInput = 2;
constexpr int kCurrInput = 3;
constexpr int kOrderInput = 4;
constexpr int kNamesInput = 5;
constexpr int kPresetOutput = 0;
constexpr int kNamesOutput = 1;

// Save writes one of these two as the first line, and Load compares against both. A first line
// that matches neither is taken as the column format.
constexpr const char* kTableHeader = "Preset Table Format";
constexpr const char* kOrderingHeader = "Preset Table Format with Ordering";
constexpr const char* kArrayType = "Float Array";
constexpr const char* kLineEnd = "\r\n";

std::string Trimmed(const std::string& text)
{
    // Text of blanks only has to leave early, because substr with npos as its start would throw.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The count of a "Number of ... = %d" line: the text after the first "=", or the whole line without one.
int CountOf(const std::string& line)
{
    const std::size_t equals = line.find('=');
    return AtoiC(Trimmed(equals == std::string::npos ? line : line.substr(equals + 1)));
}

CStringArray SplitAt(const std::string& text, const char* separator)
{
    CStringArray parts;
    SplitText(text, parts, separator);
    return parts;
}

// "%f" gives six digits after the point, so 0.25 is written as 0.250000.
std::string Number(float value)
{
    return FormatC("%f", static_cast<double>(value));
}

// The n of "Float Array (n)", or -1 when the type has none.
int ArrayElementCount(const std::string& type)
{
    // The number ends at the closing bracket, so "Float Array (16)" gives 16. The -1 makes the
    // element loop in ReadArrayRows run zero times.
    const std::size_t open = type.find('(');
    return open == std::string::npos ? -1 : AtoiC(type.substr(open + 1));
}

// The name of a parameter component in a file: the name of its first list place (an array's first element).
std::string ParameterName(CVstParameterBase& component)
{
    return component.GetParamName(component.GetListIndex());
}

} // namespace

// The file's lines without their line ends, read one after another; past the end every line is empty.
class CInstPresetTextFile::LineReader {
public:
    explicit LineReader(std::istream& stream) : m_stream(stream) {}

    std::string Next()
    {
        std::string line;
        if (!std::getline(m_stream, line))
            return {};
        // The file is opened in binary mode, so getline leaves the CR of a CR LF pair on the line.
        // Dropping it here lets files with plain LF ends read the same way.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }

private:
    std::istream& m_stream;
};

CInstPresetTextFile::CInstPresetTextFile(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNames)
{
}

bool CInstPresetTextFile::TriggerOnLink(int)
{
    return false;
}

void CInstPresetTextFile::L2R_TriggerId(int wave, int connector)
{
    switch (ConnectorIndex(connector)) {
    case kSaveInput:
        Save();
        break;
    // The wave is handed on so that the trigger on the names output, sent at the end of a table
    // load, carries the same one.
    case kLoadInput:
        Load(wave);
        break;
    default:
        break;
    }
}

std::string CInstPresetTextFile::R2L_GetString(int, int connector, void*)
{
    // Holds the column names of the last table load. It stays empty until a table with name
    // columns has been read, and neither saving nor a column-format load changes it.
    return ConnectorIndex(connector) == kNamesOutput ? m_loadedNames : std::string();
}

// Anything on the Preset output that is not a parameter component is dropped by the cast. Saving
// asks for stored components only, while loading takes them all, so a file can also set a
// component that saving would leave out.
std::vector<CVstParameterBase*> CInstPresetTextFile::Collect(bool storedOnly)
{
    ComponentList list;
    m_outputs[kPresetOutput]->L2R_GetPresetInsts(&list);
    std::vector<CVstParameterBase*> components;
    for (CInstCustom* component : list) {
        auto* parameter = dynamic_cast<CVstParameterBase*>(component);
        if (parameter && (!storedOnly || parameter->IsStoredInPresets()))
            components.push_back(parameter);
    }
    return components;
}

CVstParameterBase* CInstPresetTextFile::FindByName(const std::vector<CVstParameterBase*>& components,
                                                   const std::string& name)
{
    // The first match wins: when two components share a name, each entry of that name goes to the
    // earlier one in collection order.
    for (CVstParameterBase* component : components) {
        if (ParameterName(*component) == name)
            return component;
    }
    return nullptr;
}

// ---- Save ----

std::string CInstPresetTextFile::ColumnName(int column, int currentProgram) const
{
    // A single supplied name labels the current program whichever one it is; with several, the
    // current program's index picks one. With names "A,B,C" and current program 1 the column is
    // "B", and with current program 5 it is "1".
    if (m_currentOnly) {
        if (m_programNames.GetSize() == 1)
            return m_programNames[0];
        if (currentProgram >= 0 && currentProgram < m_programNames.GetSize())
            return m_programNames[currentProgram];
        return "1";
    }
    // Columns beyond the supplied names get their 1-based number, so with two names the third
    // column is "3".
    return column < m_programNames.GetSize() ? m_programNames[column] : FormatC("%d", column + 1);
}

std::string CInstPresetTextFile::ParameterRow(CInstVstParameter& parameter) const
{
    std::string row = ParameterName(parameter) + "\tFloat\t";
    if (m_withOrder)
        row += FormatC("%d", parameter.GetOrder()) + "\t";
    // Current-only takes the live value rather than the stored one, so a change not yet stored is
    // what gets written.
    if (m_currentOnly)
        return row + Number(parameter.GetCurrentValue()) + kLineEnd;
    for (int program = 0; program < parameter.GetProgramCount(); ++program)
        row += (program > 0 ? "\t" : "") + Number(parameter.GetStoredValue(program, 0));
    return row + kLineEnd;
}

// An array takes one header line and then one line per element, with the programs running across.
// Two elements and three stored rows give a header and two lines of three values each.
std::string CInstPresetTextFile::ArrayRows(CInstVstParameterArray& array) const
{
    const int elements = array.GetElementCount();
    std::string rows = ParameterName(array) + "\t" + FormatC("Float Array (%d)", elements);
    if (m_withOrder)
        rows += "\t" + FormatC("%d", array.GetOrder()) + "\t";
    rows += kLineEnd;
    const int rowCount = static_cast<int>(array.GetStoredRows().size());
    for (int element = 0; element < elements; ++element) {
        rows += FormatC("%d", element + 1) + "\t\t" + (m_withOrder ? "\t" : "");
        if (m_currentOnly) {
            rows += Number(array.GetLiveRow()[static_cast<std::size_t>(element)]);
        } else {
            for (int row = 0; row < rowCount; ++row)
                rows += (row > 0 ? "\t" : "") + Number(array.GetStoredValue(row, array.GetListIndex() + element));
        }
        rows += kLineEnd;
    }
    return rows;
}

void CInstPresetTextFile::Save()
{
    const std::string path = ToNativePath(m_inputs[kPathInput]->R2L_GetString(NewUniqueId()));
    try {
        // The text is completed before the file is touched, so an exception while building it
        // leaves the disk alone.
        const std::string text = PresetText();
        CDiskFile::WriteAll(path, text.data(), text.size());
    } catch (const CFileException&) {
        // As with a file that cannot be opened, nothing is saved and the old file stays as it was.
    }
}

std::string CInstPresetTextFile::PresetText()
{
    m_programNames.RemoveAll();
    // Without a link the name list stays empty and the columns are numbered instead.
    if (m_inputs[kNamesInput]->GetLinkCount() > 0)
        SplitText(m_inputs[kNamesInput]->R2L_GetString(NewUniqueId()), m_programNames, ",");
    m_withOrder = m_inputs[kOrderInput]->R2L_GetBoolean(NewUniqueId());
    const std::vector<CVstParameterBase*> components = Collect(true);
    if (components.empty())
        return {};
    m_currentOnly = m_inputs[kCurrInput]->R2L_GetBoolean(NewUniqueId());
    int programs = 1;
    int currentProgram = 0;
    // The program count in the header, the column titles and the current program come from the
    // first component alone. Each row below writes as many values as its own component holds.
    if (auto* array = dynamic_cast<CInstVstParameterArray*>(components[0])) {
        programs = static_cast<int>(array->GetStoredRows().size());
        currentProgram = array->GetCurrentProgram();
    } else if (auto* parameter = dynamic_cast<CInstVstParameter*>(components[0])) {
        programs = parameter->GetProgramCount();
        currentProgram = parameter->GetCurrentProgram();
    }
    // Must follow the count taken above: in current-only mode there is one value column, whatever
    // the component holds.
    if (m_currentOnly)
        programs = 1;
    std::string text = std::string(m_withOrder ? kOrderingHeader : kTableHeader) + kLineEnd;
    text += FormatC("Number of programs = %d", programs) + kLineEnd;
    text += FormatC("Number of parameters = %d", static_cast<int>(components.size())) + kLineEnd;
    text += kLineEnd;
    text += std::string("Parameter\tType\t") + (m_withOrder ? "Order\t" : "");
    if (m_currentOnly) {
        text += ColumnName(0, currentProgram);
    } else {
        for (int column = 0; column < programs; ++column)
            text += ColumnName(column, currentProgram) + "\t";
    }
    text += kLineEnd;
    for (CVstParameterBase* component : components) {
        if (auto* array = dynamic_cast<CInstVstParameterArray*>(component))
            text += ArrayRows(*array);
        else if (auto* parameter = dynamic_cast<CInstVstParameter*>(component))
            text += ParameterRow(*parameter);
    }
    return text;
}

// ---- Load ----

void CInstPresetTextFile::Load(int wave)
{
    std::ifstream file(ToNativePath(m_inputs[kPathInput]->R2L_GetString(NewUniqueId())), std::ios::binary);
    if (!file)
        return;
    LineReader lines(file);
    const std::string first = lines.Next();
    // Cutting at the first tab lets a header line padded with trailing tabs still match.
    const std::string header = first.substr(0, first.find('\t'));
    const bool table = header == kTableHeader || header == kOrderingHeader;
    // Two separate facts: m_orderingColumn says the file has an order column, m_withOrder says the
    // user wants orders applied. The first decides where the values start, and an order is set
    // only when both hold.
    m_orderingColumn = header == kOrderingHeader;
    m_withOrder = m_inputs[kOrderInput]->R2L_GetBoolean(NewUniqueId());
    m_currentOnly = m_inputs[kCurrInput]->R2L_GetBoolean(NewUniqueId());
    const int programs = CountOf(lines.Next());
    const int parameters = CountOf(lines.Next());
    // Passes over the blank line that PresetText puts after the counts.
    lines.Next();
    // A missing or unreadable count reads as 0 and ends the load before any component changes. The
    // program count serves only for this test; the parsers go by the values they find.
    if (programs <= 0 || parameters <= 0)
        return;
    if (table)
        ReadTable(lines, parameters, wave);
    else
        ReadColumns(lines, parameters);
}

void CInstPresetTextFile::ReadTable(LineReader& lines, int parameterCount, int wave)
{
    const CStringArray columns = SplitAt(lines.Next(), "\t");
    // The columns before the first name are parameter, type and, if present, order. With an order
    // column, "Parameter, Type, Order, A, B" gives the names "A" and "B", joined by a line end.
    const int fixed = m_orderingColumn ? 3 : 2;
    m_loadedNames.clear();
    for (int column = fixed; column < columns.GetSize(); ++column)
        m_loadedNames += (column > fixed ? kLineEnd : "") + columns[column];
    const std::vector<CVstParameterBase*> components = Collect(false);
    for (int row = 0; row < parameterCount; ++row) {
        const std::string line = lines.Next();
        const std::size_t tab = line.find('\t');
        const std::string name = line.substr(0, tab);
        const CStringArray parts = SplitAt(tab == std::string::npos ? std::string() : line.substr(tab + 1), "\t");
        CVstParameterBase* component = FindByName(components, name);
        const std::string type = parts.GetSize() > 0 ? parts[0] : std::string();
        if (type.rfind(kArrayType, 0) == 0) {
            // A row without its order reads nothing; its element lines are still passed over.
            auto* array = m_orderingColumn && parts.GetSize() < 2 ? nullptr
                                                                  : dynamic_cast<CInstVstParameterArray*>(component);
            if (array && m_withOrder && m_orderingColumn && AtoiC(parts[1]) >= 0)
                array->SetOrder(AtoiC(parts[1]));
            // Called even when no array was found, because the element lines must be consumed for
            // the next row to start at the right line.
            ReadArrayRows(array, lines, ArrayElementCount(type));
            continue;
        }
        // One less than the fixed columns of the title line, since the name has already been cut
        // off: parts[0] is the type and parts[1] the order, if there is one.
        const int first = m_orderingColumn ? 2 : 1;
        auto* parameter = dynamic_cast<CInstVstParameter*>(component);
        // Nothing needs passing over here, as a single parameter takes just the one line already
        // read.
        if (!parameter || (m_orderingColumn && parts.GetSize() < 2))
            continue;
        if (m_withOrder && m_orderingColumn && AtoiC(parts[1]) >= 0)
            parameter->SetOrder(AtoiC(parts[1]));
        CStringArray values;
        for (int i = first; i < parts.GetSize(); ++i)
            values.Add(parts[i]);
        ReadParameterRow(*parameter, values);
    }
    // Sent after all rows are in, so whatever reacts to the names already finds the loaded values.
    if (!m_loadedNames.empty() && GetOutputCount() > kNamesOutput)
        m_outputs[kNamesOutput]->L2R_TriggerId(wave);
}

void CInstPresetTextFile::ReadParameterRow(CInstVstParameter& parameter, const CStringArray& values)
{
    if (values.GetSize() == 0)
        return;
    // The first value goes to the current program even if the file holds several. With current
    // program 3 and values "0.1, 0.7", program 3 gets 0.1 and the rest keep theirs.
    if (m_currentOnly) {
        parameter.SetStoredValue(parameter.GetCurrentProgram(), 0, static_cast<float>(AtofC(values[0])));
        parameter.RefreshFromStore();
        return;
    }
    // Stops at the shorter of the two: surplus values are ignored, and programs without a value
    // keep what they had.
    for (int program = 0; program < values.GetSize() && program < parameter.GetProgramCount(); ++program) {
        parameter.SetStoredValue(program, 0, static_cast<float>(AtofC(values[program])));
        if (program == parameter.GetCurrentProgram())
            parameter.RefreshFromStore();
    }
}

void CInstPresetTextFile::ReadArrayRows(CInstVstParameterArray* array, LineReader& lines, int elements)
{
    int rowsWritten = 0;
    for (int element = 0; element < elements; ++element) {
        const CStringArray parts = SplitAt(lines.Next(), "\t");
        if (!array)
            continue;
        // Array elements are addressed by list place, so an array starting at place 10 has its
        // third element at 12.
        const int place = array->GetListIndex() + element;
        if (m_currentOnly) {
            if (parts.GetSize() > 1)
                array->SetStoredValue(array->GetCurrentProgram(), place, static_cast<float>(AtofC(parts[1])));
            continue;
        }
        for (int i = 1; i < parts.GetSize(); ++i)
            array->SetStoredValue(i - 1, place, static_cast<float>(AtofC(parts[i])));
        // Counts the programs covered by the longest line, less the element number in front. The
        // refresh below is skipped when the current program lies beyond them: four values per line
        // reach programs 0 to 3, so current program 4 has nothing new to show.
        rowsWritten = std::max(rowsWritten, parts.GetSize() - 1);
    }
    if (array && (m_currentOnly || array->GetCurrentProgram() < rowsWritten))
        array->RefreshFromStore();
}

// Here each name, type, count and value has a line of its own. Value lines are read even when no
// component matches, which keeps the position right for the next entry. The current-only and order
// options play no part.
void CInstPresetTextFile::ReadColumns(LineReader& lines, int parameterCount)
{
    const std::vector<CVstParameterBase*> components = Collect(false);
    for (int entry = 0; entry < parameterCount; ++entry) {
        CVstParameterBase* component = FindByName(components, lines.Next());
        const std::string type = Trimmed(lines.Next());
        if (type == kArrayType) {
            const int rows = CountOf(lines.Next());
            const int elements = CountOf(lines.Next());
            auto* array = dynamic_cast<CInstVstParameterArray*>(component);
            // Values run program by program, the other way round from the table: 2 rows of 3
            // elements are six lines, the first three belonging to program 0.
            for (int row = 0; row < rows; ++row) {
                for (int element = 0; element < elements; ++element) {
                    const float value = static_cast<float>(AtofC(lines.Next()));
                    if (array)
                        array->SetStoredValue(row, array->GetListIndex() + element, value);
                }
                if (array && row == array->GetCurrentProgram())
                    array->RefreshFromStore();
            }
            continue;
        }
        const int size = CountOf(lines.Next());
        auto* parameter = dynamic_cast<CInstVstParameter*>(component);
        for (int program = 0; program < size; ++program) {
            const float value = static_cast<float>(AtofC(lines.Next()));
            // Values beyond the component's programs are read and dropped, so a file with more
            // programs than the component still stays in step.
            if (!parameter || program >= parameter->GetProgramCount())
                continue;
            parameter->SetStoredValue(program, 0, value);
            if (program == parameter->GetCurrentProgram())
                parameter->RefreshFromStore();
        }
    }
}

} // namespace korvane
