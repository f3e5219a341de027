/*
 * Holds a component's assembled program and binds it to the memory it runs against. Variables
 * reach the code through SetVarOffset, which writes a data offset at every code position the
 * variable lists as a reference. Table addresses take another path: they are recorded as fixups,
 * stored as kind and offset, and written anew when LoadBin calls ApplyWaveFixups. SaveBin and
 * LoadBin must agree on field order, and older record versions lack some fields. The name index,
 * the connector lists and the fixup lists run parallel to other members and have to change
 * together with them.
 */
#include "assembler/CCode.h"

#include "runtime/SharedTables.h"
#include "runtime/WaveTables.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace korvane {

namespace {

// How many entries of a list the stored record can carry: its count field is limited, and entries beyond the count
// would be misread as whatever follows.
int StoredCount(int count, int limit, const char* what)
{
    // A list of exactly the limit still fits; one entry more shows the message, and the save goes
    // on with the leading entries.
    if (count <= limit)
        return count;
    ShowMessage(std::string("CCode::SaveBin> ") + what + ">" + std::to_string(limit));
    return limit;
}

void WriteDword(std::uint8_t* at, std::uint32_t value)
{
    // Code offsets have no alignment, so the value is copied as bytes instead of being stored
    // through a dword pointer.
    std::memcpy(at, &value, 4);
}

// The code holds absolute addresses as 32-bit operands, so the result is the full address only
// where pointers are 32 bits wide.
std::uint32_t AddressBits(const void* address)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
}

// The decimal index after the prefix ("in3" gives 3), written without leading zeros; -1 when the name is not so.
int IndexAfter(const std::string& name, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    // At most nine digits are accepted, so the largest index is 999999999 and the sum below cannot
    // overflow an int.
    if (name.size() <= length || name.compare(0, length, prefix) != 0 || name.size() - length > 9)
        return -1;
    // A lone "0" is a valid index, but "in01" is not; each index thus has exactly one spelling.
    if (name[length] == '0' && name.size() > length + 1)
        return -1;
    int index = 0;
    for (std::size_t i = length; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        // For "in12" the index goes from 0 to 1 and then to 1 * 10 + 2 = 12.
        index = index * 10 + (name[i] - '0');
    }
    return index;
}

// Prints ten bytes to a row, each row led by the decimal offset of its first byte: 12 bytes give a
// row "000--" with ten values and a row "010--" with two. A length of 0 gives an empty text.
std::string StageBytes(const std::uint8_t* code, std::int32_t length)
{
    std::string text;
    char buffer[16];
    for (std::int32_t i = 0; i < length; ++i) {
        if (i % 10 == 0) {
            std::snprintf(buffer, sizeof buffer, "\r\n%.3d--", static_cast<int>(i));
            text += buffer;
        }
        std::snprintf(buffer, sizeof buffer, "%.2X ", code[i]);
        text += buffer;
    }
    return text;
}

} // namespace

// The spare byte is part of the buffer but not of the capacity, so SetStageLength never accepts a
// length that includes it.
CCode::CCode(CInstCustom* owner, int size0, int size1, int size2, int size3) : m_owner(owner)
{
    const int sizes[kStageCount] = {size0, size1, size2, size3};
    for (int stage = 0; stage < kStageCount; ++stage)
        AllocateStage(stage, sizes[stage], static_cast<std::size_t>(sizes[stage]) + 1);
}

CCode::CCode() = default;

CCode::~CCode() = default;

// Replaces the stage's buffer with zeros and resets its length, so pointers from an earlier
// GetStageCode call are no longer valid. Capacity is the limit SetStageLength checks against; the
// buffer must be at least that large.
void CCode::AllocateStage(int stage, std::int32_t capacity, std::size_t bufferBytes)
{
    // Never empty, so that a stage's code pointer is never null.
    m_stageCode[static_cast<std::size_t>(stage)].assign(std::max<std::size_t>(bufferBytes, 1), 0);
    m_stageCapacity[static_cast<std::size_t>(stage)] = capacity;
    m_stageLength[static_cast<std::size_t>(stage)] = 0;
}

// A refused length leaves the previous one in place. The length matters beyond the listing: it
// bounds the references SetVarOffset will patch and the bytes SaveBin and Clone copy, so it has to
// be set before those are used.
void CCode::SetStageLength(int stage, std::int32_t length)
{
    if (length < 0 || length > GetStageCapacity(stage)) {
        ShowMessage("CCode::SetStageLength> length>capacity");
        return;
    }
    m_stageLength.at(static_cast<std::size_t>(stage)) = length;
}

CVar* CCode::FindVar(const std::string& name) const
{
    const auto found = m_firstVarByName.find(name);
    return found == m_firstVarByName.end() ? nullptr : found->second;
}

// Takes ownership and returns a pointer that stays valid while the list grows, because only the
// owning pointers move. The variable is indexed under the name it has now, so it must be named
// beforehand. A second variable of the same name joins the list but does not replace the first in
// the index.
CVar* CCode::AddVar(std::unique_ptr<CVar> var)
{
    m_vars.push_back(std::move(var));
    CVar* added = m_vars.back().get();
    m_firstVarByName.try_emplace(added->GetName(), added);
    return added;
}

// Needed whenever m_vars is replaced as a whole, since the index holds plain pointers into the old
// variables. Walking in list order keeps the first of several equal names.
void CCode::IndexVars()
{
    m_firstVarByName.clear();
    for (const std::unique_ptr<CVar>& var : m_vars)
        m_firstVarByName.try_emplace(var->GetName(), var.get());
}

void CCode::SetVarOffset(const std::string& name, std::int32_t offset)
{
    CVar* var = FindVar(name);
    if (var == nullptr)
        return;
    // The variable keeps the offset even if some of its references are skipped below.
    var->SetDataOffset(offset);
    for (int i = 0; i < var->GetRefCount(); ++i) {
        const int stage = var->GetRefStage(i);
        if (stage < 0 || stage >= kStageCount)
            continue;
        const std::int32_t at = var->GetRefCodeOffset(i);
        // A displacement takes four bytes: in a stage of 10 bytes the last valid position is 6,
        // covering bytes 6 to 9. A stage shorter than four bytes accepts none.
        if (at < 0 || at > GetStageLength(stage) - 4) {
            ShowMessage("CCode::SetVarOffset> reference outside stage " + std::to_string(stage) + ": " + name);
            continue;
        }
        // The displacement is overwritten, not added to, so a variable can be bound again to
        // another offset. Elements are four bytes apart: offset 64 and element 2 give 72.
        WriteDword(GetStageCode(stage) + at, static_cast<std::uint32_t>(offset + 4 * var->GetRefElement(i)));
    }
}

int CCode::WaveKindOf(const std::string& tableName)
{
    if (tableName == "sine")
        return kSineWave;
    if (tableName == "sawtooth")
        return kSawWave;
    if (tableName == "triangle")
        return kTriangleWave;
    return kOtherWave;
}

const float* CCode::WaveTableAddress(int kind)
{
    switch (kind) {
    case kSineWave:
        return SineTable;
    case kSawWave:
        return SawTable;
    case kTriangleWave:
        return TriangleTable;
    // Also reached by unknown kinds from a stored record; the null makes ApplyWaveFixups leave
    // those code bytes as they are.
    default:
        return nullptr;
    }
}

void CCode::AddWaveFixup(const std::string& tableName, int codeOffset, int stage)
{
    m_waveFixupKinds.Add(static_cast<std::uint16_t>(WaveKindOf(tableName)));
    m_waveFixupOffsets.Add(static_cast<std::uint16_t>(codeOffset));
    // Judged on the full offset, because the 16-bit copy above may have wrapped: 70000 is kept as
    // 4464, which would look storable. The three lists share one index, so each call adds to all
    // of them.
    m_waveFixupStorable.Add(stage == 1 && codeOffset >= 0 && codeOffset < 0x8000 ? 1 : 0);
}

void CCode::ClearWaveFixups()
{
    m_waveFixupKinds.RemoveAll();
    m_waveFixupOffsets.RemoveAll();
    m_waveFixupStorable.RemoveAll();
}

bool CCode::HasRoomForConnector(const CStringArray& names, bool& refused, const char* message)
{
    if (names.GetSize() < kMaxConnectors)
        return true;
    // One message for the declarations past the limit, however many there are.
    if (!refused)
        ShowMessage(message);
    refused = true;
    return false;
}

void CCode::AddInput(const std::string& name, int kind)
{
    if (!HasRoomForConnector(m_inputNames, m_inputsRefused, "CCode::AddInput> inputs>255"))
        return;
    m_inputNames.Add(name);
    m_inputKinds.Add(static_cast<std::uint16_t>(kind));
}

void CCode::AddOutput(const std::string& name, int kind)
{
    if (!HasRoomForConnector(m_outputNames, m_outputsRefused, "CCode::AddOutput> outputs>255"))
        return;
    m_outputNames.Add(name);
    m_outputKinds.Add(static_cast<std::uint16_t>(kind));
}

// Indexes start at 0, so with three inputs "in0" to "in2" qualify and "in3" does not.
bool CCode::IsConnectorVarName(const std::string& name, int inputCount, int outputCount)
{
    const int input = IndexAfter(name, "in");
    if (input >= 0)
        return input < inputCount;
    const int output = IndexAfter(name, "out");
    return output >= 0 && output < outputCount;
}

std::string CCode::GetListing() const
{
    std::string text = "----- inputs -----\r\n";
    for (int i = 0; i < m_inputNames.GetSize(); ++i)
        text += "type=" + std::to_string(m_inputKinds[i]) + " name=" + m_inputNames[i] + "\r\n";
    text += "----- outputs -----\r\n";
    for (int i = 0; i < m_outputNames.GetSize(); ++i)
        text += "type=" + std::to_string(m_outputKinds[i]) + " name=" + m_outputNames[i] + "\r\n";
    text += "----- vars -----\r\n";
    for (const std::unique_ptr<CVar>& var : m_vars)
        text += var->GetString();
    // The hex rows end without a line break, so the headings after the first bring their own.
    static const char* const kHeadings[kStageCount][2] = {{"----- stageInit -----\r\n", "size="},
                                                          {"\r\n----- stage1 -----\r\n", "size="},
                                                          {"\r\n----- stage2 -----\r\n", "size2="},
                                                          {"\r\n----- stage3 -----\r\n", "size3="}};
    for (int stage = 0; stage < kStageCount; ++stage) {
        text += kHeadings[stage][0];
        text += kHeadings[stage][1] + std::to_string(GetStageLength(stage));
        text += StageBytes(GetStageCode(stage), GetStageLength(stage));
    }
    return text;
}

// Variables are cloned, so binding offsets in the copy leaves this object's variables and code
// alone. Table addresses inside the copied bytes stay right because both objects live in the same
// process. Each stage gets a capacity equal to its length, which leaves no room for more code.
std::unique_ptr<CCode> CCode::Clone(CInstCustom* owner) const
{
    auto copy = std::make_unique<CCode>();
    copy->m_owner = owner;
    copy->m_inputNames = m_inputNames;
    copy->m_inputKinds = m_inputKinds;
    copy->m_outputNames = m_outputNames;
    copy->m_outputKinds = m_outputKinds;
    for (const std::unique_ptr<CVar>& var : m_vars)
        copy->AddVar(var->Clone());
    for (int stage = 0; stage < kStageCount; ++stage) {
        const std::int32_t length = GetStageLength(stage);
        copy->AllocateStage(stage, length, static_cast<std::size_t>(length));
        if (length > 0) // a code object built without buffers has no stage code to copy from
            std::memcpy(copy->GetStageCode(stage), GetStageCode(stage), static_cast<std::size_t>(length));
        copy->m_stageLength[static_cast<std::size_t>(stage)] = length;
    }
    return copy;
}

void CCode::SaveBin(CArchive& archive) const
{
    const int inputs = StoredCount(m_inputNames.GetSize(), 255, "inputs");
    archive << static_cast<std::uint8_t>(inputs);
    for (int i = 0; i < inputs; ++i)
        archive << static_cast<std::uint8_t>(m_inputKinds[i]) << m_inputNames[i];
    const int outputs = StoredCount(m_outputNames.GetSize(), 255, "outputs");
    archive << static_cast<std::uint8_t>(outputs);
    for (int i = 0; i < outputs; ++i)
        archive << static_cast<std::uint8_t>(m_outputKinds[i]) << m_outputNames[i];
    // The limit is 32767 and not 65535 because LoadBin reads the count back as a signed 16-bit
    // value.
    const int vars = StoredCount(GetVarCount(), 32767, "vars");
    archive << static_cast<std::uint16_t>(vars);
    for (int i = 0; i < vars; ++i)
        GetVar(i)->Store(archive);
    // An empty stage still writes its length of 0, since LoadBin expects an entry for every stage.
    for (int stage = 0; stage < kStageCount; ++stage) {
        archive << static_cast<std::uint32_t>(GetStageLength(stage));
        archive.Write(GetStageCode(stage), static_cast<std::size_t>(GetStageLength(stage)));
    }
    // The record carries fixups of stage 1 only, with offsets read back as signed 16-bit values; any other fixup
    // would patch the wrong bytes when loaded.
    std::vector<int> storable;
    for (int i = 0; i < m_waveFixupKinds.GetSize(); ++i)
        if (m_waveFixupStorable[i] != 0)
            storable.push_back(i);
    if (storable.size() != static_cast<std::size_t>(m_waveFixupKinds.GetSize()))
        ShowMessage("CCode::SaveBin> table reference outside stage 1 or beyond offset 32767 not stored");
    // The limit applies after filtering, so fixups that cannot be stored do not use up any of the
    // 255 places.
    const int fixups = StoredCount(static_cast<int>(storable.size()), 255, "fixups");
    archive << static_cast<std::uint8_t>(fixups);
    for (int i = 0; i < fixups; ++i) {
        const int fixup = storable[static_cast<std::size_t>(i)];
        archive << static_cast<std::uint8_t>(m_waveFixupKinds[fixup]) << m_waveFixupOffsets[fixup];
    }
}

// Everything is read into a separate object and checked there; this object changes only after the
// last check, which is what leaves it intact when a format error is thrown. Owner, handlers, named
// values and script texts are not in the record and stay as they are.
void CCode::LoadBin(CArchive& archive, int version)
{
    CCode loaded;
    const int inputs = archive.ReadByte();
    for (int i = 0; i < inputs; ++i) {
        const int kind = archive.ReadByte();
        loaded.AddInput(archive.ReadString(), kind);
    }
    const int outputs = archive.ReadByte();
    for (int i = 0; i < outputs; ++i) {
        const int kind = archive.ReadByte();
        loaded.AddOutput(archive.ReadString(), kind);
    }
    const int vars = static_cast<std::int16_t>(archive.ReadWord());
    for (int i = 0; i < vars; ++i) {
        // Records before version 36 have no kind byte, and all their variables are floats.
        const int kind = version >= 36 ? archive.ReadByte() : static_cast<int>(CVar::kFloat);
        std::unique_ptr<CVar> var;
        if (kind == CVar::kFloat)
            var = std::make_unique<CFloatVar>(std::string(), 0.0f);
        else if (kind == CVar::kArray)
            var = std::make_unique<CArrayVar>(std::string(), 0);
        else if (kind == CVar::kInt)
            var = std::make_unique<CIntVar>(std::string(), 0);
        else
            CArchive::ThrowFormatError("CCode::LoadBin> unknown variable kind " + std::to_string(kind));
        // Loading comes before AddVar, which indexes the variable by the name it has at that
        // moment.
        var->Load(archive, version);
        loaded.AddVar(std::move(var));
    }
    // Records before version 37 start at stage 1; stage 0 is then filled from this object below.
    for (int stage = version >= 37 ? 0 : 1; stage < kStageCount; ++stage) {
        const std::uint32_t length = archive.ReadDword();
        // Tested before the buffer is allocated, so a damaged length cannot ask for more memory
        // than the record has bytes left. The second test keeps the conversion to a signed length
        // exact.
        if (length > archive.Remaining() || length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
            CArchive::ThrowFormatError("CCode::LoadBin> stage " + std::to_string(stage) + " length " +
                                       std::to_string(length) + " beyond the end of the record");
        loaded.AllocateStage(stage, static_cast<std::int32_t>(length), std::size_t{length} + 1);
        archive.Read(loaded.GetStageCode(stage), length);
        loaded.m_stageLength[static_cast<std::size_t>(stage)] = static_cast<std::int32_t>(length);
    }
    // Must precede CheckLoadedReferences, which measures stage 0 references against this length.
    if (version < 37) {
        loaded.m_stageCode[0] = m_stageCode[0];
        loaded.m_stageLength[0] = m_stageLength[0];
        loaded.m_stageCapacity[0] = m_stageCapacity[0];
    }
    if (version >= 26) {
        const int fixups = archive.ReadByte();
        for (int i = 0; i < fixups; ++i) {
            const int kind = archive.ReadByte();
            // Values from 0x8000 up turn negative here and are refused by the next test.
            const int offset = static_cast<std::int16_t>(archive.ReadWord());
            if (offset < 0 || offset > loaded.GetStageLength(1) - 4)
                CArchive::ThrowFormatError("CCode::LoadBin> table fixup at " + std::to_string(offset) +
                                           " outside stage 1");
            loaded.m_waveFixupKinds.Add(static_cast<std::uint16_t>(kind));
            loaded.m_waveFixupOffsets.Add(static_cast<std::uint16_t>(offset));
            loaded.m_waveFixupStorable.Add(1);
        }
    }
    loaded.CheckLoadedReferences();
    loaded.ApplyWaveFixups();

    m_waveFixupKinds = std::move(loaded.m_waveFixupKinds);
    m_waveFixupOffsets = std::move(loaded.m_waveFixupOffsets);
    m_waveFixupStorable = std::move(loaded.m_waveFixupStorable);
    m_vars = std::move(loaded.m_vars);
    // The index still points at the variables just destroyed by the assignment above, so it has to
    // be rebuilt before any lookup.
    IndexVars();
    m_inputNames = std::move(loaded.m_inputNames);
    m_inputKinds = std::move(loaded.m_inputKinds);
    m_outputNames = std::move(loaded.m_outputNames);
    m_outputKinds = std::move(loaded.m_outputKinds);
    m_stageCode = std::move(loaded.m_stageCode);
    m_stageLength = loaded.m_stageLength;
    m_stageCapacity = loaded.m_stageCapacity;
}

// Refuses a record whose references SetVarOffset would later have to skip with a message.
// References to stage numbers of kStageCount or more pass, as SetVarOffset ignores them.
void CCode::CheckLoadedReferences() const
{
    for (const std::unique_ptr<CVar>& var : m_vars)
        for (int i = 0; i < var->GetRefCount(); ++i) {
            const int stage = var->GetRefStage(i);
            const std::int32_t at = var->GetRefCodeOffset(i);
            if (stage < kStageCount && (at < 0 || at > GetStageLength(stage) - 4))
                CArchive::ThrowFormatError("CCode::LoadBin> reference of " + var->GetName() + " at " +
                                           std::to_string(at) + " outside stage " + std::to_string(stage));
        }
}

// Writes into stage 1 without a bounds test, so the offsets must have been checked before, as
// LoadBin does while reading them.
void CCode::ApplyWaveFixups()
{
    for (int i = 0; i < m_waveFixupKinds.GetSize(); ++i)
        if (const float* table = WaveTableAddress(m_waveFixupKinds[i]))
            WriteDword(GetStageCode(1) + m_waveFixupOffsets[i], AddressBits(table));
}

} // namespace korvane
