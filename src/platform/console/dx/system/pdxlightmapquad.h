// A quad whose next pass draws the same quad again only to multiply a light map onto it: both
// passes drawn as one quad with the light map in a second texture stage.
#pragma once

#include "prtclops.h"

class PRTTexture;

// The texture a TEXTURE record gives the default shader's stage, whose texture is `current`.
PRTTexture* PDXTextureOfRecord(const RTCLWord* record, PRTTexture* current);

// Called by the QUAD handler before it draws. When the records after the current QUAD only
// set the default shader's blend and texture and then draw the same quad again as a light
// map over it (the destination times the source colour) and the single form gives the same
// picture, draws both at once, runs those records, leaves the states as the second pass
// leaves them and moves the context to the second QUAD. Otherwise does nothing and answers
// false.
bool PDXDrawQuadWithLightMap(RTCLExecContext& context);
