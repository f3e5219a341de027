/*
 * Runs a loaded VST 2 plug-in as a schematic component by joining a small generated program, ring
 * buffers and block calls into the plug-in. Loading opens the host, hands over any stored chunk,
 * then builds rings, pins and a program text whose embedded addresses point into this object's
 * data. The program advances m_ringPosition sample by sample, and ProcessPendingBlocks follows
 * with m_processedPosition, block by block. MIDI waits in a fixed queue until the next block.
 * Saving writes the chunk, file name and pin counts, which LoadData reads back in the same order.
 */
#include "components/host/CInstVstPlugin.h"

#include "components/host/CDlgVstGui.h"
#include "components/host/CDlgVstSelect.h"
#include "drawing/CaptionLabel.h"
#include "drawing/MouseMessage.h"
#include "drawing/RoundRect.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/ContainedPath.h"
#include "platform/EditorSettings.h"
#include "platform/MessageBox.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/WindowSystem.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ConnectionKind.h"
#include "runtime/AddressText.h"
#include "runtime/EngineLock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace korvane {

namespace {

constexpr graphics::ARGB kShadowColour = 0x80808080;
constexpr graphics::ARGB kBodyColour = 0xFF606060;
constexpr graphics::ARGB kWhite = 0xFFFFFFFF;
constexpr graphics::ARGB kBlack = 0xFF000000;
constexpr int kBlockSize = CVstPluginHost::kBlockSize;
// A chunk larger than this is not taken from a plug-in or a schematic.
constexpr std::int32_t kMaxChunkSize = 64 * 1024 * 1024;
constexpr const char* kOutOfRange = "Out of range";

// The zeros matter: the program reads the output rings for 256 samples before the plug-in has
// written its first block.
std::unique_ptr<float[]> MakeRing()
{
    auto ring = std::make_unique<float[]>(CInstVstPlugin::kRingLength);
    std::fill(ring.get(), ring.get() + CInstVstPlugin::kRingLength, 0.0f);
    return ring;
}

std::string Line(const std::string& text)
{
    return text + "\r\n";
}

} // namespace

CInstVstPlugin::CInstVstPlugin(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y)
{
    // LeaveEngine undoes both registrations. Calls may arrive through them before a plug-in is
    // loaded, so the handlers check m_pHost first.
    if (synth) {
        synth->AddHostedPlugin(this);
        synth->AddSampleRateListener(this);
    }
}

CInstVstPlugin::~CInstVstPlugin()
{
    // This has to happen here: once the base destructor runs, this class's members are gone and
    // virtual calls no longer reach its overrides.
    LeaveEngineOnce();
}

void CInstVstPlugin::LeaveEngine()
{
    std::shared_ptr<CVstPluginHost> closing;
    {
        CEngineLock lock;
        if (CSynth* synth = GetSynth()) {
            synth->RemoveHostedPlugin(this);
            synth->RemoveSampleRateListener(this);
        }
        m_pDlgGui.reset();
        closing = std::move(m_pHost);
        if (closing)
            closing->LeaveOwner();
    }
    // Closed by the thread that takes the component out (the window thread), not by whichever thread frees it later,
    // and once that thread holds the engine lock no more: the audio goes on while the plug-in ends.
    if (closing)
        AfterEngineUnlock([closing]() mutable { closing.reset(); });
    CInstDynBase2::LeaveEngine();
}

// ---- Loading ----

std::string CInstVstPlugin::PluginPath(const std::string& fileName) const
{
    return GetEditorSettings().m_pluginsFolder + "\\" + fileName;
}

bool CInstVstPlugin::LoadHostedPlugin(const std::string& fileName)
{
    // A component that already has pins refuses a plug-in, even when they are only placeholders
    // from a failed load. BuildPins relies on this, since it numbers its pins from zero.
    if (m_pHost || GetInputCount() > 0 || GetOutputCount() > 0)
        return false;
    const std::optional<std::string> path = ContainedPath(GetEditorSettings().m_pluginsFolder, fileName);
    if (!path)
        return false;
    auto host = std::make_unique<CVstPluginHost>(this);
    if (CSynth* synth = GetSynth())
        host->SetSampleRate(synth->GetSampleRate());
    if (host->Load(*path) != CVstPluginHost::kLoaded)
        return false;
    // The stored chunk goes in before the host becomes visible through m_pHost. It is dropped only
    // after a successful load, so when loading fails m_chunk survives and SaveData writes it out
    // again.
    if (!m_chunk.empty()) {
        host->Dispatch(vst::effSetChunk, 0, static_cast<vst::VstIntPtr>(m_chunk.size()), m_chunk.data());
        m_chunk.clear();
    }
    {
        // The audio thread sees the plug-in only together with its rings and program.
        CEngineLock lock;
        BuildPins(*host);
        m_fileName = fileName;
        // What the plug-in sends or asks reaches the component from here on, from whichever thread: not while it
        // opens or takes its chunk, when the pins do not exist yet.
        host->ReachOwner(this);
        m_pHost = std::move(host);
    }
    ShowEditor();
    if (CSynth* synth = GetSynth())
        synth->InvalidateArea(this, false, 0, 0, 0, 0, true);
    return true;
}

void CInstVstPlugin::BuildPins(CVstPluginHost& host)
{
    // A component takes a plug-in only while it has no connectors.
    m_inRings.clear();
    m_outRings.clear();
    m_hasMidiIn = host.ReceivesMidi() || host.IsSynth();
    m_midiOutIndex = host.SendsMidi() ? 0 : -1;
    for (int i = 0; i < host.GetNumInputs(); ++i)
        m_inRings.push_back(MakeRing());
    // The row comes from the current count, so pins stack downwards as they are added, at y 3, 5,
    // 7 and so on. A MIDI pin is added first and takes index 0, which shifts the audio pins by
    // one.
    const auto addInput = [this](int kind) { AddInputPin(0, 2 * GetInputCount() + 3, kind); };
    const auto addOutput = [this](int kind) { AddOutputPin(kConnectorX, 2 * GetOutputCount() + 3, kind); };
    if (m_hasMidiIn)
        addInput(kKindMidi);
    if (m_midiOutIndex == 0)
        addOutput(kKindMidi);
    for (int i = 0; i < host.GetNumInputs(); ++i)
        addInput(kKindMono);
    for (int i = 0; i < host.GetNumOutputs(); ++i)
        m_outRings.push_back(MakeRing());
    for (int i = 0; i < host.GetNumOutputs(); ++i)
        addOutput(kKindMono);
    RenumberConnectors();
    // Growing the vectors of unique_ptr does not move the samples, so these raw addresses stay
    // good. Replacing a ring would leave both them and the program text stale.
    m_inPointers.clear();
    m_outPointers.clear();
    for (const auto& ring : m_inRings)
        m_inPointers.push_back(ring.get());
    for (const auto& ring : m_outRings)
        m_outPointers.push_back(ring.get());
    m_ringLength = kRingLength;
    m_ringPosition = 0;
    m_processedPosition = 0;
    // The text can be built only once the rings exist, because it contains their addresses, and
    // assembled only once the pins it refers to by number exist.
    m_text = BuildProgramText();
    Assemble();
}

// Builds the code that runs once per sample. eax holds the byte offset shared by the rings:
// position 4097 masked with 4095 gives 1, and shifted left by 2 gives 4, the second float. The
// mask has to stay kRingLength minus 1, and the length a power of two.
std::string CInstVstPlugin::BuildProgramText() const
{
    const int midiIn = m_hasMidiIn ? 1 : 0;
    const int midiOut = m_midiOutIndex == 0 ? 1 : 0;
    const std::string position = streamtext::AddressText(&m_ringPosition);
    std::string text = Line("mov eax," + position + ";") + Line("mov eax,[eax];") + Line("and eax,4095;") +
                       Line("shl eax,2;");
    // The offset is pushed and popped around each ring because adding the ring's address destroys
    // it. Plug-in input 0 is read from in1 when there is a MIDI input, otherwise from in0.
    for (std::size_t i = 0; i < m_inRings.size(); ++i) {
        text += Line("push eax;") + Line("add eax," + streamtext::AddressText(m_inRings[i].get()) + ";") +
                Line("fld in" + std::to_string(i + midiIn) + "[0];") + Line("fstp [eax];") + Line("pop eax;");
    }
    for (std::size_t i = 0; i < m_outRings.size(); ++i) {
        text += Line("push eax;") + Line("add eax," + streamtext::AddressText(m_outRings[i].get()) + ";") +
                Line("fld [eax];") + Line("fstp out" + std::to_string(i + midiOut) + "[0];") + Line("pop eax;");
    }
    text += Line("mov eax," + position + ";") + Line("inc [eax];");
    return text;
}

void CInstVstPlugin::ShowEditor()
{
    if (!m_pHost)
        return;
    if (!m_pDlgGui)
        m_pDlgGui = std::make_unique<CDlgVstGui>(this);
    if (!m_pDlgGui->Show())
        return;
    const int width = m_pDlgGui->GetEditorWidth();
    const int height = m_pDlgGui->GetEditorHeight();
    // The face is 10 units wide and keeps the editor's proportions: an editor of 600 by 300 pixels
    // gives a height of 5. Without a usable size the former face stays.
    if (width > 0 && height > 0) {
        m_bodyWidth = 10.0f;
        m_bodyHeight = 10.0f * static_cast<float>(height) / static_cast<float>(width);
    }
}

// ---- Block processing ----

int CInstVstPlugin::HostedFramesToBoundary()
{
    if (!m_pHost)
        return CInstDynBase2::HostedFramesToBoundary();
    // Unsigned subtraction keeps the distance right when the 32-bit position wraps. At position
    // 300 with 256 processed, 44 samples are pending and 212 remain to the boundary. A full block
    // already waiting gives 1, so the result is never zero.
    const auto pending = static_cast<std::uint32_t>(m_ringPosition) - static_cast<std::uint32_t>(m_processedPosition);
    return pending >= static_cast<std::uint32_t>(kBlockSize) ? 1 : kBlockSize - static_cast<int>(pending);
}

void CInstVstPlugin::ProcessHostedBlock(int)
{
    if (m_pHost)
        ProcessPendingBlocks();
}

void CInstVstPlugin::ProcessPendingBlocks()
{
    vst::AEffect* effect = m_pHost->GetEffect();
    // Blocks older than the rings hold are gone; only the newest that the rings still hold are processed.
    auto pending = static_cast<std::uint32_t>(m_ringPosition) - static_cast<std::uint32_t>(m_processedPosition);
    const std::uint32_t kept = kRingLength - kBlockSize;
    // The skip is rounded up to whole blocks so that m_processedPosition stays a multiple of 256.
    // With 4000 pending and 3840 kept, the excess of 160 skips 256 samples and leaves 3744: 14
    // blocks are processed and 160 samples wait.
    if (pending > kept) {
        m_processedPosition += static_cast<std::int32_t>((pending - kept + kBlockSize - 1) / kBlockSize * kBlockSize);
        pending = static_cast<std::uint32_t>(m_ringPosition) - static_cast<std::uint32_t>(m_processedPosition);
    }
    for (; pending >= static_cast<std::uint32_t>(kBlockSize); pending -= kBlockSize) {
        // Queued events go in ahead of the first pending block's audio; later blocks of the same
        // run get only what has been queued since. The list points into m_midiEvents, so the slots
        // must not change during the call.
        if (m_midiCount > 0) {
            m_eventList.numEvents = m_midiCount;
            for (int i = 0; i < m_midiCount; ++i)
                m_eventList.events[static_cast<std::size_t>(i)] =
                    reinterpret_cast<vst::VstEvent*>(&m_midiEvents[static_cast<std::size_t>(i)]);
            m_pHost->Dispatch(vst::effProcessEvents, 0, 0, &m_eventList);
            m_midiCount = 0;
        }
        // Blocks start at multiples of 256 and the ring length is one too, so a block never wraps
        // inside a ring. When from is 3840, to is 0.
        const int from = m_processedPosition & (kRingLength - 1);
        const int to = (m_processedPosition + kBlockSize) & (kRingLength - 1);
        if (!m_outRings.empty()) {
            float* inputs[CVstPluginHost::kMaxPins];
            float* outputs[CVstPluginHost::kMaxPins];
            for (std::size_t i = 0; i < m_inPointers.size(); ++i)
                inputs[i] = m_inPointers[i] + from;
            for (std::size_t i = 0; i < m_outPointers.size(); ++i)
                outputs[i] = m_outPointers[i] + to;
            // The older process call adds to what the output buffers hold, so their places are
            // cleared first; processReplacing overwrites them.
            if ((effect->flags & vst::effFlagsCanReplacing) && effect->processReplacing) {
                effect->processReplacing(effect, inputs, outputs, kBlockSize);
            } else if (effect->process) {
                for (float* output : m_outPointers)
                    std::fill(output + to, output + to + kBlockSize, 0.0f);
                effect->process(effect, inputs, outputs, kBlockSize);
            }
        }
        m_pHost->AdvanceTime(kBlockSize);
        m_processedPosition += kBlockSize;
    }
}

// A change that comes while no plug-in is loaded is not lost, because LoadHostedPlugin passes the
// synth's current rate to each new host.
void CInstVstPlugin::OnSampleRateChanged()
{
    if (m_pHost)
        if (CSynth* synth = GetSynth())
            m_pHost->SetSampleRate(synth->GetSampleRate());
}

// ---- MIDI ----

void CInstVstPlugin::L2R_MidiEvent(int, int status, int, int data1, int data2, int connector)
{
    if (!m_hasMidiIn || ConnectorIndex(connector) != 0)
        return;
    CEngineLock lock;
    if (m_midiCount >= kMaxQueuedEvents)
        return;
    vst::VstMidiEvent& event = m_midiEvents[static_cast<std::size_t>(m_midiCount++)];
    // Slots are reused, so this clears what an earlier event left. The time offset stays zero,
    // which places the event at the start of its block.
    event = {};
    event.type = vst::kVstMidiType;
    event.byteSize = 24;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
}

void CInstVstPlugin::SendMidiFromPlugin(int status, int channel, int data1, int data2)
{
    if (m_midiOutIndex < 0 || m_midiOutIndex >= GetOutputCount())
        return;
    // The channel is passed on one higher than the plug-in's: 0 becomes 1.
    m_outputs[m_midiOutIndex]->L2R_MidiEvent(NewUniqueId(), status, channel + 1, data1, data2);
}

void CInstVstPlugin::UpdateDisplay()
{
    // R2L_GetInt answers with this running count, so a reader notices an update by comparing
    // values.
    ++m_displayUpdates;
    if (const WindowSystem* system = WindowSystem::Current(); system && system->IsWindowThread()) {
        if (m_pDlgGui)
            m_pDlgGui->Repaint();
    } else {
        m_displayChanged = true;
    }
    if (GetOutputCount() > 0)
        m_outputs[0]->L2R_TriggerId(NewUniqueId());
}

// ---- Questions from the information components ----

bool CInstVstPlugin::R2L_GetVstCanDo(int, std::string capability, int)
{
    // Under the lock: the plug-in goes under it when the component leaves the engine.
    CEngineLock lock;
    return m_pHost && m_pHost->CanDo(capability);
}

// The caller must hold the engine lock and have checked m_pHost. Forcing the last byte to zero
// ends a text that fills the whole buffer.
void CInstVstPlugin::ReadParameterText(std::int32_t opcode, int index, bool inRange)
{
    if (inRange)
        m_pHost->Dispatch(opcode, index, 0, m_paramText.data());
    else
        std::strcpy(m_paramText.data(), kOutOfRange);
    m_paramText.back() = 0;
}

VstParameterInfo* CInstVstPlugin::R2L_GetVstParamInfo(int, int parameter, int)
{
    CEngineLock lock;
    if (!m_pHost)
        return nullptr;
    vst::AEffect* effect = m_pHost->GetEffect();
    // With 8 parameters, 0 to 7 are valid; 8 or -1 gives the out-of-range text three times and the
    // value 0, without asking the plug-in.
    const bool inRange = parameter >= 0 && parameter < effect->numParams;
    m_paramText.fill(0);
    ReadParameterText(vst::effGetParamName, parameter, inRange);
    m_paramInfo.name = m_paramText.data();
    ReadParameterText(vst::effGetParamDisplay, parameter, inRange);
    m_paramInfo.display = m_paramText.data();
    ReadParameterText(vst::effGetParamLabel, parameter, inRange);
    m_paramInfo.label = m_paramText.data();
    m_paramInfo.value = inRange && effect->getParameter ? effect->getParameter(effect, parameter) : 0.0f;
    return &m_paramInfo;
}

int CInstVstPlugin::R2L_GetInt(int, int)
{
    return m_displayUpdates;
}

void CInstVstPlugin::R2L_GetHostedPlugins(int wave, ComponentList* list, int connector)
{
    if (wave == m_vstCollectId)
        return;
    CInstDynBase2::R2L_GetHostedPlugins(wave, list, connector);
    list->push_back(this);
}

// ---- Persistence ----

void CInstVstPlugin::SaveData(CArchive& ar)
{
    // A loaded plug-in's current state replaces the stored chunk. Without a plug-in, the bytes
    // read from the schematic are written back, so its settings outlast a failed load. An empty or
    // oversized chunk is saved as length 0.
    std::vector<std::uint8_t> chunk = m_chunk;
    if (m_pHost) {
        void* data = nullptr;
        const vst::VstIntPtr size = m_pHost->Dispatch(vst::effGetChunk, 0, 0, &data);
        chunk.clear();
        if (data && size > 0 && size <= kMaxChunkSize) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            chunk.assign(bytes, bytes + size);
        }
    }
    ar << static_cast<std::int32_t>(chunk.size());
    if (!chunk.empty())
        ar.Write(chunk.data(), chunk.size());
    ar << m_fileName;
    ar << static_cast<std::uint8_t>(GetInputCount()) << static_cast<std::uint8_t>(GetOutputCount());
}

void CInstVstPlugin::LoadData(CArchive& ar, int)
{
    const std::int32_t size = ar.ReadInt();
    // The length is checked before memory is reserved for it, and a bad one throws with m_chunk
    // still untouched.
    if (size < 0 || size > kMaxChunkSize || static_cast<std::uint64_t>(size) > ar.Remaining())
        throw CArchiveException(CArchiveException::badFormat, "CInstVstPlugin::LoadData> bad chunk length");
    m_chunk.assign(static_cast<std::size_t>(size), 0);
    if (size > 0)
        ar.Read(m_chunk.data(), m_chunk.size());
    const std::string fileName = ar.ReadString();
    const int inputs = ar.ReadByte();
    const int outputs = ar.ReadByte();
    if (LoadHostedPlugin(fileName)) {
        // Loading shows the editor, from which the component takes its proportions; when a
        // schematic is opened the window is hidden again.
        if (m_pDlgGui)
            m_pDlgGui->Hide();
        return;
    }
    // The name is kept although nothing loaded: SaveData writes it back and OnMouse puts it in its
    // message.
    m_fileName = fileName;
    m_loadFailed = true;
    GivePlaceholderConnectors(inputs, outputs);
}

void CInstVstPlugin::AddInputPin(int x, int y, int kind)
{
    auto input = std::make_unique<InputConnector>(this, x, y);
    input->SetType(kind);
    m_inputs.Add(std::move(input));
}

void CInstVstPlugin::AddOutputPin(int x, int y, int kind)
{
    auto output = std::make_unique<OutputConnector>(this, x, y, kind);
    output->SetType(kind);
    m_outputs.Add(std::move(output));
}

// Fills up to the saved counts, starting from the pins already there. Three inputs on an empty
// component stand at y 1, 3 and 5.
void CInstVstPlugin::GivePlaceholderConnectors(int inputs, int outputs)
{
    for (int k = GetInputCount(); k < inputs; ++k)
        AddInputPin(0, 2 * k + 1, kKindTemplate);
    for (int k = GetOutputCount(); k < outputs; ++k)
        AddOutputPin(8, 2 * k + 1, kKindTemplate);
    RenumberConnectors();
}

// ---- Mouse ----

bool CInstVstPlugin::HitTestControl(float x, float y)
{
    // The area is where DrawAlternate puts the face, two units in from the corner. The default 10
    // by 6 face covers x 2 to 12 and y 2 to 8, edges included.
    return x >= 2.0f && x <= m_bodyWidth + 2.0f && y >= 2.0f && y <= m_bodyHeight + 2.0f;
}

void CInstVstPlugin::OnMouse(MouseMessage& message)
{
    if (message.m_type != MouseMessage::kLeftDown)
        return;
    if (m_loadFailed) {
        // If a plug-in has been loaded since the failure, this click only clears the flag; the
        // next one opens the editor.
        if (m_pHost) {
            m_loadFailed = false;
            return;
        }
        char text[1024];
        std::snprintf(text, sizeof text, "Failed to load the VST plugin:\n %s\n\nCopy %s to the VST folder and restart KV.",
                      PluginPath(m_fileName).c_str(), m_fileName.c_str());
        ShowMessage(text);
        return;
    }
    if (m_pHost) {
        ShowEditor();
        return;
    }
    CDlgVstSelect chooser(GetEditorSettings().m_pluginsFolder);
    if (chooser.DoModal() == IDOK && !chooser.GetSelectedText().empty())
        LoadHostedPlugin(chooser.GetSelectedText());
}

// ---- Drawing ----

void CInstVstPlugin::GetScreenRect(int& left, int& top, int& width, int& height, float zoom)
{
    // Pins stand two units apart and can outgrow the face. With the default face at zoom 10, 2
    // pins give the larger of 90 and 61, so 90, while 5 pins give 121.
    const int pins = std::max(GetInputCount(), GetOutputCount());
    left = static_cast<int>((static_cast<float>(m_x) - 1.0f) * zoom);
    top = static_cast<int>(static_cast<float>(m_y) * zoom);
    width = static_cast<int>((m_bodyWidth + 6.0f) * zoom);
    height = std::max(static_cast<int>((m_bodyHeight + 3.0f) * zoom),
                      static_cast<int>(static_cast<float>(2 * pins + 2) * zoom) + 1);
}

void CInstVstPlugin::Draw(graphics::Graphics* graphics, float zoom, CInstCustom*, const graphics::RectF*)
{
    DrawAlternate(graphics, m_x * zoom, m_y * zoom, zoom);
    DrawCaptionLabel(*graphics, kCaptionColour, m_caption, (m_x + (m_bodyWidth + 4.0f) / 2.0f) * zoom,
                     (m_y - 1.5f) * zoom, 1.1f * zoom, static_cast<int>(zoom * (m_bodyWidth + 4.0f)));
}

void CInstVstPlugin::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    if (zoom == 0.0f)
        return;
    // The position arrives in pixels and is turned back into schematic units, hence the early
    // return at zoom 0. Later shapes paint over earlier ones: shadow, body, face, pins, then the
    // title bar.
    const float x = px / zoom, y = py / zoom;
    const int pins = std::max(GetInputCount(), GetOutputCount());
    const float width = m_bodyWidth + 4.0f;
    const float height = std::max(m_bodyHeight + 2.0f, static_cast<float>(2 * pins + 3));
    FillRoundRectColour(*graphics, kShadowColour, (x + 0.4f) * zoom, (y + 0.4f) * zoom, width * zoom, height * zoom,
                        zoom);
    FillRoundRectColour(*graphics, kBodyColour, x * zoom, y * zoom, width * zoom, height * zoom, zoom);
    const graphics::Font font("Arial", 1.1f * zoom, graphics::FontStyleRegular, graphics::UnitPixel);
    graphics::StringFormat centred;
    centred.SetAlignment(graphics::StringAlignmentCenter);
    if (!m_pHost) {
        const graphics::SolidBrush white(kWhite);
        graphics->DrawString("Load plugin...", &font,
                             graphics::RectF((x + 2.0f) * zoom, (y + 2.0f) * zoom, m_bodyWidth * zoom, 1.5f * zoom),
                             nullptr, &white);
    } else if (m_pDlgGui && m_pDlgGui->GetSnapshot()) {
        const graphics::Bitmap* snapshot = m_pDlgGui->GetSnapshot();
        const float aspect = snapshot->GetWidth() > 0
                                 ? static_cast<float>(snapshot->GetHeight()) / static_cast<float>(snapshot->GetWidth())
                                 : 0.0f;
        graphics->DrawImage(snapshot, graphics::RectF((x + 2.0f) * zoom, (y + 2.0f) * zoom, 10.0f * zoom,
                                                      10.0f * aspect * zoom));
    }
    DrawConnectorsAt(graphics, zoom, x, y);
    FillRoundRectColour(*graphics, kWhite, x * zoom, y * zoom, width * zoom, 1.5f * zoom, zoom);
    const graphics::SolidBrush black(kBlack);
    const std::string caption = m_pType ? m_pType->m_caption : std::string();
    graphics->DrawString(caption, &font, graphics::RectF(x * zoom, y * zoom, width * zoom, 1.5f * zoom), &centred,
                         &black);
}

std::string CInstVstPlugin::GetDisplayName()
{
    return "VST plugin";
}

std::string CInstVstPlugin::GetDescription()
{
    return "Hosts a VST plugin. Drag to a schematic then click to get a list of available plugins (plugin DLLs must "
           "be placed in a folder called VST inside your Korvane install folder";
}

} // namespace korvane
