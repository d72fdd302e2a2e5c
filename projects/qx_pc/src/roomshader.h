// The room's own shaders. Shaders are shared by name across models, so pictures are written
// only into a shader that the room's data gives one model alone (the screen's, the box's).
#pragma once

#include "ptypes.h"

class PRTModelEntity;
class PRTShader;

// Shader `index` of the entity's active set when it carries that name; null otherwise.
PRTShader* RoomOwnShader(const PRTModelEntity* entity, u32 index, const char* name);

// The own shaders of the room's data.
inline constexpr char ROOM_SHADER_SCREEN[] = "tvscreen";
inline constexpr char ROOM_SHADER_BOX_FRONT[] = "boxfront";
inline constexpr char ROOM_SHADER_BOX_BACK[] = "boxback";
