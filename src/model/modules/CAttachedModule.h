#pragma once
// CAttachedModule: the holder that ties a value component to the small module it carries (an edit control, a
// colour control, a push button, a check box or a drop list built from one of the program's "MODULE" resources).
// The holder owns the module; the module has no parent and lives only through its holder. The holder passes
// triggers into the module, pulls the module's output 0 for its owner, replaces the module's inputs and outputs by
// proxy pins that talk to the owner, and keeps the saved layout of the module's panel items (its record in the
// owner's payload). The panel items and the "Properties" wireless inputs are searched afresh (with a temporary
// transmitter) on every capture and application; the holder keeps no pointers to them.
#include "model/InterfaceTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CArchive;
class CInstAllIn;
class CInstAllOut;
class CInstWirelessIn;

class CAttachedModule {
public:
    // Values stored per layout entry: position x, position y, fitted width, fitted height, panel width and height.
    static constexpr int kLayoutValues = 6;

    CAttachedModule(CInstCustom* owner, std::unique_ptr<CInstModule> module, std::uint8_t triggerIndex);
    ~CAttachedModule();
    CAttachedModule(const CAttachedModule&) = delete;
    CAttachedModule& operator=(const CAttachedModule&) = delete;

    CInstModule* GetModule() const { return m_pModule.get(); }

    // Takes the module: its pins become proxies, then the saved layout is applied (or, with nothing saved, the
    // current one captured). Null lets the attached one go after capturing its layout. Answers the module attached
    // before, which the caller deletes.
    std::unique_ptr<CInstModule> Attach(std::unique_ptr<CInstModule> module);

    // The panel items of the module's "Properties" panel: what the matching wireless inputs reach.
    void CollectPanelGuis(ComponentList& list);
    // The "Properties" wireless inputs of the module's tree.
    void CollectPropertyInputs(ComponentList& list);
    // Stores the items' positions and sizes and the inputs' order indexes.
    void CaptureLayout();
    // Gives the items and inputs the stored values, entry by entry as far as both reach.
    void ApplyLayout();

    // A trigger into the module's input of the index; nothing without a module.
    void L2R_TriggerId(int wave, int index);
    // The value of the module's output 0; the empty value without a module.
    float R2L_GetFloat(int wave);
    int R2L_GetInt(int wave);
    bool R2L_GetBoolean(int wave);
    Colour R2L_GetColor(int wave);
    std::string R2L_GetString(int wave);

    // The record in the owner's payload: the layout entries and the order indexes.
    void SaveBin(CArchive& ar);
    // Reads the record as the format version stored it. A count that is negative or larger than what the stream
    // still holds is a format error.
    void LoadBin(CArchive& ar, int version);

    // The attached module, owned; null while nothing is attached.
    std::unique_ptr<CInstModule> m_pModule;
    // The value component that holds this holder; not owned.
    CInstCustom* m_pOwner;
    // The connector index passed to the owner's TakeAttachedValue.
    std::uint8_t m_triggerIndex;
    // The owner's output connector that the proxy inputs read.
    std::int16_t m_valueIndex = 0;
    // kLayoutValues 32-bit values per panel item (floats by their bits, the fitted sizes as integers).
    std::vector<std::uint32_t> m_layout;
    // The order index of each "Properties" wireless input of the module.
    std::vector<std::int16_t> m_orderIndexes;
    // Set while the editor shows the attached module: releasing leaves it alone.
    std::uint8_t m_keepModule = 0;
    // False for entries read from format version 54, which kept no panel size: applying them keeps the items'
    // current panel sizes.
    bool m_panelSizesStored = true;

private:
    // Every module input and output component of the module becomes a proxy; the layout is redone.
    void ReplacePins();
    void ReplaceInputPin(CInstAllIn* old);
    void ReplaceOutputPin(CInstAllOut* old);
    // The wireless inputs of the module's tree that match a View transmitter captioned "Properties".
    void CollectMatchingInputs(std::vector<CInstWirelessIn*>& inputs);
    // The entry count of files that did not store it: one for the Trigger Button's push button, else two.
    int ImpliedCount() const;
};

} // namespace korvane
