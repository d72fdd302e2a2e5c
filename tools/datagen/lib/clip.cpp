// ffmpeg commands for clips, and the runner.
#include "clip.h"

#include "fontraster.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <map>

// Builds ffmpeg argument lists and runs them as child processes, several at a time. ClipCommand
// makes the list for one clip, and RunFfmpeg hands each list to Start and then collects the exit
// states. Arguments go to the program as separate words with no shell between, so paths need no
// shell quoting, though text inside a filter string still follows ffmpeg's own syntax.
extern char** environ;

namespace datagen
{

namespace
{

pid_t Start(const FfmpegCommand& command)
{
    std::vector<std::string> words = {"ffmpeg",    "-nostdin", "-hide_banner",
                                      "-loglevel", "error",    "-y"};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change or go away before the spawn
    // call.
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

} // namespace

// Four significant digits: 440 gives "440", but 22050 gives "2.205e+04".
std::string FfmpegNumber(f32 v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

int RunFfmpeg(const std::vector<FfmpegCommand>& commands, int parallel)
{
    int failed = 0;
    size_t next = 0;
    std::map<pid_t, size_t> running;
    while (next < commands.size() || !running.empty())
    {
        // At least one slot is kept even when parallel is zero or negative; otherwise nothing
        // would start and the outer loop would not end.
        while (next < commands.size() && static_cast<int>(running.size()) < std::max(parallel, 1))
        {
            const pid_t pid = Start(commands[next]);
            if (pid > 0)
                running[pid] = next;
            else
                ++failed;
            ++next;
        }
        if (running.empty())
            continue;
        int status = 0;
        // This waits for any child of the process. A pid that is not in running is reaped but not
        // counted, so the caller should have no other children whose exit state it needs.
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0)
            break;
        if (running.erase(done) && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            ++failed;
    }
    // Children still listed after a failed wait count as failures, since their result is unknown.
    return failed + static_cast<int>(running.size());
}

i32 CaptionFontSize(const std::string& caption)
{
    // Starting at 1 keeps the division below from dividing by zero on an empty caption. Lines of
    // up to 14 characters get the full 26; one of 20 gets 30000 / 1560 = 19.
    size_t longest = 1, start = 0;
    for (size_t end = caption.find('\n');; end = caption.find('\n', start))
    {
        longest = std::max(longest, (end == std::string::npos ? caption.size() : end) - start);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Bold capitals take up to about 0.78 of the size across; 300 of the 320 are used.
    return static_cast<i32>(std::clamp<size_t>(300 * 100 / (78 * longest), 10, 26));
}

FfmpegCommand ClipCommand(const ClipSpec& clip)
{
    static const char* kPictures[] = {"testsrc2", "mandelbrot", "smptebars", "rgbtestsrc",
                                      "testsrc"};
    const size_t count = sizeof kPictures / sizeof *kPictures;
    // The cast to unsigned comes before the remainder, so a negative number also gives a valid
    // index; 7 picks entry 2.
    const std::string picture = kPictures[static_cast<size_t>(clip.picture) % count];
    const std::string size =
        picture.find('=') == std::string::npos ? "=size=320x240:rate=25" : ":size=320x240:rate=25";
    const std::string caption = "drawtext=fontfile=" + DejaVuPath("DejaVuSans-Bold.ttf") +
                                ":textfile=" + clip.captionFile +
                                ":expansion=none:fontsize=" + std::to_string(clip.fontSize) +
                                ":fontcolor=white:borderw=3"
                                ":line_spacing=6:x=(w-tw)/2:y=(h-th)/2";
    // The test sources have no end of their own, so -t sets the length. The format is named
    // outright so that it does not depend on the extension of clip.path.
    return {"-f",     "lavfi",
            "-i",     picture + "=size=320x240:rate=25",
            "-f",     "lavfi",
            "-i",     "sine=frequency=" + FfmpegNumber(clip.toneHz),
            "-t",     FfmpegNumber(clip.seconds),
            "-vf",    caption,
            "-c:v",   "mpeg1video",
            "-q:v",   "8",
            "-c:a",   "mp2",
            "-b:a",   "96k",
            "-ac",    "1",
            "-f",     "mpeg",
            clip.path};
}

} // namespace datagen
