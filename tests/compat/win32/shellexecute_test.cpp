// Starting a program as the settings program starts the game: a stand-in script that leaves a
// marker with the folder it ran in.
#include <win32/shellapi.h>
#include <win32/winuser.h>

#include "support/base_tempdir.h"
#include "support/base_wait.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace
{

// Starts small shell scripts through ShellExecuteA and checks both the returned code and the
// folder the script ran in. The fixture prepares two folders, writes a script with a chosen mode,
// and then polls for the marker file, since the script runs as a separate process. Successful
// starts are judged by a code above 32 together with the marker's text. Refused starts are judged
// by the exact error code and the text on standard error.
INT_PTR Code(HINSTANCE result)
{
    return reinterpret_cast<INT_PTR>(result);
}

class ShellExecuteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_TRUE(dir.MakeDir("start"));
        ASSERT_TRUE(dir.MakeDir("elsewhere"));
        char real[PATH_MAX];
        // The path is resolved through symbolic links, so that it can be compared with the folder
        // the script's pwd prints.
        ASSERT_NE(realpath((dir / "start").c_str(), real), nullptr);
        start = real;
    }

    void WriteProgram(const std::string& relative, mode_t mode)
    {
        ASSERT_TRUE(dir.Write(relative, "#!/bin/sh\npwd > started.txt\n"));
        ASSERT_EQ(chmod((dir / relative).c_str(), mode), 0);
    }

    // The marker's text once the program has written it, empty when it has not in time.
    std::string WaitForMarker(const std::string& relative)
    {
        std::string text;
        if (!qxtest::WaitUntil(
                [&]
                {
                    text = dir.Read(relative);
                    // The file can be seen half written; pwd ends its line with a newline, so that
                    // last character marks the text as whole.
                    return !text.empty() && text.back() == '\n';
                }))
            return {};
        // Reaps the children that have ended, without blocking on one that still runs.
        while (waitpid(-1, nullptr, WNOHANG) > 0)
        {
        }
        return text;
    }

    qxtest::TempDir dir;
    std::string start;
};

TEST_F(ShellExecuteTest, OpenStartsTheProgramInTheCurrentFolder)
{
    WriteProgram("start/qxrv", 0755);
    qxtest::ScopedCurrentDir here(start);
    EXPECT_GT(Code(ShellExecuteA(nullptr, "open", "./qxrv", nullptr, nullptr, SW_SHOWDEFAULT)), 32);
    EXPECT_EQ(WaitForMarker("start/started.txt"), start + "\n");
}

TEST_F(ShellExecuteTest, ADirectoryIsWhereTheProgramIsFoundAndRuns)
{
    // The file is in upper case while the call asks for ".\\qxrv" from another folder, so the
    // start depends on the backslash, the letter case and the directory argument all being
    // handled.
    WriteProgram("start/QXRV", 0755);
    qxtest::ScopedCurrentDir here(dir / "elsewhere");
    EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, ".\\qxrv", "", start.c_str(), SW_SHOW)), 32);
    EXPECT_EQ(WaitForMarker("start/started.txt"), start + "\n");
}

TEST_F(ShellExecuteTest, WhatCannotStartIsReportedAndNamed)
{
    // The file exists but has no execute bit, which separates "access denied" from "not found" in
    // the table below.
    WriteProgram("start/notes", 0644);
    qxtest::ScopedCurrentDir here(start);
    // The last two rows name the same file as the second, so the verb "print" or the parameters
    // alone turn the result from access denied into no association, with nothing printed.
    struct Case
    {
        const char* verb;
        const char* file;
        const char* parameters;
        INT_PTR want;
        const char* message; // on standard error, empty for none
    } cases[] = {
        {"open", "./qxrv", nullptr, SE_ERR_FNF,
         "./qxrv: Cannot start \"./qxrv\": No such file or directory.\n"},
        {"open", "./notes", nullptr, SE_ERR_ACCESSDENIED,
         "./notes: Cannot start \"./notes\": Permission denied.\n"},
        {"print", "./notes", nullptr, SE_ERR_NOASSOC, ""},
        {"open", "./notes", "-x", SE_ERR_NOASSOC, ""},
    };
    for (const Case& c : cases)
    {
        ::testing::internal::CaptureStderr();
        const INT_PTR got =
            Code(ShellExecuteA(nullptr, c.verb, c.file, c.parameters, nullptr, SW_SHOWDEFAULT));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message) << c.file;
        EXPECT_EQ(got, c.want) << c.file;
    }
}

} // namespace
