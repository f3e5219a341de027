#pragma once
// The components that make and change pictures at run time, each on a trigger, and hand the result on through
// their Bitmap output (0): Bitmap Create (282), Bitmap Draw onto a copy (278), Bitmap Sample & Hold (281), Bitmap
// Load (276) and Bitmap Resize (275); and Bitmap Save (274), which writes a picture to a file. They pull graphics
// bitmaps only (no fallback to bitmap objects), each pull and each output trigger under a new id.
//
// Encoder names ("Enc" inputs) follow ImageEncoderForName: "bmp", "jpeg", "gif", "tiff" or "png", else PNG.
#include "components/gui/CBitmapHolder.h"

namespace korvane {

// Create (3): a straight-ARGB picture of W (0) by H (1) pixels, painted by the View chain of output 1 at the Step
// (2, 0 when unlinked); then outputs 0 and 2 fire.
class CInstBitmapCreate : public CBitmapHolder {
public:
    CInstBitmapCreate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
};

// Any trigger: a premultiplied copy of the picture of input 0, painted over by the View chain of output 1 at the
// Step (1; the "Default Zoom" when unlinked); then outputs 0 and 2 fire. Without a picture nothing happens.
class CInstBitmapDrawView : public CBitmapHolder {
public:
    CInstBitmapDrawView(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
};

// Trigger (1): holds a premultiplied copy of the picture of input 0, or nothing; then outputs 0 and 1 fire.
// Stored payload: u8 present; when 1, an int32 length and that many bytes of the picture in the format that the
// encoder name of input 2 chooses. The name "none", or no picture, stores only the byte 0.
class CInstBitmapSampleHold : public CBitmapHolder {
public:
    CInstBitmapSampleHold(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;
};

// Load (1): when the file of the Path (0) exists, the picture read from it and passed through the BMP encoder,
// so that nothing keeps the file open; outputs 0 and 1 fire whether or not it existed. Clear (2) drops the
// picture and fires nothing. Linking sends it no trigger.
class CInstBitmapLoad : public CBitmapHolder {
public:
    CInstBitmapLoad(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    bool TriggerOnLink(int index) override;
};

// Resize (2): the picture of input 0 drawn into a straight-ARGB picture of its size times the Scale (1), each side
// truncated towards 0; then outputs 0 and 1 fire. Without a picture nothing happens.
class CInstBitmapResize : public CBitmapHolder {
public:
    CInstBitmapResize(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
};

// Save (2): writes the picture of input 0 to the Path (1) in the format of the encoder name (3), then output 0
// fires. Without a picture nothing happens; a failed write is not reported.
class CInstBitmapSave : public CInstNamed {
public:
    CInstBitmapSave(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
};

// The side of a resized picture: size × factor truncated towards 0, kept within what a picture side can be.
int ResizedSide(int size, float factor);

} // namespace korvane
