#pragma once
// A module tree with wireless ends, built from a short description, for the wireless matching tests.
//
// The description is a list of words separated by spaces:
//   O:name   a Wireless Output           M:name   a Module Wireless Output
//   I:name   a Wireless Input            [name    opens a sub-module of that name     ]   closes it
// An end may carry "@caption" (default "w"; "@" alone is the empty caption) and "#kind" (default 2, Float), as in
// "I:r@Wave#3". Everything is placed in the engine's root module unless a sub-module is open; ends register in the
// order they are written.
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "support/TestComponent.h"

#include <map>
#include <string>
#include <vector>

namespace korvane::test {

class WirelessTree {
public:
    explicit WirelessTree(const std::string& description = {});

    CSynth& Synth() { return m_builder.Synth(); }
    CInstModule& Root() { return m_builder.Root(); }

    // Adds what the description lists into the module.
    void Build(const std::string& description, CInstModule& into);

    CInstModule& AddModule(CInstModule& parent, const std::string& name = {});
    CInstWirelessOut& AddTransmitter(CInstModule& parent, const std::string& caption, int kind,
                                     bool moduleVariant = false, const std::string& name = {});
    CInstWirelessIn& AddReceiver(CInstModule& parent, const std::string& caption, int kind,
                                 const std::string& name = {});
    // A test component with one connector per kind, placed in the module.
    TestComponent& AddComponent(CInstModule& parent, std::vector<int> inputKinds, std::vector<int> outputKinds);
    // A link joined to both connectors and to the container of the consumer's module.
    CLink* Link(CInstCustom& from, int output, CInstCustom& to, int input);

    CInstWirelessOut& Out(const std::string& name) { return *m_transmitters.at(name); }
    CInstWirelessIn& In(const std::string& name) { return *m_receivers.at(name); }
    CInstModule& Module(const std::string& name) { return *m_modules.at(name); }

    // The names of the receiver's transmitters in list order, separated by spaces.
    std::string TransmittersOf(const std::string& receiver);
    // Every named receiver with its transmitters, as "r<-a b; s<-" in name order.
    std::string Matches();

private:
    std::string NameOf(CInstWirelessOut* transmitter) const;

    SchematicBuilder m_builder;
    std::map<std::string, CInstWirelessOut*> m_transmitters;
    std::map<std::string, CInstWirelessIn*> m_receivers;
    std::map<std::string, CInstModule*> m_modules;
};

} // namespace korvane::test
