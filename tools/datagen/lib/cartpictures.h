// The pictures of one cartridge: its label (the cartridge's texture, near and far), the
// television picture, the manual cover and the two box faces.
#pragma once

#include "cartart.h"
#include "cartconsole.h"
#include "carttable.h"

namespace datagen
{
// 128 x 128: the label inside a frame of the cartridge's body colour.
CartCanvas PaintLabel(const CartRow& row, u32 index);
// The same at 64 x 64, for the far shelves.
CartCanvas PaintFarLabel(const CartCanvas& label);
// 128 x 128: the game's picture, as the television shows it.
CartCanvas PaintScreen(const CartFrame& shot);
// 128 x 128 each.
CartCanvas PaintCover(const CartRow& row, const CartFrame& shot);
CartCanvas PaintBoxFront(const CartRow& row, u32 index);
CartCanvas PaintBoxBack(const CartRow& row, const CartFrame& shot);
} // namespace datagen
