#pragma once
// Test fixtures for the component model: type records with typed pins, a small component class whose outputs
// answer set values and which records what reaches it, and a schematic builder that places components in an
// engine's root module and links them.
#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "model/modules/CInstModule.h"
#include "model/links/CLink.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/SchematicContainer.h"
#include "registry/ComponentTypeRecord.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

// Creates the registry's prototypes of the connection kinds 1 to 43 where they do not exist yet.
void EnsureConnectionPrototypes();

// A pin of a test type record: its kind and position (grid units) and default name.
struct PinSpec {
    int kind;
    float x = 0.0f;
    float y = 0.0f;
    std::string name = {};
};

// A type record with the given pins, type id, tags and bounds. The caller owns it (records outlive components).
std::unique_ptr<ComponentTypeRecord> MakeTypeRecord(std::int16_t typeId, std::vector<PinSpec> inputs,
                                                    std::vector<PinSpec> outputs,
                                                    std::vector<std::string> tags = {});

// One push or pull that reached a TestComponent.
struct Received {
    std::string operation;
    int wave = 0;
    int connector = 0;
};

// A component whose outputs answer the values set for them and that records every push it receives.
// Behaviour can be replaced per operation for components that compute (an adder, a relay).
class TestComponent : public CInstCustom {
public:
    TestComponent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x = 0, int y = 0);
    ~TestComponent() override;

    // Values answered by the base pulls, per output index.
    std::map<int, float> m_floats;
    std::map<int, int> m_ints;
    std::map<int, std::string> m_strings;
    std::map<int, bool> m_booleans;
    std::map<int, CFloatBuffer*> m_graphs;
    std::map<int, Colour> m_colours;
    std::map<int, graphics::RectF*> m_areas;
    std::map<int, PointArray*> m_pointArrays;
    std::map<int, float*> m_colourMatrices;
    std::map<int, graphics::Bitmap*> m_bitmaps;
    std::map<int, CKVBitmap*> m_kvBitmaps;
    std::map<int, FloatArrayValue*> m_floatArrays;
    std::map<int, StringArrayValue*> m_stringArrays;
    std::map<int, MemBuffer*> m_mems;
    std::map<int, MemArrayValue*> m_memArrays;
    std::map<int, BitmapArrayValue*> m_bitmapArrays;
    std::map<int, IntArrayValue*> m_intArrays;
    std::map<int, int> m_linkedTypes;
    std::map<int, int> m_cursors;
    std::map<int, bool> m_hitTests;
    bool m_running = false;
    bool m_triggerOnLink = true;

    // When set, replaces the pull or push of that name.
    std::function<float(int wave, int connector)> m_onGetFloat;
    std::function<void(int wave, int connector)> m_onTrigger;
    std::function<bool(int wave, int connector)> m_onGetBoolean;
    std::function<void(int wave, MouseMessage* message, int connector)> m_onMouse;
    // When set, runs first thing in the destructor, on the thread that frees the component.
    std::function<void()> m_onDestroy;

    // Every push and notice that reached this component, in order.
    std::vector<Received> m_received;
    // MIDI events received (status, channel, data 1, data 2), in order.
    std::vector<std::array<int, 4>> m_midiEvents;
    // Sound processes that told this component they go away, in order.
    std::vector<CSoundProcess*> m_goneProcesses;
    // Contexts handed to R2L_GetString.
    std::vector<void*> m_stringContexts;
    int m_setPositionCalls = 0;
    int m_initialiseCalls = 0;
    int m_redrawHoldDuringInitialise = -1;
    int m_stringPulls = 0;

    // Saved after the base record.
    std::string m_payload;

    int Count(const std::string& operation) const;

    float R2L_GetFloat(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    bool R2L_GetBoolean(int wave, int connector) override;
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    Colour R2L_GetColor(int wave, int connector) override;
    graphics::RectF* R2L_GetArea(int wave, int connector) override;
    PointArray* R2L_GetPointArray(int wave, int connector) override;
    float* R2L_GetColourMatrix(int wave, int connector) override;
    graphics::Bitmap* R2L_GetBitmap(int wave, int connector) override;
    CKVBitmap* R2L_GetKVBitmap(int wave, int connector) override;
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;
    StringArrayValue* R2L_GetStringArray(int wave, int connector) override;
    MemBuffer* R2L_GetMem(int wave, int connector) override;
    MemArrayValue* R2L_GetMemArray(int wave, int connector) override;
    BitmapArrayValue* R2L_GetBitmapArray(int wave, int connector) override;
    IntArrayValue* R2L_GetIntArray(int wave, int connector) override;
    void R2L_SetInOutType(int wave, int kind, int connector) override;
    void R2L_SetCapture(int wave, CLink* link, int connector) override;
    void R2L_GetCompileInsts(int wave, ComponentList* list, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    void L2R_ReLink(int wave, int connector) override;
    void L2R_RelinkInLinksChanged(int wave, int connector) override;
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    void L2R_SetCurrentProg(int program, int connector, int force) override;
    void L2R_GetCompileInsts(int wave, ComponentList* list, int connector) override;
    int L2R_GetLinkedType(int wave, int connector) override;
    bool L2R_HitTest(bool operate, int wave, float x, float y, int connector) override;
    int L2R_GetMouseCursor(int wave, int connector, float x, float y) override;
    bool L2R_AmIRunning(int wave, int connector) override;
    void OnSoundProcessGone(CSoundProcess* process) override;
    void InputLinksChanged(int index) override;
    void OutputLinksChanged(int index) override;
    bool TriggerOnLink(int index) override;
    void SetPosition(int x, int y, int z) override;
    void Initialise() override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;
};

// An engine root with components placed in its root module. Type records made through it live as long as it.
class SchematicBuilder {
public:
    SchematicBuilder();
    ~SchematicBuilder();

    CSynth& Synth() { return *m_synth; }
    CInstModule& Root() { return *m_synth->GetRootModule(); }
    SchematicContainer& Container() { return *Root().GetContainer(); }

    ComponentTypeRecord* Record(std::int16_t typeId, std::vector<PinSpec> inputs, std::vector<PinSpec> outputs,
                                std::vector<std::string> tags = {});
    // A component with one connector per given kind (inputs, outputs), placed in the root module.
    TestComponent& Add(std::vector<int> inputKinds, std::vector<int> outputKinds, int x = 0, int y = 0);
    TestComponent& Place(ComponentTypeRecord* record, int x = 0, int y = 0);
    // A component of any class, made with (engine, root module, arguments...) and placed in the root module.
    template <typename Component, typename... Args>
    Component& Emplace(Args&&... args)
    {
        auto component = std::make_unique<Component>(m_synth.get(), &Root(), std::forward<Args>(args)...);
        Component& placed = *component;
        Container().AddComponent(std::move(component));
        return placed;
    }
    TestComponent& PlaceIn(CInstModule& module, ComponentTypeRecord* record, int x = 0, int y = 0);
    // A component of a registered type made by the module's factory and placed in the module (the root when none
    // is given), as the editor creates one.
    CInstCustom& Create(int typeId, int x = 0, int y = 0, CInstModule* module = nullptr);
    CInstModule& AddModule(int x = 0, int y = 0, CInstModule* parent = nullptr);
    // A link from an output to an input, joined to both connectors (in link order) and to the container of the
    // module that holds the input's component, without the link-change notices (as a load joins links).
    CLink* Link(CInstCustom& from, int output, CInstCustom& to, int input);
    // The same, followed by the notices the editor sends when it links: the output's, then the input's.
    CLink* Connect(CInstCustom& from, int output, CInstCustom& to, int input);
    // Takes the link out of both connectors and the container with the notices the editor sends when it deletes
    // one; the caller holds it (undo puts it back: release it and call Reattach).
    std::unique_ptr<CLink> Unlink(CLink* link);

private:
    std::vector<std::unique_ptr<ComponentTypeRecord>> m_records;
    std::unique_ptr<CSynth> m_synth;
};

} // namespace korvane::test

namespace korvane::test {

// A parameterised test's name made from a case description: letters and digits kept, the rest becomes '_'.
std::string CaseName(const std::string& description);

} // namespace korvane::test
