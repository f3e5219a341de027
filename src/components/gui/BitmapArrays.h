#pragma once
// Bitmap arrays and the channel conversions: Bitmap Array set from a Bitmap input (280) or loaded from files
// (269), Bitmap Get At (270), BmpToARGB (176) and ARGBtoBmp (175).
//
// Both arrays hand out their vector of pictures (empty slots null) on output 0 and store it with the schematic:
// an int32 slot count, then per slot a u8 present and, when 1, an int32 length and that many bytes of the picture in
// the format the encoder name of input 3 chooses ("none" stores every slot empty). Indexes run from 0 to 4095.
#include "components/gui/CBitmapHolder.h"
#include "drawing/CKVBitmap.h"
#include "model/values/ArrayValues.h"

#include <array>
#include <memory>
#include <vector>

namespace korvane {

class CBitmapArrayBase : public CInstNamed {
public:
    // The most slots an array holds.
    static constexpr int kMaxSlots = 4096;

    using CInstNamed::CInstNamed;

    BitmapArrayValue* R2L_GetBitmapArray(int wave, int connector) override;
    // Clear (4) empties the array; the store trigger (2) stores from the inputs, then outputs 0 and 1 fire.
    void L2R_TriggerId(int wave, int connector) override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;

    const std::vector<std::unique_ptr<graphics::Bitmap>>& GetSlots() const { return m_slots; }

protected:
    // Puts the picture into the slot of the index, growing the array to index + 1 slots. A negative index stores
    // nothing; an index beyond the largest stores nothing and is reported, once per component.
    void Store(int index, std::unique_ptr<graphics::Bitmap> picture);
    // Clear (input 4): every picture goes; nothing fires.
    void Clear();
    // The store trigger's own work: what goes into which slot.
    virtual void StoreFromInputs() = 0;

private:
    // Brings the handed-out vector in line with the slots.
    void Publish();

    std::vector<std::unique_ptr<graphics::Bitmap>> m_slots;
    BitmapArrayValue m_value;
    bool m_reportedIndex = false;
};

// Set (2): a premultiplied copy of the picture of input 0 (or an empty slot) at the Index (1); then outputs 0 and
// 1 fire, also for a negative index.
class CInstBitmapArraySet : public CBitmapArrayBase {
public:
    CInstBitmapArraySet(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void StoreFromInputs() override;
};

// Load (2): when the file of the Path (0) exists, its picture passed through the PNG encoder at the Index (1); then
// outputs 0 and 1 fire whether or not anything was loaded.
class CInstBitmapArray : public CBitmapArrayBase {
public:
    CInstBitmapArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void StoreFromInputs() override;
};

// Get (2): a copy of the picture at the Index (1) of the array (0), in the picture's own pixel format; both outputs
// fire with the id of the trigger that arrived. A missing array, an index outside it or an empty slot changes
// nothing and fires nothing. After loading or creation it takes its copy again and fires with new ids.
class CInstBitmapGetAt : public CBitmapHolder {
public:
    CInstBitmapGetAt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    void Initialise() override;
    // Output 1 answers the held picture's width.
    int R2L_GetInt(int wave, int connector) override;

private:
    // Takes the copy; false when there is nothing to take.
    bool Take();
};

// Any trigger, and after loading: the channels of the bitmap object of input 0, pixel by pixel row by row, into
// the arrays A, R, G and B (each 0 to 255) that outputs 0 to 3 hand out; then outputs 0 to 4 fire with one new id.
class CInstBmpToARGB : public CInstNamed {
public:
    CInstBmpToARGB(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    void Initialise() override;
    bool TriggerOnLink(int index) override;
    IntArrayValue* R2L_GetIntArray(int wave, int connector) override;

    std::array<IntArrayValue, 4> m_channels;

private:
    void Split();
};

// A trigger with an id other than the last one handled: a straight-ARGB picture of w (0) by h (1) pixels from the
// arrays A, R, G and B (2 to 5), pixel y × w + x; missing elements are 0 and values are masked to 0-255. Output 0
// then fires. A size of 0 or less, or one too large for a picture, gives no picture.
class CInstARGBToBmp : public CInstNamed {
public:
    CInstARGBToBmp(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    bool TriggerOnLink(int index) override;
    graphics::Bitmap* R2L_GetBitmap(int wave, int connector) override;
    CKVBitmap* R2L_GetKVBitmap(int wave, int connector) override;

    std::int32_t m_lastId = -1;
    std::unique_ptr<CKVBitmap> m_pKVBitmap;
};

} // namespace korvane
