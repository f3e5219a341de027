#pragma once
// The channel list of the bus components: the names in the text at their input 0, split at commas (line ends count
// as commas; white space is trimmed from the front of each rest, so a blank before a comma stays in the name).
// Channels match by exact, case-sensitive names; a component keeps at most 255 channel connectors.
#include "platform/Array.h"

#include <functional>
#include <string>

namespace korvane {

class CInstCustom;
class InputConnector;

constexpr int kMostBusChannels = 255;

class BusChannels {
public:
    // Reads the names from the input's text, pulled with a new wave.
    void Read(CInstCustom& owner, InputConnector& input);

    int GetCount() const { return m_names.GetSize(); }
    bool IsEmpty() const { return m_names.IsEmpty(); }
    const std::string& GetAt(int index) const { return m_names.GetAt(index); }
    // The first channel with the name; -1 when none has it.
    int Find(const std::string& name) const;
    // Visits every channel with the name, in order; every channel when the name is empty and all is set.
    void ForEachNamed(const std::string& name, bool emptyMeansAll, const std::function<void(int)>& visit) const;

private:
    CStringArray m_names;
};

// The name of a channel connector beyond the list.
inline const char* NotApplicableChannel()
{
    return "*not applicable";
}

} // namespace korvane
