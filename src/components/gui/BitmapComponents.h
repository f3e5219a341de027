#pragma once
// The Bitmap component, which keeps a picture in the engine's bitmap store, and Bitmap Size. A Bitmap value is
// pulled as a picture first and, failing that, as a bitmap object (PullPicture); a trigger on a Bitmap output
// announces a new picture.
#include "components/data/CInstNamed.h"
#include "drawing/CKVBitmap.h"
#include "model/persistence/BitmapStore.h"

namespace korvane {

// A picture pulled from a Bitmap input with its pixel size; null picture when the input gives none.
struct PulledPicture {
    const graphics::Bitmap* picture = nullptr;
    int width = 0;
    int height = 0;
};

// The picture of the input, each pull under a new id: the graphics bitmap (measured itself), else the bitmap
// object's picture with the size the object records.
PulledPicture PullPicture(CInstCustom& component, int input);

// The store of the component's engine root; the process-wide store when it reaches none.
BitmapStore& BitmapStoreOf(CInstCustom& component);

// Holds one counted use of a store entry. The Path input (0) names a file, read on a trigger at Load (1); outputs
// give the picture (0), its width (1) and height (2).
//
// Stored payload: from format version 79 a mode byte (0 inline, any other value a store reference). A store
// reference is an int32 index (-1 for no picture); inline, and in every older file, an int32 length and that many
// bytes of a PNG file (0 for no picture). Within an engine root the reference is written, otherwise the PNG.
class CInstBitmap : public CInstNamed {
public:
    CInstBitmap(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstBitmap() override;
    void LeaveEngine() override;

    graphics::Bitmap* R2L_GetBitmap(int wave, int connector) override;
    CKVBitmap* R2L_GetKVBitmap(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;

    // Null, or an entry with a picture.
    CKVBitmap* m_pEntry = nullptr;

private:
    // Gives up the use of the held entry and keeps the given one, whose use the caller took from the store. An
    // entry without a picture (a file or record that did not decode) is given up too: the component stays empty.
    void Keep(CKVBitmap* entry, BitmapStore& store);

    // The store the held entry's use was taken from.
    BitmapStore* m_pStore = nullptr;
};

class CInstBitmapSize : public CInstNamed {
public:
    CInstBitmapSize(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Passes any trigger on to the width and height outputs with the same id.
    void L2R_TriggerId(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
};

} // namespace korvane
