#pragma once
// One handler of an event script: the object (an input's name), the event ("trigger" or "midievent") and the
// script that runs when that event reaches that object.
#include <string>
#include <utility>

namespace korvane {

class EventHandlerRecord {
public:
    EventHandlerRecord(std::string objectName, std::string eventName, std::string script)
        : m_objectName(std::move(objectName)), m_eventName(std::move(eventName)), m_script(std::move(script))
    {
    }
    virtual ~EventHandlerRecord() = default;

    // "\r\n***** object.event *****\r\n" followed by the script as it is.
    std::string GetText() const { return "\r\n***** " + m_objectName + "." + m_eventName + " *****\r\n" + m_script; }

    std::string m_objectName;
    std::string m_eventName;
    std::string m_script;
};

} // namespace korvane
