// Pictures saved as .rtt texture files through the engine's own texture writer.
#pragma once

#include "picture.h"

#include <string>

namespace datagen
{

// An A8R8G8B8 texture, rows top first (the upload turns them, so v = 0 is the picture's
// bottom). The sides must be powers of two; false when they are not or the file cannot be
// written. The folders of the path are made.
bool SaveRtt(const Image& image, const std::string& path);

} // namespace datagen
