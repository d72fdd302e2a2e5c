// Writes the settings files of the sample data under the run folder given: the windowed
// qxpc.ini, and browser.ini and vis.ini in qx/data (make-ui writes the window style).
#include "packagewriter.h"
#include "settingsfile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make-settings RUN_DIR\n");
        return 2;
    }
    const std::string run = argv[1];
    const struct
    {
        const char* path;
        std::string text;
    } files[] = {
        {"/qxpc.ini", datagen::QxpcIniText()},
        {"/qx/data/browser.ini", datagen::BrowserIniText()},
        {"/qx/data/vis.ini", datagen::VisIniText()},
    };
    int failed = 0;
    for (const auto& file : files)
    {
        if (!datagen::WriteFileText(run + file.path, file.text))
        {
            std::fprintf(stderr, "make-settings: cannot write %s%s\n", run.c_str(), file.path);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
