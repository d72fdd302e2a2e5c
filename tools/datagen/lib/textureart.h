// The pictures of the sample data's textures: the room's named textures, the legal notice, the
// award patches, the score digits, the tuner faces and the model surfaces. Fixed seeds, so
// every run paints the same pictures.
#pragma once

#include "carttable.h"
#include "picture.h"

#include <string>
#include <vector>

namespace datagen
{

struct NamedPicture
{
    std::string name; // file name with its ".rtt"
    Picture image;
    u32 mipLevels = 1; // the full chain for surfaces seen from afar
};

// Opens the face the pictures are lettered with; false when it cannot be read.
bool TextureLettersReady();

// The cartridges whose best scores the notebook lists, top line first, and their titles.
const std::vector<u32>& ScoreOrder();
std::vector<std::string> ScoreTitles(const CartTable& table);

// The room's textures of "/qx/assets/textures.ls1": shell, corkboard, notebook (its lines named
// with the score titles), digits and the fifteen tuner faces, under the names the room and the
// radio look up.
std::vector<NamedPicture> RoomPictures(const std::vector<std::string>& scoreTitles);

// The legal notice the intro fades in, 512 x 512.
Picture LegalNotice();

// Award patch `id` (1 to 42) painted into a picture of the given size; the sheet's cells and
// the single patch files are the same art at two sizes.
Picture PatchPicture(i32 id, i32 width, i32 height);
// The corkboard's sheet: an 8 x 8 grid of 64-texel cells, patch n in cell n - 1 counted from
// the top left, and patch 42 in the 256 x 192 texels from x 190, y 320.
Picture PatchSheet();

// Digit d black on white from u = 0.09375 d to 0.09375 (d + 1) over the whole height.
Picture DigitStrip();

// The radio's face: station 0 is the unlit face shown without focus, 1 to 7 the station's
// face, highlighted while the tuner is the selected knob.
Picture TunerFace(i32 station, bool highlighted);

// Model surfaces of "/qx/textures", by name: the room's materials and the gameplay modes'
// particle and cloud pictures.
std::vector<NamedPicture> SurfacePictures();

} // namespace datagen
