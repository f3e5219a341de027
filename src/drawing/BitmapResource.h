#pragma once
// Bitmap resources of the program as pictures: a registered "BITMAP" resource of the number, else the built-in one.
#include "platform/graphics/Bitmap.h"

#include <memory>

namespace korvane {

// The picture of the bitmap resource with the number; null when there is none or its bytes are no picture.
std::unique_ptr<graphics::Bitmap> LoadBitmapResource(int number);

} // namespace korvane
