// Movie clips and music made by the ffmpeg program from its own test sources: the argument
// lists, and a runner that starts several at once without a shell between.
#pragma once

#include "ptypes.h"

#include <string>
#include <vector>

namespace datagen
{

// The arguments after "ffmpeg".
using FfmpegCommand = std::vector<std::string>;

// A number as a filter option or an expression takes it.
std::string FfmpegNumber(f32 v);

// Runs each command as "ffmpeg -nostdin -hide_banner -loglevel error -y <arguments>", at most
// `parallel` at a time. Gives the number that did not succeed (one that cannot be started
// counts too).
int RunFfmpeg(const std::vector<FfmpegCommand>& commands, int parallel);

// A clip of a moving test picture with a caption and a steady tone, as MPEG-1 video with MP2
// sound in an MPEG program stream.
struct ClipSpec
{
    std::string path;
    // A file holding the caption, drawn as it stands (no escapes, no expansions).
    std::string captionFile;
    i32 fontSize = 26; // the picture is 320 x 240
    f32 seconds = 3;
    i32 picture = 0; // which test picture; any number picks one
    f32 toneHz = 440;
};
FfmpegCommand ClipCommand(const ClipSpec& clip);
// The largest caption size up to 26 at which the longest of the lines fits across the clip.
i32 CaptionFontSize(const std::string& caption);

} // namespace datagen
