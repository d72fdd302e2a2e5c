// The radio options: the audio-file test, the playlists the maker writes and what [radio]
// keeps.
#include "radiodialog.h"

#include "config_fakes.h"

#include <win32/winbase.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace
{

// Drives the radio options through a temporary folder, a settings file and scripted prompts. A
// test first puts files in dir and queues replies in prompts.answers, then builds the environment
// and the dialog. Some tests go through the dialog's own handlers, while others call
// CreatePlaylistFromFolder directly with a string that stands for the station path. That string
// changes when a playlist is written and keeps its value otherwise. The results are read from
// prompts.asked, prompts.messages and the files left in the folder.
class RadioDialogTest : public ::testing::Test, public configtest::ConfigFixture
{
protected:
    // The files are empty because these tests depend on names, not on contents. MakeDir runs after
    // the loop so that an empty list is handled too. The check is EXPECT_TRUE because a function
    // that returns a value cannot use the ASSERT macros.
    std::string Folder(const std::string& name, const std::vector<std::string>& files)
    {
        for (const std::string& f : files)
            EXPECT_TRUE(dir.Write(name + "/" + f, ""));
        dir.MakeDir(name);
        return dir / name;
    }
};

// The part after the last dot decides, and it only has to contain one of the codes. So "g.mp3x"
// passes through "mp3", and "mp3.tar.ogg" passes through "ogg". "song.mp3.bak" fails because its
// last part is "bak", and "mp3" fails because it has no dot at all.
TEST(RadioAudioFiles, ExtensionsHoldingAnAudioCodeInAnyCase)
{
    struct Case
    {
        const char* name;
        bool want;
    } cases[] = {
        {"song.mp3", true}, {"SONG.WAV", true},   {"tune.Ogg", true},    {"a.mp2", true},
        {"b.aif", true},    {"c.AIFF", true},     {"d.raw", true},       {"e.wma", true},
        {"f.asf", true},    {"g.mp3x", true},     {"mp3.tar.ogg", true}, {".wav", true},
        {"mp3", false},     {"notes.txt", false}, {"wav.txt", false},    {"song.mp3.bak", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRadioDialog::IsSupportedAudioFile(c.name), c.want) << c.name;
}

TEST_F(RadioDialogTest, MakerWritesTheFolderAudioFilesInOrder)
{
    // Three of the five names qualify. The expected order a.mp3, b.OGG, C.Wav ignores case; a
    // plain byte comparison would put C.Wav first.
    const std::string music = Folder("music", {"b.OGG", "a.mp3", "notes.txt", "C.Wav", "noext"});
    // The replies are used in the order of the prompts, first the folder and then the file to
    // save. "mix" has no extension on purpose, since the playlist is expected as mix.pls.
    prompts.answers = {music, dir / "mix"};
    ASSERT_TRUE(dir.Write("qxpc.ini", "[radio]\r\nstation2=old.pls\r\n"));
    ConfigEnvironment env = MakeEnvironment();
    CRadioDialog dialog(env);
    dialog.OnInitDialog();
    // Stations are counted from 0 here and from 1 in the settings file, so index 1 is station2.
    dialog.OnSelchangeStation(1);
    dialog.OnCreatePlaylist();

    // This is an ASSERT because the next checks index both entries, and a shorter list would be
    // read past its end.
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0], "folder Select A Directory That Contains Audio Files\n"
                                "(*.mp3,*.wav,*.ogg) " +
                                    env.StartDirectory() + "/radio");
    EXPECT_EQ(prompts.asked[1], "save PLS playlist (*.pls)|*.pls| pls");
    // The whole file is compared, so key order, CRLF line ends and the spelling of file names all
    // count. b.OGG and C.Wav keep their case even though the sorting ignores it.
    EXPECT_EQ(dir.Read("mix.pls"), "[playlist]\r\nnumberofentries=3\r\nVersion=2\r\n"
                                   "File1=" +
                                       music +
                                       "/a.mp3\r\nLength1=-1\r\n"
                                       "File2=" +
                                       music +
                                       "/b.OGG\r\nLength2=-1\r\n"
                                       "File3=" +
                                       music + "/C.Wav\r\nLength3=-1\r\n");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "3 files were written to the playlist\n");
    EXPECT_EQ(prompts.messages[0].caption, "PLAYLIST CREATED");
    EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Information);
    // The station names the new playlist at once, in the dialog and in the settings file.
    EXPECT_EQ(dialog.PathText(), dir / "mix.pls");
    EXPECT_EQ(Settings(), "[radio]\r\nstation2=" + (dir / "mix.pls") + "\r\n");
}

// Of 200 files, t000.mp3 to t199.mp3, the first 128 in name order are kept. Files count from 0 and
// entries from 1, so File128 must be t127.mp3. The files beyond the limit are dropped without a
// warning, and the message gives the number written, not the number found.
TEST_F(RadioDialogTest, APlaylistHoldsAtMost128Files)
{
    std::vector<std::string> files;
    for (int i = 0; i < 200; ++i)
    {
        char name[16];
        // The three-digit padding makes name order equal to number order; without it t10 would
        // sort before t2. The longest name takes 8 characters plus the terminator, well within the
        // 16.
        std::snprintf(name, sizeof name, "t%03d.mp3", i);
        files.push_back(name);
    }
    const std::string music = Folder("many", files);
    prompts.answers = {dir / "many.pls"};
    ConfigEnvironment env = MakeEnvironment();
    CRadioDialog dialog(env);
    std::string station;
    dialog.CreatePlaylistFromFolder(music, station);
    EXPECT_EQ(station, dir / "many.pls");
    const std::string playlist = dir / "many.pls";
    EXPECT_EQ(GetPrivateProfileIntA("playlist", "numberofentries", 0, playlist.c_str()), 128u);
    char entry[260];
    GetPrivateProfileStringA("playlist", "File128", "", entry, sizeof entry, playlist.c_str());
    EXPECT_EQ(std::string(entry), music + "/t127.mp3");
    // The default is an empty string, so an empty result shows that there is no File129 key.
    GetPrivateProfileStringA("playlist", "File129", "", entry, sizeof entry, playlist.c_str());
    EXPECT_EQ(std::string(entry), "");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "128 files were written to the playlist\n");
}

TEST_F(RadioDialogTest, EntriesAPlaylistLineCannotHoldAreLeftOut)
{
    // A line break in a name would split its entry over two lines. The second name has 244
    // characters, which common file systems accept, but with the folder in front it is too long
    // for an entry. Only fine.mp3 is left, and numberofentries counts just what was written.
    const std::string music =
        Folder("odd", {"line\nbreak.mp3", std::string(240, 'x') + ".mp3", "fine.mp3"});
    prompts.answers = {dir / "odd.pls"};
    ConfigEnvironment env = MakeEnvironment();
    CRadioDialog dialog(env);
    std::string station;
    dialog.CreatePlaylistFromFolder(music, station);
    EXPECT_EQ(dir.Read("odd.pls"), "[playlist]\r\nnumberofentries=1\r\nVersion=2\r\n"
                                   "File1=" +
                                       music + "/fine.mp3\r\nLength1=-1\r\n");
    EXPECT_EQ(station, dir / "odd.pls");
}

TEST_F(RadioDialogTest, FolderWithoutAudioFilesGivesAMessageAndNoSaveDialog)
{
    const std::string empty = Folder("docs", {"readme.txt", "cover.jpg"});
    // This reply must stay unused. Were the save dialog opened by mistake, it would get an answer
    // and show up in prompts.asked.
    prompts.answers = {dir / "unused.pls"};
    ConfigEnvironment env = MakeEnvironment();
    CRadioDialog dialog(env);
    std::string station = "kept.pls";
    // An existing folder without audio files and a folder that does not exist must end in the same
    // warning.
    for (const std::string& folder : {empty, dir / "missing"})
    {
        // Cleared on each pass, so that the size check below counts the messages of one folder
        // only.
        prompts.messages.clear();
        dialog.CreatePlaylistFromFolder(folder, station);
        ASSERT_EQ(prompts.messages.size(), 1u) << folder;
        EXPECT_EQ(prompts.messages[0].text,
                  "There are no compatible music files in this directory.\nYou must select a "
                  "directory that contains audio files.\n(*.mp3, *.wav, *.ogg)");
        EXPECT_EQ(prompts.messages[0].caption, "CANNOT CREATE PLAYLIST");
        EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Warning);
    }
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(station, "kept.pls");
}

// Writing sets keys in the existing file instead of replacing the file. With two new files,
// numberofentries drops from 3 to 2 and File1 and File2 are overwritten, while File3=c and its
// Length3 stay. A reader that goes by numberofentries stops before them.
TEST_F(RadioDialogTest, OverwritingKeepsOlderEntriesBeyondTheNewCount)
{
    const std::string music = Folder("two", {"x.mp3", "y.mp3"});
    ASSERT_TRUE(dir.Write("old.pls", "[playlist]\r\nnumberofentries=3\r\nVersion=2\r\n"
                                     "File1=a\r\nLength1=-1\r\nFile2=b\r\nLength2=-1\r\n"
                                     "File3=c\r\nLength3=-1\r\n"));
    prompts.answers = {dir / "old.pls"};
    ConfigEnvironment env = MakeEnvironment();
    CRadioDialog dialog(env);
    std::string station;
    dialog.CreatePlaylistFromFolder(music, station);
    EXPECT_EQ(dir.Read("old.pls"), "[playlist]\r\nnumberofentries=2\r\nVersion=2\r\n"
                                   "File1=" +
                                       music +
                                       "/x.mp3\r\nLength1=-1\r\n"
                                       "File2=" +
                                       music +
                                       "/y.mp3\r\nLength2=-1\r\n"
                                       "File3=c\r\nLength3=-1\r\n");
}

TEST_F(RadioDialogTest, UnwritablePlaylistKeepsTheStationAndSaysSo)
{
    const std::string music = Folder("one", {"x.mp3"});
    ASSERT_TRUE(dir.Write("locked.pls", "[playlist]\r\nnumberofentries=0\r\n"));
    // The file exists but is read-only, so the failure comes when the playlist is written, after
    // the save dialog has given its answer.
    ASSERT_EQ(chmod((dir / "locked.pls").c_str(), 0444), 0);
    prompts.answers = {dir / "locked.pls"};
    ConfigEnvironment env = MakeEnvironment();
    CRadioDialog dialog(env);
    std::string station = "kept.pls";
    dialog.CreatePlaylistFromFolder(music, station);
    EXPECT_EQ(station, "kept.pls");
    // Exactly one message means that the error replaces the "files were written" report and does
    // not come on top of it.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "An error occured while attempting to create the playlist.");
    EXPECT_EQ(prompts.messages[0].caption, "CANNOT CREATE PLAYLIST");
    EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Error);
    EXPECT_EQ(dir.Read("locked.pls"), "[playlist]\r\nnumberofentries=0\r\n");
}

// Cancelling is the user's choice and not a failure, so it ends silently: no message of either
// kind, and the station keeps its path.
TEST_F(RadioDialogTest, CancelledSaveWritesNothing)
{
    const std::string music = Folder("one", {"x.mp3"});
    ConfigEnvironment env = MakeEnvironment();
    CRadioDialog dialog(env);
    std::string station = "kept.pls";
    dialog.CreatePlaylistFromFolder(music, station); // no answer: the save dialog is cancelled
    EXPECT_EQ(station, "kept.pls");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(RadioDialogTest, BrowseSetsTheStationAndOnlyStationsWithAPathAreSaved)
{
    ASSERT_TRUE(dir.Write("qxpc.ini", "[radio]\r\nstation1=a.pls\r\nstation3=c.pls\r\n"));
    ConfigEnvironment env = MakeEnvironment();
    CRadioDialog dialog(env);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.PathText(), "a.pls");
    // Index 4 is station5, which has no key in the file, so its path is empty.
    dialog.OnSelchangeStation(4);
    EXPECT_EQ(dialog.PathText(), "");

    // One reply for each of the three BrowsePlaylistFile calls below: a usable path, a path of 260
    // characters, and a cancel.
    prompts.answers = {std::string("/music/five.pls"), std::string(260, 'x'), std::nullopt};
    dialog.BrowsePlaylistFile();
    EXPECT_EQ(dialog.PathText(), "/music/five.pls");
    EXPECT_EQ(dialog.Station(4).flag, 0u);
    dialog.BrowsePlaylistFile(); // too long to read back: not taken
    dialog.BrowsePlaylistFile(); // cancelled
    EXPECT_EQ(dialog.PathText(), "/music/five.pls");
    // An empty station opens the chooser on the radio folder pattern, a filled one on its current
    // path. The third prompt still starts from five.pls, which shows that the overlong reply left
    // nothing behind.
    EXPECT_EQ(prompts.asked,
              (std::vector<std::string>{"open Playlist Files (*.pls)|*.pls| .\\radio\\*.pls",
                                        "open Playlist Files (*.pls)|*.pls| /music/five.pls",
                                        "open Playlist Files (*.pls)|*.pls| /music/five.pls"}));

    ASSERT_TRUE(dialog.OnOK());
    // Stations 2 and 4 have no path and get no key, not even an empty one. The stored keys keep
    // their places and station5 is added after them.
    EXPECT_EQ(Settings(), "[radio]\r\nstation1=a.pls\r\nstation3=c.pls\r\n"
                          "station5=/music/five.pls\r\n");
}

} // namespace
