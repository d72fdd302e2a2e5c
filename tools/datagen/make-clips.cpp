// Writes the sample movie clips under the run folder given: the credits clip qx/vis/credits.cm
// and the intro clips and commercials the cartridge table source names. Each is a short ffmpeg
// test picture with a caption and a tone.
#include "clip.h"
#include "cliptable.h"
#include "packagewriter.h"
#include "painter.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make-clips RUN_DIR\n");
        return 2;
    }
    const std::string run = argv[1];
    datagen::CartTable table;
    std::string error;
    if (!datagen::ReadCartTable(QX_CART_TABLE, table, error))
    {
        std::fprintf(stderr, "make-clips: %s\n", error.c_str());
        return 1;
    }
    std::vector<datagen::ClipEntry> clips = {
        {"qx/vis/credits.cm", "CREDITS\nSAMPLE DATA MADE BY\nTHE QX GENERATOR"}};
    for (datagen::ClipEntry& clip : datagen::ClipsOfCartTable(table))
        if (clip.file != clips.front().file)
            clips.push_back(std::move(clip));

    datagen::StagingDir captions;
    if (captions.Path().empty() || !datagen::MakeParentDirs(run + "/qx/vis/"))
    {
        std::fprintf(stderr, "make-clips: no folder for the captions or the clips\n");
        return 1;
    }
    std::vector<datagen::FfmpegCommand> commands;
    for (size_t i = 0; i < clips.size(); ++i)
    {
        datagen::ClipSpec spec;
        spec.path = run + "/" + clips[i].file;
        spec.captionFile = captions.Path() + "/" + std::to_string(i) + ".txt";
        // The intro's clip is brief: the logos before it and the legal notice after it (held
        // five seconds) leave it little of the eight seconds to the room.
        spec.seconds = i == 0 ? 4.0f : (clips[i].intro ? 0.4f : 2.5f);
        spec.picture = static_cast<i32>(i);
        spec.fontSize = datagen::CaptionFontSize(clips[i].caption);
        spec.toneHz = 220.0f + 55.0f * static_cast<f32>(i % 12);
        if (!datagen::WriteFileText(spec.captionFile, clips[i].caption))
        {
            std::fprintf(stderr, "make-clips: cannot write %s\n", spec.captionFile.c_str());
            return 1;
        }
        commands.push_back(datagen::ClipCommand(spec));
    }
    const int failed = datagen::RunFfmpeg(commands, 4);
    if (failed != 0)
        std::fprintf(stderr, "make-clips: %d of %zu clips were not made\n", failed,
                     commands.size());
    return failed == 0 ? 0 : 1;
}
