/*
 * Builds one plug-in instance out of a schematic stream and connects it to the host. ReadModule
 * reads the header, creates the engine and loads the top module; the wiring steps then put host
 * components into the root module and link them to the top module's audio and MIDI connectors.
 * Only after that does the constructor compile the design, select a program and attach an editor.
 * From then on PluginCallback carries the engine's events to the host or the editor. The engine
 * owns the modules, so the connector pointers kept here are valid only as long as m_pSynth lives.
 */
#include "vst/CPluginEffect.h"

#include "components/host/HostInfo.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/LoadingArchive.h"
#include "model/persistence/SchematicStream.h"
#include "model/SchematicContainer.h"
#include "platform/EditorSettings.h"
#include "platform/FolderFunctions.h"
#include "registry/ConnectionKind.h"
#include "runtime/PluginMode.h"
#include "vst/CPluginEditor.h"

namespace korvane {

namespace {

constexpr int kInputColumn = 1;
constexpr int kOutputColumn = 200;
constexpr int kHostRow = 10;

// At least one program and one parameter for the host.
int AtLeastOne(int count)
{
    // The real count still decides elsewhere: with no programs in the header the host is shown
    // one, but the constructor selects none.
    return count == 0 ? 1 : count;
}

} // namespace

CPluginEffect::CPluginEffect(vst::audioMasterCallback audioMaster, int programs, int parameters, CMemFile& stream,
                             const std::string& ownFilePath)
    : AudioEffectX(audioMaster, AtLeastOne(programs), AtLeastOne(parameters))
{
    PluginMode = true;
    SetModuleFilePath(ownFilePath);
    {
        LoadingArchive archive(&stream);
        ReadModule(archive.GetArchive());
    }
    // Wiring needs the loaded top module and fills the lists whose sizes are reported next. MIDI
    // connectors are not channels: two mono inputs and one MIDI input give the host two inputs.
    WireInputs();
    WireOutputs();
    setNumInputs(static_cast<int>(m_audioInputs.size()));
    setNumOutputs(static_cast<int>(m_audioOutputs.size()));
    m_pSynth->SetHostChannelCounts(static_cast<int>(m_audioInputs.size()), static_cast<int>(m_audioOutputs.size()));
    InitialiseLoadedDesign(*m_pSynth, *m_pTopModule);
    m_pSynth->m_initialised = true;
    m_pSynth->m_bitmapStore.PurgeUnused();
    m_pSynth->RelinkWireless();
    m_pTopModule->PreparePresetManager();
    CollectTimingInfo(m_pTopModule, m_timingListeners);
    // ReadModule set this flag. It is cleared here so that the compile and the after-load triggers
    // run on a fully wired design that no longer counts as loading.
    m_pSynth->m_loading = false;
    m_pSynth->Recompile(true);
    m_pSynth->TriggerAfterLoad();
    canProcessReplacing(true);
    if (m_header.programs > 0)
        m_pTopModule->SetProgram(0, true);
    // The flag stays clear for a design without a front panel; otherwise setEditor raises it
    // again.
    hasEditor(false);
    PluginHasEditor = m_pTopModule->FindFrontPanelGui() != nullptr;
    if (PluginHasEditor)
        setEditor(std::make_unique<CPluginEditor>(this, m_pSynth.get(), m_pTopModule));
    // Balances the increment in ReadModule, so redraws are held during the whole load and set-up.
    --m_pSynth->m_redrawHold;
    m_hostMidiAnswer = canHostDo("receiveVstMidiEvent");
    programsAreChunks(true);
    // Without such a component the cast gives null and m_delay keeps the value it had.
    if (auto* compensation =
            dynamic_cast<CInstDelayCompensation*>(m_pTopModule->FindComponentByType(kDelayCompensationType)))
        m_delay = compensation->GetDelay();
    setInitialDelay(m_delay);
    m_suspended = true;
}

CPluginEffect::~CPluginEffect()
{
    // The editor's window shows the engine: it goes first. The engine root then deletes the root module, the top
    // module and every inserted component.
    setEditor(nullptr);
    // Done here and not left to the members' destruction, because the engine holds this object as
    // its callback target. A redraw event raised now finds no editor and is dropped.
    m_pSynth.reset();
}

void CPluginEffect::ReadModule(CArchive& ar)
{
    // The header comes first in the archive, and the schematic read at the end of this method
    // follows it in the same stream.
    m_header.Read(ar);
    GetEditorSettings().m_defaultZoom = m_header.defaultZoom;
    isSynth(m_header.synth != 0);
    m_category = m_header.synth ? vst::kPlugCategSynth : vst::kPlugCategEffect;
    if (m_header.HasUniqueId())
        setUniqueID(m_header.UniqueId());
    hasVu(false);
    hasClip(false);

    m_pSynth = std::make_unique<CSynth>();
    PluginMode = true;
    // PluginCallback casts the pointer back to CPluginEffect, so exactly this type must be handed
    // over. It is registered before the schematic loads, so it must cope with events while the
    // instance is half built.
    m_pSynth->SetCallback(PluginCallback, this);
    m_pSynth->GetRootModule()->SetZoom(m_header.panelZoom);
    m_pSynth->m_loading = true;
    ++m_pSynth->m_redrawHold;
    m_pSynth->m_initialised = false;
    m_pTopModule = LoadSchematicStream(*m_pSynth, ar, GetFileVersion());
}

CInstCustom* CPluginEffect::AddHostComponent(int typeId, int x, int y)
{
    CInstModule* root = m_pSynth->GetRootModule();
    CInstCustom* component = root->ComponentFactory(m_pSynth.get(), root, typeId, x, y);
    // The container becomes the owner; the pointer returned is for linking only, and is null when
    // the factory makes nothing.
    if (component)
        root->GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(component));
    return component;
}

void CPluginEffect::WireInputs()
{
    CInstModule* root = m_pSynth->GetRootModule();
    CInstCustom* midiIn = nullptr;
    for (int i = 0; i < m_pTopModule->GetInputCount(); ++i) {
        // Stream inputs are turned into mono ones first, so the test below treats both as audio.
        // Inputs of stream, MIDI, mono and MIDI give two audio components, linked to inputs 0 and
        // 2, and one MIDI component linked to inputs 1 and 3.
        if (m_pTopModule->m_inputs[i]->GetType() == kKindStream)
            m_pTopModule->SetInputType(i, kKindMono);
        InputConnector* input = m_pTopModule->m_inputs[i].get();
        if (input->GetType() == kKindMono) {
            m_audioInputs.push_back(input);
            if (CInstCustom* host = AddHostComponent(kVstInputType, kInputColumn, kHostRow))
                root->AddLink(host, m_pTopModule, 0, i);
        } else if (input->GetType() == kKindMidi) {
            m_midiInputs.push_back(input);
            if (!midiIn)
                midiIn = AddHostComponent(kXMidiInType, kInputColumn, kHostRow);
            if (midiIn)
                root->AddLink(midiIn, m_pTopModule, 0, i);
        }
    }
}

void CPluginEffect::WireOutputs()
{
    CInstModule* root = m_pSynth->GetRootModule();
    CInstCustom* midiOut = nullptr;
    for (int i = 0; i < m_pTopModule->GetOutputCount(); ++i) {
        // The mirror of WireInputs: one host component for each audio output, one shared by the
        // MIDI outputs, with the links running from the top module to the host side.
        if (m_pTopModule->m_outputs[i]->GetType() == kKindStream)
            m_pTopModule->SetOutputType(i, kKindMono);
        OutputConnector* output = m_pTopModule->m_outputs[i].get();
        if (output->GetType() == kKindMono) {
            m_audioOutputs.push_back(output);
            if (CInstCustom* host = AddHostComponent(kMonoOutType, kOutputColumn, kHostRow)) {
                root->AddLink(m_pTopModule, host, i, 0);
                host->L2R_ReLink(m_pSynth->NewUniqueId(), 0);
            }
        } else if (output->GetType() == kKindMidi) {
            m_midiOutputs.push_back(output);
            if (!midiOut)
                midiOut = AddHostComponent(kXMidiOutType, kOutputColumn, kHostRow);
            if (midiOut)
                root->AddLink(m_pTopModule, midiOut, i, 0);
        }
    }
}

void CPluginEffect::PluginCallback(void* plugin, int kind, void* data)
{
    auto* effect = static_cast<CPluginEffect*>(plugin);
    if (!effect)
        return;
    // An array of pointers to the event's values, whose number and types depend on the kind.
    // Program changes and redraws do not look at it.
    void** values = static_cast<void**>(data);
    switch (kind) {
    case CSynth::kProgramChanged:
        effect->updateDisplay();
        break;
    case CSynth::kMidiToHost:
        effect->SendMidiToHost(*static_cast<std::int32_t*>(values[0]), *static_cast<std::int32_t*>(values[1]),
                               *static_cast<std::int32_t*>(values[2]), *static_cast<std::int32_t*>(values[3]));
        break;
    case CSynth::kParameterAutomation:
        effect->AutomateParameter(*static_cast<std::int32_t*>(values[0]), *static_cast<float*>(values[1]));
        break;
    case CSynth::kEditorRedraw:
        // The editor is only asked to update later, in the host's idle call; nothing is drawn from
        // inside the engine's callback.
        if (vst::AEffEditor* editor = effect->getEditor())
            editor->postUpdate();
        break;
    case CSynth::kLatency:
        effect->SetLatency(*static_cast<std::int32_t*>(values[0]));
        break;
    default:
        break;
    }
}

void CPluginEffect::SetLatency(int delay)
{
    // Both copies must change together: the member kept here and the delay in the effect record
    // that the host reads.
    m_delay = delay;
    setInitialDelay(delay);
}

} // namespace korvane
