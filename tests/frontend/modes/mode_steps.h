// The drawing steps a gameplay mode recorded, one short word each, so that a test states a
// mode's whole recording as a list: "blend 2 1", "depth off", "sprites 4", "view", ...
#pragma once

#include "prtclist.h"
#include "prtclops.h"

#include <string>
#include <vector>

namespace fetest
{
// Word 0 selects the name. A record without a name of its own keeps its number, so an unexpected
// command still shows up in a failed comparison.
inline std::string Step(const RTCLWord* r)
{
    const auto arg = [r](u32 word) { return std::to_string(RTCLArg(r, word)); };
    switch (RTCLArg(r, 0))
    {
    case RTCL_OP_RENDER_STATE:
    {
        const char* name = nullptr;
        switch (RTCLArg(r, 4))
        {
        case RTCL_STATE_DEPTH_TEST:
            name = "depth";
            break;
        case RTCL_STATE_LIGHTING:
            name = "lighting";
            break;
        case RTCL_STATE_TEXTURING:
            name = "texturing";
            break;
        default:
            // States without a name give their number from word 4 and then their value from word
            // 3.
            return "state " + arg(4) + " " + arg(3);
        }
        // The value is inverted: 0 in word 3 means the state is on, and anything else reads as
        // off.
        return std::string(name) + (RTCLArg(r, 3) == 0 ? " on" : " off");
    }
    case RTCL_OP_ALPHA_BLEND:
        return "blend " + arg(2) + " " + arg(3);
    case RTCL_OP_TEXTURE:
        return "texture";
    case RTCL_OP_TEXTURE_FILTER_MODE:
        // A filter value of 0 is point sampling; other values read as linear.
        return RTCLArg(r, 3) == 0 ? "point" : "linear";
    case RTCL_OP_SPRITELIST:
        // Word 4 is the number of sprites, so four quads in one list read "sprites 4".
        return "sprites " + arg(4);
    case RTCL_OP_LOADMAT:
        return RTCLArg(r, 3) == RTCL_MATRIX_WORLD
                   ? "world"
                   : (RTCLArg(r, 3) == RTCL_MATRIX_VIEW ? "view" : "matrix");
    case RTCL_OP_LOADMAT_SET:
        return "light";
    case RTCL_OP_QUAD:
        return "quad";
    case RTCL_OP_TEXTURE_UPDATE:
        return "upload";
    case RTCL_OP_INDEXLIST:
        return "indices";
    case RTCL_OP_VERTEXLIST:
        return "vertices " + arg(4);
    case RTCL_OP_PRIMITIVE_OBJECT:
        return "triangles " + arg(4);
    default:
        return "op " + arg(0);
    }
}

// Returns strings that own their text, so the result stays usable after the list is rewound.
inline std::vector<std::string> Steps(const PRTCList& list)
{
    std::vector<std::string> steps;
    for (RTCLWord* r = list.GetFirstOp(); r; r = RTCLNext(r))
        steps.push_back(Step(r));
    return steps;
}

// The steps of the fade quad.
inline std::vector<std::string> FadeSteps()
{
    // Texturing is turned off for the one sprite and back on after it, so the steps that follow
    // can bind a texture as usual.
    return {"texturing off", "blend 1 3", "sprites 1", "texturing on"};
}
} // namespace fetest
