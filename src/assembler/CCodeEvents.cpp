// The Events mode of the code object: handler dispatch, named values, and events sent out of the owner's outputs.
#include "assembler/CCode.h"

#include "assembler/LanguageEntryPoints.h"
#include "model/CInstCustom.h"
#include "model/connectors/OutputConnector.h"

namespace korvane {

namespace {
// Handlers are found by exact comparison, so these must match the event names passed to AddHandler
// letter for letter.
const char* const kTriggerEvent = "trigger";
const char* const kMidiEvent = "midievent";
// Channels inside a schematic run from 1 to 16 (outputs to devices and hosts subtract 1).
constexpr int kNoteChannel = 1;

// Sends through every output of the owner whose name is the given one, in connector order, each time with a new
// unique id of the owner.
template <typename Send>
void SendOnOutputsNamed(CInstCustom* owner, const std::string& name, Send send)
{
    if (owner == nullptr)
        return;
    for (int i = 0; i < owner->GetOutputCount(); ++i) {
        OutputConnector& output = *owner->m_outputs[i];
        // An id is drawn only for a matching output, so two outputs of the same name send two
        // different ids and the others use none.
        if (output.GetBusName() == name)
            send(output, owner->NewUniqueId());
    }
}
} // namespace

void CCode::OnTrigger(const std::string& inputName)
{
    // The script arrives as a copy, so its text stays intact even if the handler list changes
    // while it runs. Without a handler the text is empty.
    RunEventSource(FindHandlerScript(inputName, kTriggerEvent), *this);
}

void CCode::OnMidiEvent(const std::string& inputName, int status, int channel, int data1, int data2)
{
    // Stored before the script starts, so that GetLastMidiEvent already gives this event during
    // the run. Each value keeps its low 8 bits.
    m_lastMidiEvent = {static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(channel),
                       static_cast<std::uint8_t>(data1), static_cast<std::uint8_t>(data2)};
    RunEventSource(FindHandlerScript(inputName, kMidiEvent), *this);
}

// With several handlers for the same object and event, the one added first wins and the later ones
// are not run.
std::string CCode::FindHandlerScript(const std::string& objectName, const std::string& eventName) const
{
    for (const std::unique_ptr<EventHandlerRecord>& handler : m_handlers)
        if (handler->m_objectName == objectName && handler->m_eventName == eventName)
            return handler->m_script;
    return {};
}

std::string CCode::GetEventScriptText() const
{
    std::string text = m_declarations;
    for (const std::unique_ptr<EventHandlerRecord>& handler : m_handlers)
        text += handler->GetText();
    return text;
}

void CCode::AddHandler(const std::string& objectName, const std::string& eventName, const std::string& script)
{
    m_handlers.push_back(std::make_unique<EventHandlerRecord>(objectName, eventName, script));
}

void CCode::ClearHandlers()
{
    m_handlers.clear();
}

// Each value is allocated separately, so a returned pointer stays valid when more names are added.
CNamedValue* CCode::FindNamedValue(const std::string& name) const
{
    for (const std::unique_ptr<CNamedValue>& value : m_namedValues)
        if (value->m_name == name)
            return value.get();
    return nullptr;
}

// An existing entry is changed in place, which keeps names unique and lets holders of its pointer
// see the new value.
void CCode::SetNamedValue(const std::string& name, float value)
{
    if (CNamedValue* found = FindNamedValue(name))
        found->m_value = value;
    else
        m_namedValues.push_back(std::make_unique<CNamedValue>(name, value));
}

// A result of 0 does not tell an unset name from one set to 0; FindNamedValue does.
float CCode::GetNamedValue(const std::string& name) const
{
    const CNamedValue* found = FindNamedValue(name);
    return found != nullptr ? found->m_value : 0.0f;
}

void CCode::SendTrigger(const std::string& name)
{
    SendOnOutputsNamed(m_owner, name, [](OutputConnector& output, int wave) { output.L2R_TriggerId(wave); });
}

void CCode::SendNoteEvent(const std::string& name, int status)
{
    SendOnOutputsNamed(m_owner, name, [status](OutputConnector& output, int wave) {
        output.L2R_MidiEvent(wave, status, kNoteChannel, 64, 100);
    });
}

// Names and kinds are emptied together because they share an index. Resetting the two flags lets
// the next scan show its own message when it passes the limit.
void CCode::ClearConnectors()
{
    m_inputNames.RemoveAll();
    m_inputKinds.RemoveAll();
    m_outputNames.RemoveAll();
    m_outputKinds.RemoveAll();
    m_inputsRefused = false;
    m_outputsRefused = false;
}

} // namespace korvane
