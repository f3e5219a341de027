/*
 * Turns a short text into a module tree with wireless ends and reports the resulting matches as
 * text. Build reads the words one by one, keeps a stack of open modules and hands each new item to
 * an Add method, which places it and files it under its name. The Add methods can also be called
 * directly and fill the same maps. TransmittersOf and Matches read the receivers' current lists
 * and translate them back into names, so a test can compare one string.
 */
#include "support/WirelessTree.h"

#include "registry/ConnectionKind.h"

#include <sstream>
#include <stdexcept>

namespace korvane::test {

namespace {
constexpr int kWirelessOutputId = 401;
constexpr int kWirelessInputId = 402;
constexpr int kModuleWirelessOutputId = 419;

struct EndSpec {
    std::string name;
    std::string caption = "w";
    int kind = kKindFloat;
};

EndSpec ParseEnd(const std::string& word)
{
    EndSpec spec;
    std::string rest = word.substr(2);
    // The kind is cut off first and the caption second, so they must be written in the order name,
    // caption, kind. "I:r@Wave#3" yields 3, then "Wave", then "r"; in "I:r#3@Wave" the caption
    // would be erased along with the kind.
    if (const auto hash = rest.find('#'); hash != std::string::npos) {
        spec.kind = std::stoi(rest.substr(hash + 1));
        rest.erase(hash);
    }
    if (const auto at = rest.find('@'); at != std::string::npos) {
        spec.caption = rest.substr(at + 1);
        rest.erase(at);
    }
    spec.name = rest;
    return spec;
}
} // namespace

WirelessTree::WirelessTree(const std::string& description)
{
    EnsureConnectionPrototypes();
    Build(description, Root());
}

void WirelessTree::Build(const std::string& description, CInstModule& into)
{
    // The last entry is the module that receives the next item. The first is the caller's module,
    // which is never popped.
    std::vector<CInstModule*> open = {&into};
    std::istringstream words(description);
    for (std::string word; words >> word;) {
        if (word[0] == '[') {
            open.push_back(&AddModule(*open.back(), word.substr(1)));
        } else if (word == "]") {
            if (open.size() < 2)
                throw std::invalid_argument("WirelessTree: unbalanced ]");
            open.pop_back();
        } else if (word.size() > 2 && word[1] == ':') {
            // A bare "O:" is too short to get here and is rejected as unknown, while "O:@x" places
            // an end without a name.
            const EndSpec spec = ParseEnd(word);
            if (word[0] == 'I')
                AddReceiver(*open.back(), spec.caption, spec.kind, spec.name);
            else
                AddTransmitter(*open.back(), spec.caption, spec.kind, word[0] == 'M', spec.name);
        } else {
            throw std::invalid_argument("WirelessTree: unknown word " + word);
        }
    }
}

CInstModule& WirelessTree::AddModule(CInstModule& parent, const std::string& name)
{
    CInstModule& placed = m_builder.AddModule(0, 0, &parent);
    // A module without a name stays out of the map. A repeated name points to the newest module,
    // and the earlier one remains in the tree.
    if (!name.empty())
        m_modules[name] = &placed;
    return placed;
}

CInstWirelessOut& WirelessTree::AddTransmitter(CInstModule& parent, const std::string& caption, int kind,
                                               bool moduleVariant, const std::string& name)
{
    // The cast is unchecked, so both type ids must create a CInstWirelessOut.
    auto& placed = static_cast<CInstWirelessOut&>(
        m_builder.Create(moduleVariant ? kModuleWirelessOutputId : kWirelessOutputId, 0, 0, &parent));
    placed.SetCaption(caption);
    placed.m_inputs[0]->SetType(kind);
    if (!name.empty())
        m_transmitters[name] = &placed;
    return placed;
}

CInstWirelessIn& WirelessTree::AddReceiver(CInstModule& parent, const std::string& caption, int kind,
                                           const std::string& name)
{
    auto& placed = static_cast<CInstWirelessIn&>(m_builder.Create(kWirelessInputId, 0, 0, &parent));
    placed.SetCaption(caption);
    // A receiver's kind is set on its output, a transmitter's on its input.
    placed.m_outputs[0]->SetType(kind);
    if (!name.empty())
        m_receivers[name] = &placed;
    return placed;
}

TestComponent& WirelessTree::AddComponent(CInstModule& parent, std::vector<int> inputKinds,
                                          std::vector<int> outputKinds)
{
    std::vector<PinSpec> inputs, outputs;
    for (int kind : inputKinds)
        inputs.push_back({kind});
    for (int kind : outputKinds)
        outputs.push_back({kind});
    return m_builder.PlaceIn(parent, m_builder.Record(500, std::move(inputs), std::move(outputs)));
}

CLink* WirelessTree::Link(CInstCustom& from, int output, CInstCustom& to, int input)
{
    return m_builder.Link(from, output, to, input);
}

std::string WirelessTree::NameOf(CInstWirelessOut* transmitter) const
{
    // The map is keyed by name, so finding a name from a pointer takes a search; a transmitter
    // placed without a name shows as "?".
    for (const auto& [name, named] : m_transmitters) {
        if (named == transmitter)
            return name;
    }
    return "?";
}

std::string WirelessTree::TransmittersOf(const std::string& receiver)
{
    std::string names;
    for (CInstWirelessOut* transmitter : In(receiver).GetTransmitters())
        names += (names.empty() ? "" : " ") + NameOf(transmitter);
    return names;
}

std::string WirelessTree::Matches()
{
    std::string text;
    // Only named receivers are in the map, so one placed without a name does not appear in the
    // text.
    for (const auto& [name, receiver] : m_receivers)
        text += (text.empty() ? "" : "; ") + name + "<-" + TransmittersOf(name);
    return text;
}

} // namespace korvane::test
