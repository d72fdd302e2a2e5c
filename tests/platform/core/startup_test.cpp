// Start-up order, its failure paths and the shutdown order, with recording fakes.
#include "fakes.h"

#include "pfile.h"
#include "system/pdxwfilehooks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using fakes::Log;

// Runs the program's WinMain with fakes in place and compares the log with lists of expected
// steps. A full run is kStartup, then one kPass for each pass of the loop, then kShutdown; a
// failed start-up must stop with the beginning of kStartup, which Upto cuts out. A run that ends
// well deletes the singletons itself, while a failed one leaves them for TearDown. The file hooks
// are also checked apart, on a core that is made without WinMain.
const std::vector<std::string> kStartup = {
    "app",
    "model",
    "texture",
    "shader",
    "sound",
    "movie",
    "device",
    "app.CreateDisplay",
    "device.CreateViewport",
    "device.Init(10)",
    "bufferpool",
    "movie.Init(window,viewport)",
    "input",
    "input.Init(0,instance,window)",
    "app.Init",
};
// The engine core is the real one here, so a pass logs the input manager's own Poll, and the
// core's EndFrame leaves no entry.
const std::vector<std::string> kPass = {"input.Poll", "device.BeginFrame", "app.Update",
                                        "device.EndFrame", "device.Render"};
// The application goes before the input, the device and the managers. "~viewport" comes from the
// device's destructor.
const std::vector<std::string> kShutdown = {
    "app.Shutdown", "device.Shutdown", "~app",     "~input",      "~shader", "~viewport",
    "~device",      "~model",          "~texture", "~bufferpool", "~sound",  "~movie",
};

HINSTANCE Instance()
{
    static char token;
    return reinterpret_cast<HINSTANCE>(&token);
}

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = g_engineFactory;
        g_engineFactory = fakes::Factory();
        PDXWSetApplicationMaker(fakes::MakeApplication);
        fakes::TheScript() = fakes::Script{};
        Log().clear();
        fakes::DrainMessages();
    }

    void TearDown() override
    {
        // A failed start-up leaves what exists; the engine core deletes the singletons.
        delete g_application;
        // TearDown can run several times in one test, so the pointers are cleared to keep the next
        // run from deleting them again; after a successful WinMain they are already null.
        g_application = nullptr;
        delete g_engineCore;
        g_engineCore = nullptr;
        g_engineFactory = saved;
        PDXWSetApplicationMaker(nullptr);
        fakes::DrainMessages();
    }

    static std::vector<std::string> Upto(const std::string& last)
    {
        auto it = std::find(kStartup.begin(), kStartup.end(), last);
        // The entry named by last is included: Upto("device") gives the seven entries from "app"
        // to "device". It has to be in kStartup, since it + 1 is invalid at end().
        return std::vector<std::string>(kStartup.begin(), it + 1);
    }

    PDXWEngineFactory saved{};
};

TEST_F(StartupTest, RunsStepsInOrderThenPassesThenShutsDownInOrder)
{
    EXPECT_EQ(WinMain(Instance(), nullptr, nullptr, 0), S_OK);
    std::vector<std::string> want = kStartup;
    // Two passes, because Script::passes starts at 2.
    for (int pass = 0; pass < 2; ++pass)
        want.insert(want.end(), kPass.begin(), kPass.end());
    want.insert(want.end(), kShutdown.begin(), kShutdown.end());
    EXPECT_EQ(Log(), want);

    EXPECT_EQ(g_instance, Instance());
    EXPECT_EQ(g_application, nullptr);
    EXPECT_EQ(g_engineCore, nullptr);
    EXPECT_EQ(g_renderDevice, nullptr);
    EXPECT_EQ(g_modelManager, nullptr);
    EXPECT_EQ(g_textureManager, nullptr);
    EXPECT_EQ(g_soundSystem, nullptr);
    EXPECT_EQ(g_moviePlayer, nullptr);
    // The file hooks are the ones found before start-up again.
    EXPECT_EQ(g_fileOpenHook, nullptr);
    EXPECT_EQ(g_fileCloseHook, nullptr);
    EXPECT_EQ(g_fileExistsHook, &FileExistsDefault);
}

// OuterOpen, OuterClose and OuterExists are markers whose addresses are compared below.
PFileHandle OuterOpen(const char*, u32)
{
    return nullptr;
}

void OuterClose(PFileHandle) {}

bool OuterExists(const char*)
{
    return false;
}

// The engine core's hooks last as long as the core; set twice, it still puts back the first
// hooks it found.
TEST(EngineCoreFileHooks, DestroyedCoreRestoresTheHooksFoundAtStartUp)
{
    PFile::SetOpenCloseHooks(OuterOpen, OuterClose);
    PFile::SetExistsHook(OuterExists);
    {
        PDXWEngineCore core;
        EXPECT_EQ(g_fileOpenHook, &OuterOpen) << "not before start-up";
        ASSERT_TRUE(core.InitFileSystem());
        // This call finds the core's own hooks installed; if it saved those, the destructor would
        // put FileOpenHook back instead of OuterOpen.
        ASSERT_TRUE(core.InitFileSystem());
        EXPECT_EQ(g_fileOpenHook, &FileOpenHook);
        EXPECT_EQ(g_fileCloseHook, nullptr);
        EXPECT_EQ(g_fileExistsHook, &FileExistsHook);
    }
    EXPECT_EQ(g_fileOpenHook, &OuterOpen);
    EXPECT_EQ(g_fileCloseHook, &OuterClose);
    EXPECT_EQ(g_fileExistsHook, &OuterExists);
    // This test has no fixture, so it resets the global hooks itself.
    PFile::SetOpenCloseHooks(nullptr, nullptr);
    PFile::SetExistsHook(FileExistsDefault);
}

TEST_F(StartupTest, AFailedStepEndsStartUpAtOnce)
{
    struct Case
    {
        const char* name;
        bool fakes::Script::*flag;
        const char* lastStep;
    } cases[] = {
        {"no application", &fakes::Script::applicationFails, "app"},
        {"no render device", &fakes::Script::deviceFails, "device"},
        {"display refused", &fakes::Script::displayFails, "app.CreateDisplay"},
        {"device init refused", &fakes::Script::deviceInitFails, "device.Init(10)"},
        {"no input manager", &fakes::Script::inputFails, "input"},
        {"application init refused", &fakes::Script::applicationInitFails, "app.Init"},
    };
    for (const Case& c : cases)
    {
        SetUp();
        fakes::TheScript().*c.flag = true;
        EXPECT_EQ(WinMain(Instance(), nullptr, nullptr, 0), E_FAIL) << c.name;
        // The failing step is still logged, since the fakes note the call before they refuse, and
        // no "~" entry follows: WinMain deletes none of the fakes on this path.
        EXPECT_EQ(Log(), Upto(c.lastStep)) << c.name;
        TearDown();
    }
}

TEST_F(StartupTest, WithoutARegisteredApplicationStartUpFailsBeforeAnythingIsMade)
{
    PDXWSetApplicationMaker(nullptr);
    EXPECT_EQ(WinMain(Instance(), nullptr, nullptr, 0), E_FAIL);
    EXPECT_EQ(Log(), std::vector<std::string>{});
    EXPECT_EQ(g_application, nullptr);
    // The engine core exists even without an application, and stays for TearDown to delete.
    EXPECT_NE(g_engineCore, nullptr);
}

TEST_F(StartupTest, MissingManagersAndInputDevicesDoNotStopTheGame)
{
    fakes::TheScript().managersFail = true;
    fakes::TheScript().inputInitFails = true;
    EXPECT_EQ(WinMain(Instance(), nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "app.Update"), 2);
    // With managersFail the movie player is null, so its Init is left out.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "movie.Init(window,viewport)"), 0);
}

TEST_F(StartupTest, WithoutAViewportTheLoopShutsTheApplicationDownAtOnce)
{
    fakes::TheScript().noViewport = true;
    EXPECT_EQ(WinMain(Instance(), nullptr, nullptr, 0), S_OK);
    // Against the full run this lacks device.CreateViewport, the passes and ~viewport, and the
    // movie player and the input get null for the window.
    std::vector<std::string> want = {
        "app",
        "model",
        "texture",
        "shader",
        "sound",
        "movie",
        "device",
        "app.CreateDisplay",
        "device.Init(10)",
        "bufferpool",
        "movie.Init(null,null)",
        "input",
        "input.Init(0,instance,null)",
        "app.Init",
        "app.Shutdown",
        "device.Shutdown",
        "~app",
        "~input",
        "~shader",
        "~device",
        "~model",
        "~texture",
        "~bufferpool",
        "~sound",
        "~movie",
    };
    EXPECT_EQ(Log(), want);
}

TEST_F(StartupTest, ApplicationWithoutDisplayFailsQuietlyWithTheWorkingSingletons)
{
    // The default factory replaces the fakes SetUp installed, so the log plays no part; the checks
    // are the return code, a silent stderr and a render device left behind.
    g_engineFactory = PDXWDefaultEngineFactory();
    PDXWSetApplicationMaker([]() -> PRTApplication* { return new PDXWApplication; });
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(WinMain(Instance(), nullptr, nullptr, 0), E_FAIL);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(g_renderDevice, nullptr);
}

} // namespace
