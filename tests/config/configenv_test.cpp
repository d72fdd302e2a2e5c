// The settings program's start-up checks, the settings-file check before writing, the launcher's
// first save and the start of the game.
#include "configenv.h"
#include "launcherdialog.h"

#include "config_fakes.h"

#include <win32/winbase.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace
{

// Checks how the settings program treats its settings file and its start folder. Each test
// prepares qxpc.ini in a temporary folder that is also the current directory, builds a
// ConfigEnvironment there, and then looks at three things: the recorded prompts, the file's text
// and the file's permissions. The environment must be built before a test changes the current
// directory, because it has to go on using the folder it was started in. Files that cannot be made
// writable are produced with LockedFile, which must be gone before the file is rewritten or
// removed.
class ConfigEnvironmentTest : public ::testing::Test, public configtest::ConfigFixture
{
protected:
    bool Writable() { return access((dir / "qxpc.ini").c_str(), W_OK) == 0; }
};

constexpr char kCannotWrite[] = "An error occurred while writing the configuration file: "
                                "./qxpc.ini\nYou will be unable to save your changes.";

TEST_F(ConfigEnvironmentTest, ReadOnlySettingsFileIsMadeWritableQuietly)
{
    ASSERT_TRUE(dir.Write("qxpc.ini", "[videomode]\r\nwidth=800\r\n"));
    ASSERT_EQ(chmod((dir / "qxpc.ini").c_str(), 0444), 0);
    ConfigEnvironment env = MakeEnvironment();
    // The current folder moves away after the environment was built, so the check cannot depend on
    // where the process stands when it is called.
    qxtest::ScopedCurrentDir elsewhere("/");
    EXPECT_TRUE(env.CheckConfigFileWritable(false));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(GetFileAttributesA((dir / "qxpc.ini").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(WritePrivateProfileStringA("videomode", "width", "1024", "./qxpc.ini"));
}

// Read-only for good: the immutable flag, which only root can set, also stops root's chmod.
class LockedFile
{
public:
    LockedFile(const std::string& path, mode_t mode) : m_path(path)
    {
        // The mode has to be set before the lock, since an immutable file refuses chmod.
        chmod(path.c_str(), mode);
        // Opening for reading is enough for the flag calls and also works with mode 0444.
        int fd = open(path.c_str(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            // The bit is added to the flags just read, so the file's other attributes stay as they
            // were.
            flags |= FS_IMMUTABLE_FL;
            // Stays false when the user lacks the right or the file system has no such flag; the
            // test then skips itself.
            m_locked = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            close(fd);
    }
    // Takes the flag off again. Without this the next pass could not rewrite the file and the
    // temporary folder could not be deleted.
    ~LockedFile()
    {
        int fd = open(m_path.c_str(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            close(fd);
    }
    // A copy would unlock the file when it is destroyed, while the first object still counts on
    // the lock.
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    bool Locked() const { return m_locked; }

private:
    std::string m_path;
    bool m_locked = false;
};

TEST_F(ConfigEnvironmentTest, SettingsFileThatStaysReadOnlyIsReportedAndWritesFailQuietly)
{
    // Without write bits, and with them: the bits alone do not make the file writable.
    for (mode_t mode : {0444, 0644})
    {
        // The prompts belong to the fixture and outlive a pass, so the counts below need a fresh
        // start.
        prompts.messages.clear();
        ASSERT_TRUE(dir.Write("qxpc.ini", "[videomode]\r\nwidth=800\r\n"));
        // Lives until the end of the pass, so the file is writable again when the next one starts.
        LockedFile locked(dir / "qxpc.ini", mode);
        if (!locked.Locked())
            GTEST_SKIP() << "the file system or user cannot make a file immutable";
        ConfigEnvironment env = MakeEnvironment();
        // The argument selects the wording: false reports an error while writing, true one while
        // reading. Each call adds one message.
        EXPECT_FALSE(env.CheckConfigFileWritable(false)) << mode;
        EXPECT_FALSE(env.CheckConfigFileWritable(true)) << mode;
        ASSERT_EQ(prompts.messages.size(), 2u) << mode;
        EXPECT_EQ(prompts.messages[0].text, kCannotWrite);
        EXPECT_EQ(prompts.messages[1].text,
                  "An error occurred while reading the configuration file: ./qxpc.ini\nYou will "
                  "be unable to save your changes.");
        EXPECT_EQ(prompts.messages[0].caption, kProductTitle);
        EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Error);

        // Opening the launcher adds exactly one message, the third. Its save then fails without
        // another, and the file keeps its old text.
        CLauncherDialog launcher(env);
        launcher.OnInitDialog();
        EXPECT_EQ(prompts.messages.size(), 3u);
        EXPECT_EQ(Settings(), "[videomode]\r\nwidth=800\r\n");
    }
}

TEST_F(ConfigEnvironmentTest, StartupWithoutDirect3DEndsAfterOneMessage)
{
    ASSERT_TRUE(dir.Write("qxpc.ini", ""));
    ASSERT_EQ(chmod((dir / "qxpc.ini").c_str(), 0444), 0);
    // With no adapter set up, the factory returns null, which stands for a machine without
    // Direct3D. The factory looks at this field on each call, so the same environment succeeds
    // once it is filled again below.
    adapter.reset();
    ConfigEnvironment env = MakeEnvironment();
    EXPECT_FALSE(env.RunStartupChecks());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "DirectX version 8.1 or higher is Required.\nIf you have "
                                        "just installed DirectX, please reboot your computer.");
    EXPECT_EQ(prompts.messages[0].caption, kProductTitle);
    EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(Writable()); // the settings file was checked all the same

    adapter = configtest::AdapterSetup{};
    prompts.messages.clear();
    EXPECT_TRUE(env.RunStartupChecks());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ConfigEnvironmentTest, LauncherOpeningSavesAUsableVideoMode)
{
    // The stored 1920x1080 is not among these modes, so it has to be replaced. The smaller mode is
    // taken although it is listed second.
    adapter->modes = {configtest::Mode(1024, 768, 60), configtest::Mode(800, 600, 75)};
    ASSERT_TRUE(dir.Write("qxpc.ini", "[videomode]\nwidth=1920\nheight=1080\nfullscreen=0\n"));
    ConfigEnvironment env = MakeEnvironment();
    CLauncherDialog launcher(env);
    launcher.OnInitDialog();
    // Keys already present keep their place and the missing ones are added at the end.
    // fullscreen=0 is left alone, and the depth of 24 with no stencil matches the fixture's only
    // depth format, D24X8.
    EXPECT_EQ(Settings(), "[videomode]\nwidth=800\nheight=600\nfullscreen=0\nbitdepth=32\n"
                          "refresh=60\ndepth=24\nstencil=0\n");
}

TEST_F(ConfigEnvironmentTest, StartGameRunsTheGameFromTheStartFolder)
{
    ASSERT_TRUE(configtest::WriteGameStandIn(dir));
    ASSERT_TRUE(dir.MakeDir("other"));
    ConfigEnvironment env = MakeEnvironment();
    // The process now stands in another folder. The marker is looked for in the start folder, so
    // the test fails if the game runs from here.
    ASSERT_TRUE(SetCurrentDirectoryA((dir / "other").c_str()));
    env.StartGame();
    EXPECT_EQ(configtest::WaitForGameStart(dir), env.StartDirectory() + "\n");
}

} // namespace
