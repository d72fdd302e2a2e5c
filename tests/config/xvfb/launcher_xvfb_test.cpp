// The settings program on a display: the launcher opens each option dialog, a mode, devices and
// a playlist are chosen and saved, the game's readers find them, and START GAME starts the game;
// Escape and the close box leave every dialog without saving and the launcher without starting
// the game. Run inside xvfb-run, which each test starts itself; skipped when there is none.
#include "configenv.h"
#include "views/controlids.h"
#include "views/launcherwindow.h"

#include "../config_fakes.h"

#include "pconfigfile.h"

#include <dinput8/inputdevices.h>
#include <win32/winbase.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

constexpr char kUnderX[] = "QX_CONFIG_UNDER_XVFB";

bool OnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size())
    {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

wxDialog* FindDialog(const char* title)
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = wxDynamicCast(w, wxDialog); d && d->IsShown() && d->GetTitle() == title)
            return d;
    return nullptr;
}

template <typename Control> Control* Find(wxWindow* dialog, int id)
{
    return dialog ? wxDynamicCast(dialog->FindWindow(id), Control) : nullptr;
}

void Send(wxWindow* control, wxEventType type, int value)
{
    wxCommandEvent e(type, control->GetId());
    e.SetEventObject(control);
    e.SetInt(value);
    control->GetEventHandler()->ProcessEvent(e);
}

void Click(wxWindow* dialog, int id)
{
    if (wxWindow* button = dialog ? dialog->FindWindow(id) : nullptr)
        Send(button, wxEVT_BUTTON, 0);
    else
        ADD_FAILURE() << "no button " << id;
}

void Choose(wxWindow* dialog, int id, int item)
{
    auto* choice = Find<wxChoice>(dialog, id);
    ASSERT_NE(choice, nullptr) << id;
    ASSERT_LT(item, static_cast<int>(choice->GetCount())) << id;
    choice->SetSelection(item);
    Send(choice, wxEVT_CHOICE, item);
}

void Check(wxWindow* dialog, int id, bool on)
{
    auto* box = Find<wxCheckBox>(dialog, id);
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(on);
    Send(box, wxEVT_CHECKBOX, on ? 1 : 0);
}

// Escape as the toolkit hands it to the dialog that holds the focus.
void PressEscape(wxDialog* dialog)
{
    wxKeyEvent e(wxEVT_CHAR_HOOK);
    e.m_keyCode = WXK_ESCAPE;
    e.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(e);
}

// The close box: the window manager's request to close, as the toolkit passes it on.
void PressCloseBox(wxDialog* dialog)
{
    dialog->Close();
}

// Runs `step` inside whichever modal loop is running when the program next waits for input.
template <typename Step> void Later(Step step)
{
    wxTheApp->CallAfter(step);
}

class WxSession
{
public:
    WxSession()
    {
        wxApp::SetInstance(new wxApp());
        static char name[] = "config_xvfb_tests";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        m_started = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }
    ~WxSession()
    {
        if (wxTheApp)
            wxTheApp->OnExit();
        wxEntryCleanup();
    }
    WxSession(const WxSession&) = delete;
    WxSession& operator=(const WxSession&) = delete;
    bool Started() const { return m_started; }

private:
    bool m_started = false;
};

std::string Text(const char* section, const char* key, const std::string& file)
{
    char value[300];
    GetPrivateProfileStringA(section, key, "", value, sizeof value, file.c_str());
    return value;
}

// What every run on the display needs before the toolkit starts.
void PrepareDisplayRun()
{
    alarm(60); // a dialog left open must not hang the test run
    // A failed check of the toolkit would wait for its message box to be answered.
    wxSetAssertHandler(
        [](const wxString& file, int line, const wxString&, const wxString& cond,
           const wxString& message)
        {
            std::fprintf(stderr, "%s:%d: %s %s\n", file.utf8_str().data(), line,
                         cond.utf8_str().data(), message.utf8_str().data());
            std::_Exit(3);
        });
}

// The saving scenario, on the display xvfb-run gives.
void SaveOnDisplay()
{
    PrepareDisplayRun();
    using compat::input::DeviceDesc;
    using compat::input::Kind;
    const auto fake = &configtest::FakeDevice;
    const DeviceDesc pad = fake(Kind::Gamepad, "Pad", 0x01);
    const DeviceDesc mouse = fake(Kind::Mouse, "Mouse", 0x20);
    compat::input::DeviceHub::Get().UseFakeDevices(
        {fake(Kind::Keyboard, "Keyboard", 0x40), pad, mouse});

    qxtest::TempDir dir;
    ASSERT_TRUE(configtest::WriteGameStandIn(dir));
    ASSERT_TRUE(dir.Write("radio/one.mp3", ""));
    ASSERT_TRUE(dir.Write("radio/two.ogg", ""));
    qxtest::ScopedCurrentDir cwd(dir.path());

    WxSession wx;
    ASSERT_TRUE(wx.Started());
    configtest::ScriptedPrompts prompts;
    prompts.answers = {dir / "radio", dir / "radio/mix.pls"};
    ConfigEnvironment env(prompts, &CreateDirect3DAdapter);

    // The display's modes come through Direct3D from SDL on the same X server.
    std::string chosenMode;
    Later(
        [&]
        {
            wxDialog* launcher = FindDialog(kProductTitle);
            ASSERT_NE(launcher, nullptr);

            Later(
                [&]
                {
                    wxDialog* video = FindDialog("VIDEO OPTIONS");
                    ASSERT_NE(video, nullptr);
                    Check(video, kIdFullScreen, false);
                    auto* modes = Find<wxChoice>(video, kIdModeList);
                    ASSERT_NE(modes, nullptr);
                    const int last = static_cast<int>(modes->GetCount()) - 1;
                    if (modes->IsEnabled())
                        Choose(video, kIdModeList, last);
                    chosenMode = modes->GetString(static_cast<unsigned>(last)).utf8_string();
                    Click(video, wxID_OK);
                });
            Click(launcher, kIdVideoOptions);

            Later(
                [&]
                {
                    wxDialog* controllers = FindDialog("CONTROLLER OPTIONS");
                    ASSERT_NE(controllers, nullptr);
                    EXPECT_EQ(Find<wxChoice>(controllers, kIdPlayerOne)->GetStringSelection(),
                              "[0] Keyboard");
                    Choose(controllers, kIdPlayerOne, 1); // "[1] Pad"
                    EXPECT_EQ(Find<wxChoice>(controllers, kIdPlayerTwo)->GetString(1),
                              "[0] Keyboard");
                    Choose(controllers, kIdPaddle, 2); // "[2] Mouse"
                    Check(controllers, kIdAutoCenter, true);
                    Click(controllers, wxID_OK);
                });
            Click(launcher, kIdControllerOptions);

            Later(
                [&]
                {
                    wxDialog* radio = FindDialog("RADIO OPTIONS");
                    ASSERT_NE(radio, nullptr);
                    Choose(radio, kIdStationList, 2); // "Station 3"
                    Click(radio, kIdCreatePlaylist);
                    EXPECT_EQ(Find<wxTextCtrl>(radio, kIdStationPath)->GetValue().utf8_string(),
                              dir / "radio/mix.pls");
                    Click(radio, wxID_OK);
                });
            Click(launcher, kIdRadioOptions);

            Click(launcher, wxID_OK); // START GAME
        });
    EXPECT_TRUE(RunSettingsProgram(env));

    // The game was started from the start folder.
    EXPECT_EQ(configtest::WaitForGameStart(dir), env.StartDirectory() + "\n");

    // [videomode] as the game reads it.
    int width = 0, height = 0, bits = 0;
    ASSERT_EQ(std::sscanf(chosenMode.c_str(), "%d x %d - %d bit", &width, &height, &bits), 3)
        << chosenMode;
    PConfigFile file;
    u32 section = 0;
    ASSERT_TRUE(file.Load((dir / "qxpc.ini").c_str(), "#", "= \t\r\n"));
    ASSERT_TRUE(file.FindSection("videomode", &section));
    for (auto [key, want] :
         {std::pair{"width", width}, {"height", height}, {"bitdepth", bits}, {"fullscreen", 0}})
    {
        PString value;
        ASSERT_TRUE(file.GetValue(section, key, value)) << key;
        EXPECT_EQ(value.ToInt(), want) << key;
    }

    // [controllers] and [radio] as the game reads them.
    const std::string ini = dir / "qxpc.ini";
    std::uint8_t id[16] = {};
    ASSERT_TRUE(GetPrivateProfileStructA("controllers", "playerone", id, 16, ini.c_str()));
    EXPECT_EQ(std::memcmp(id, pad.id, 16), 0);
    ASSERT_TRUE(GetPrivateProfileStructA("controllers", "paddle", id, 16, ini.c_str()));
    EXPECT_EQ(std::memcmp(id, mouse.id, 16), 0);
    EXPECT_EQ(GetPrivateProfileIntA("controllers", "autocenter", 0, ini.c_str()), 1u);
    EXPECT_EQ(Text("radio", "station3", ini), dir / "radio/mix.pls");
    const std::string playlist = dir / "radio/mix.pls";
    EXPECT_EQ(GetPrivateProfileIntA("playlist", "numberofentries", 0, playlist.c_str()), 2u);
    EXPECT_EQ(Text("playlist", "File2", playlist), dir / "radio/two.ogg");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "PLAYLIST CREATED");

    compat::input::DeviceHub::Get().UseMachineDevices();
}

// The cancelling scenario: each option dialog is changed and left with Escape or the close
// box, and the launcher is left both ways.
void CancelOnDisplay()
{
    PrepareDisplayRun();
    using compat::input::Kind;
    compat::input::DeviceHub::Get().UseFakeDevices(
        {configtest::FakeDevice(Kind::Keyboard, "Keyboard", 0x40),
         configtest::FakeDevice(Kind::Gamepad, "Pad", 0x01),
         configtest::FakeDevice(Kind::Mouse, "Mouse", 0x20)});

    qxtest::TempDir dir;
    ASSERT_TRUE(configtest::WriteGameStandIn(dir));
    qxtest::ScopedCurrentDir cwd(dir.path());

    WxSession wx;
    ASSERT_TRUE(wx.Started());
    configtest::ScriptedPrompts prompts;
    prompts.answers = {dir / "chosen.pls"};
    ConfigEnvironment env(prompts, &CreateDirect3DAdapter);

    std::string opened; // the settings file as the launcher left it when it opened
    Later(
        [&]
        {
            wxDialog* launcher = FindDialog(kProductTitle);
            ASSERT_NE(launcher, nullptr);
            opened = dir.Read("qxpc.ini");

            Later(
                [&]
                {
                    wxDialog* video = FindDialog("VIDEO OPTIONS");
                    ASSERT_NE(video, nullptr);
                    Check(video, kIdFullScreen, false);
                    PressEscape(video);
                });
            Click(launcher, kIdVideoOptions);

            Later(
                [&]
                {
                    wxDialog* controllers = FindDialog("CONTROLLER OPTIONS");
                    ASSERT_NE(controllers, nullptr);
                    Choose(controllers, kIdPlayerOne, 1); // "[1] Pad"
                    Check(controllers, kIdAutoCenter, true);
                    PressCloseBox(controllers);
                });
            Click(launcher, kIdControllerOptions);

            Later(
                [&]
                {
                    wxDialog* radio = FindDialog("RADIO OPTIONS");
                    ASSERT_NE(radio, nullptr);
                    Click(radio, kIdBrowse);
                    EXPECT_EQ(Find<wxTextCtrl>(radio, kIdStationPath)->GetValue().utf8_string(),
                              dir / "chosen.pls");
                    PressEscape(radio);
                });
            Click(launcher, kIdRadioOptions);

            EXPECT_EQ(dir.Read("qxpc.ini"), opened) << "a dialog left without OK saved";
            PressEscape(launcher);
        });
    EXPECT_FALSE(RunSettingsProgram(env)) << "Escape on the launcher started the game";

    Later(
        [&]
        {
            wxDialog* launcher = FindDialog(kProductTitle);
            ASSERT_NE(launcher, nullptr);
            PressCloseBox(launcher);
        });
    EXPECT_FALSE(RunSettingsProgram(env)) << "the launcher's close box started the game";

    // Opening the launcher wrote [videomode]; nothing else was written.
    const std::string ini = dir / "qxpc.ini";
    EXPECT_NE(Text("videomode", "width", ini), "");
    EXPECT_EQ(dir.Read("qxpc.ini"), opened);
    while (waitpid(-1, nullptr, WNOHANG) > 0)
    {
    }

    compat::input::DeviceHub::Get().UseMachineDevices();
}

// Runs `scenario` when this process is the one under xvfb-run; otherwise runs the current test
// again in a process of its own under xvfb-run.
void OnDisplay(void (*scenario)())
{
    if (std::getenv(kUnderX))
    {
        scenario();
        return;
    }
    if (!OnPath("xvfb-run") || !OnPath("xauth"))
        GTEST_SKIP() << "xvfb-run and xauth are needed for a display";

    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    qxtest::TempDir logDir;
    const std::string log = logDir / "run.log";
    const std::string command = std::string(kUnderX) +
                                "=1 SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1280x1024x24' '" +
                                self + "' --gtest_filter=" + test->test_suite_name() + "." +
                                test->name() + " > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << logDir.Read("run.log");
}

TEST(SettingsProgramOnDisplay, LauncherDialogsSaveWhatTheGameReadsAndStartTheGame)
{
    OnDisplay(&SaveOnDisplay);
}

TEST(SettingsProgramOnDisplay, EscapeAndTheCloseBoxSaveNothingAndStartNothing)
{
    OnDisplay(&CancelOnDisplay);
}

} // namespace
