// The saved-progress store: the prompt flows, what a load accepts, and a save that survives
// being stopped at any step.
#include "progress_fakes.h"
#include "progressstore.h"
#include "support/base_tempdir.h"
#include "system/pdxwfilehooks.h"

#include "inputactions.h"
#include "pfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The comparison covers every byte of the record, padding and the saved flag included, so a test
// that expects a changed flag must set it in its expected copy first.
std::string Bytes(const ProgressRecord& r)
{
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// A record that differs from the default in every kind of field.
ProgressRecord Earned(i32 score)
{
    ProgressRecord r;
    // Starting from the reset record gives the fields not set below known values, which the
    // whole-record comparisons rely on.
    ResetProgressRecord(r);
    r.saved = 0;
    r.modeUnlocked[14] = 1;
    r.musicVolume = 40;
    r.cartridges[2].bestScore = score;
    r.cartridges[2].patch[0] = 1;
    r.cartridges[7].commercial[0] = 1;
    r.cartridges[0].modeUnlocked = 14;
    return r;
}

class ProgressStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These hooks are static, so they outlive the fixture; TearDown puts the defaults back so
        // that later tests don't run with them.
        PFile::SetOpenCloseHooks(FileOpenHook, nullptr);
        PFile::SetExistsHook(FileExistsHook);
        ASSERT_TRUE(dir.MakeDir("qx/data"));
        ResetProgressRecord(record);
        // The store works on the fixture's own record through this pointer, so tests change
        // `record` directly and read the result of a load or save from it.
        store.SetRecord(&record, sizeof record);
        store.SetFileName(PROGRESS_FILE);
        store.SetInputManager(&input);
        store.SetRoom(&room);
    }
    void TearDown() override
    {
        PFile::SetOpenCloseHooks(nullptr, nullptr);
        PFile::SetExistsHook(FileExistsDefault);
    }

    // Tests compare this with an empty string where they expect no file, so a missing file and an
    // empty one look the same here.
    std::string OnDisk() const { return dir.Read("qx/data/info.sga"); }
    void PutOnDisk(const std::string& bytes) { ASSERT_TRUE(dir.Write("qx/data/info.sga", bytes)); }

    // Runs the open prompt to its end, answering each question from `answers` ('y' or 'n');
    // the states passed through, as digits joined by spaces.
    std::string Run(const std::string& answers)
    {
        std::string states;
        std::size_t next = 0;
        bool waited = false;
        // The limit of 64 passes keeps a prompt that never closes from hanging the test. "1 3 2 4
        // 5 6 8" takes nine passes: seven states, plus one unanswered pass each for 3 and 5.
        for (int pass = 0; pass < 64 && store.IsPromptOpen(); ++pass)
        {
            const i32 state = store.GetPromptState();
            // Clearing the key on each pass makes a press last for a single update, so one answer
            // can't also serve the next question.
            input.pressed = 0;
            // 3 asks whether to load and 5 whether to discard unsaved progress; 22 asks whether to
            // save and 24 whether to overwrite.
            const bool asks = state == 3 || state == 5 || state == 22 || state == 24;
            // A pass without an answer keeps an asking prompt where it is.
            if (asks && !waited)
            {
                store.UpdatePrompts();
                EXPECT_EQ(store.GetPromptState(), state);
                waited = true;
                continue;
            }
            waited = false;
            // When the answers run out no key is pressed, so an unexpected question repeats its
            // state in the result and fails the comparison. Spare answers are ignored, which lets
            // callers pass "yy" where only one question may come.
            if (asks && next < answers.size())
                input.pressed = answers[next++] == 'y' ? INPUT_YES : INPUT_NO;
            states += (states.empty() ? "" : " ") + std::to_string(state);
            store.UpdatePrompts();
        }
        EXPECT_FALSE(store.UpdatePrompts());
        return states;
    }

    // The order of these members matters. `cwd` is built from `dir`, and since destruction runs in
    // reverse, `store` goes first, while the record, input and room it points to still exist.
    qxtest::TempDir dir;
    qxtest::ScopedCurrentDir cwd{dir.path()};
    ProgressRecord record;
    AnswerInput input;
    CountingRoom room;
    ProgressStore store;
};

TEST_F(ProgressStoreTest, SaveAndLoadPromptsFollowTheAnswersAndTheSavedFlag)
{
    const ProgressRecord older = Earned(1000);
    const ProgressRecord newer = Earned(2500);
    struct Case
    {
        const char* name;
        bool save;
        bool fileThere;
        bool saved; // the record in memory matches the file
        const char* answers;
        const char* states;
        bool fileIsNewer;   // afterwards: the file holds `newer`, else what it held before
        bool recordIsOlder; // afterwards: the record holds the file's `older`
    };
    // After a yes, the saved flag and the file pick the branch. A save goes from 21 straight to 8
    // if the record is already saved, to 25 if there is no file, and through 23 and 24 if there is
    // one. A load goes from 2 to 6 if the record is saved, but through 4 and 5 if it isn't.
    const Case cases[] = {
        {"save refused", true, true, false, "n", "20 22 8", false, false},
        {"save with nothing to save", true, false, true, "y", "20 22 21 8", false, false},
        {"save without a file", true, false, false, "y", "20 22 21 25 8", true, false},
        {"save over a file", true, true, false, "yy", "20 22 21 23 24 25 8", true, false},
        {"overwrite refused", true, true, false, "yn", "20 22 21 23 24 8", false, false},
        {"load refused", false, true, true, "n", "1 3 8", false, false},
        {"load without a file", false, false, true, "y", "1 3 2 8", false, false},
        {"load when saved", false, true, true, "y", "1 3 2 6 8", false, true},
        {"load over unsaved", false, true, false, "yy", "1 3 2 4 5 6 8", false, true},
        {"discard refused", false, true, false, "yn", "1 3 2 4 5 8", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file left by the previous case has to go; the result is ignored because there may be
        // none.
        std::remove("qx/data/info.sga");
        if (c.fileThere)
            PutOnDisk(Bytes(older));
        const std::string before = OnDisk();
        record = newer;
        record.saved = c.saved ? 1 : 0;
        // Copied after the flag is set, so a refused prompt is also checked for leaving the flag
        // alone.
        const ProgressRecord inMemory = record;
        room = CountingRoom{};

        c.save ? store.OpenSavePrompt() : store.OpenLoadPrompt();
        // The radio settings are captured as the prompt opens, before any question is answered.
        EXPECT_EQ(room.captured, 1);
        EXPECT_EQ(Run(c.answers), c.states);

        if (c.fileIsNewer)
        {
            ProgressRecord written = newer;
            written.saved = 0; // the block is written as it lay before the flag went up
            EXPECT_EQ(OnDisk(), Bytes(written));
            EXPECT_EQ(record.saved, 1u);
        }
        else
            EXPECT_EQ(OnDisk(), before);
        if (c.recordIsOlder)
        {
            // The file holds a flag of 0, and a load through the prompt raises it, because memory
            // and file now agree.
            ProgressRecord loaded = older;
            loaded.saved = 1;
            EXPECT_EQ(Bytes(record), Bytes(loaded));
        }
        else if (!c.fileIsNewer)
        {
            EXPECT_EQ(Bytes(record), Bytes(inMemory));
        }
        // After any prompt the room shows the record.
        EXPECT_EQ(room.applied, 1);
        EXPECT_EQ(room.refreshed, 1);
    }
}

TEST_F(ProgressStoreTest, StartupOffersTheLoadOnlyWhenTheFileExists)
{
    // A record that differs from the default makes the reset done by Startup visible.
    record = Earned(5);
    store.Startup();
    EXPECT_EQ(Bytes(record),
              []
              {
                  ProgressRecord d;
                  ResetProgressRecord(d);
                  return Bytes(d);
              }());
    EXPECT_FALSE(store.IsPromptOpen());
    // Without a file, startup applies the settings twice and refreshes once. With a file, the
    // count below is 1, since the prompt is still open at that point.
    EXPECT_EQ(room.applied, 2);
    EXPECT_EQ(room.refreshed, 1);

    PutOnDisk(Bytes(Earned(5)));
    room = CountingRoom{};
    store.Startup();
    EXPECT_TRUE(store.IsPromptOpen());
    EXPECT_EQ(store.GetPromptState(), 1);
    EXPECT_EQ(room.applied, 1);
    EXPECT_EQ(room.captured, 1);
}

TEST_F(ProgressStoreTest, AStoreWithoutANameUsesTheDefaultFile)
{
    // This store gets neither a room nor an input manager, so Startup also has to run without
    // them.
    ProgressStore unnamed;
    unnamed.SetRecord(&record, sizeof record);
    unnamed.Startup();
    EXPECT_STREQ(unnamed.GetFileName(), "/qx/data/info.dat");
}

TEST_F(ProgressStoreTest, OnlyAFileOfExactlyOneRecordIsRead)
{
    const std::string good = Bytes(Earned(77));
    // An empty file, a record cut short, and a whole record with one extra zero byte.
    for (const std::string& bad : {std::string(), good.substr(0, 1831), good + '\0'})
    {
        SCOPED_TRACE(bad.size());
        PutOnDisk(bad);
        record = Earned(3);
        const std::string before = Bytes(record);
        EXPECT_FALSE(store.Load(PROGRESS_FILE));
        // A direct load that fails must leave the record untouched, unlike the prompt below, which
        // resets it.
        EXPECT_EQ(Bytes(record), before);

        // Through the prompt a failed load leaves the default record, marked saved.
        store.OpenLoadPrompt();
        // Earned leaves the record unsaved, so the second yes is for the discard question.
        Run("yy");
        ProgressRecord fresh;
        ResetProgressRecord(fresh);
        EXPECT_EQ(Bytes(record), Bytes(fresh));
    }
    std::remove("qx/data/info.sga");
    EXPECT_FALSE(store.Load(PROGRESS_FILE));
    PutOnDisk(good);
    EXPECT_TRUE(store.Load(PROGRESS_FILE));
    EXPECT_EQ(record.cartridges[2].bestScore, 77);
}

TEST_F(ProgressStoreTest, ALoadedRecordKeepsIdsAndVolumesInsideTheirTables)
{
    // Each kind of field is repaired in its own way: an id past its table becomes 0, a switch
    // above 1 becomes 1, and a volume above 100 becomes 100. The values 42 and 15 are the last
    // valid ids and must survive.
    ProgressRecord damaged = Earned(9);
    damaged.cartridges[3].patch[1] = 43; // one past the last patch title
    damaged.cartridges[3].patch[2] = 42;
    damaged.cartridges[4].patch[3] = 255;
    damaged.cartridges[5].modeUnlocked = 16;
    damaged.cartridges[6].modeUnlocked = 15;
    damaged.cartridges[6].commercial[1] = 9;
    damaged.modeUnlocked[17] = 1;
    damaged.modeUnlocked[3] = 7;
    damaged.gameVolume = 101;
    // Read as a signed number this would be -1 and pass a check for more than 100; it has to be
    // treated as unsigned to end up as 100.
    damaged.effectsVolume = 0xFFFFFFFF;
    damaged.radioOn = 2;
    PutOnDisk(Bytes(damaged));
    // Bad values don't make the load fail; they are corrected in the record.
    ASSERT_TRUE(store.Load(PROGRESS_FILE));

    EXPECT_EQ(record.cartridges[3].patch[1], 0);
    EXPECT_EQ(record.cartridges[3].patch[2], 42);
    EXPECT_EQ(record.cartridges[4].patch[3], 0);
    EXPECT_EQ(record.cartridges[5].modeUnlocked, 0);
    EXPECT_EQ(record.cartridges[6].modeUnlocked, 15);
    EXPECT_EQ(record.cartridges[6].commercial[1], 1);
    EXPECT_EQ(record.modeUnlocked[17], 0u);
    EXPECT_EQ(record.modeUnlocked[3], 1u);
    EXPECT_EQ(record.gameVolume, 100u);
    // This volume and the score at the end were valid in the file, so the repair must leave them
    // as they were.
    EXPECT_EQ(record.musicVolume, 40u);
    EXPECT_EQ(record.effectsVolume, 100u);
    EXPECT_EQ(record.radioOn, 1u);
    EXPECT_EQ(record.cartridges[2].bestScore, 9);
}

// The hook is a free function, so the step to stop at and the outcome to return are passed to it
// through these globals.
DurableStep g_stopAt;
DurableOutcome g_outcome;
DurableOutcome StopAtStep(DurableStep step)
{
    return step == g_stopAt ? g_outcome : DurableOutcome::Continue;
}

TEST_F(ProgressStoreTest, ASaveStoppedAtAnyStepLeavesTheOldFileOrTheNewOne)
{
    const std::string oldFile = Bytes(Earned(100));
    struct Case
    {
        DurableStep step;
        // Only FlushFolder comes after the rename. A stop at Rename itself still leaves the old
        // file, so the hook's answer counts before that step takes effect.
        bool replaced; // the new file is in place when the save stops here
    };
    const Case cases[] = {
        {DurableStep::OpenTemp, false},   {DurableStep::WriteTemp, false},
        {DurableStep::FlushTemp, false},  {DurableStep::Rename, false},
        {DurableStep::FlushFolder, true},
    };
    store.SetSaveStepHook(StopAtStep);
    for (const Case& c : cases)
        for (DurableOutcome outcome : {DurableOutcome::Crash, DurableOutcome::Fail})
        {
            SCOPED_TRACE(static_cast<int>(c.step) * 10 + static_cast<int>(outcome));
            // Each round ends with the new file in place, so the old one has to be written again.
            PutOnDisk(oldFile);
            record = Earned(200);
            const std::string newFile = Bytes(record);
            g_stopAt = c.step;
            g_outcome = outcome;

            store.OpenSavePrompt();
            Run("yy");
            EXPECT_EQ(OnDisk(), c.replaced ? newFile : oldFile);
            // The save did not finish, so the progress still counts as unsaved.
            EXPECT_EQ(record.saved, 0u);
            // Only a failed save is expected to remove its temporary file; after a simulated crash
            // nothing is checked here, as a leftover is allowed.
            if (outcome == DurableOutcome::Fail)
            {
                EXPECT_EQ(dir.Read("qx/data/info.sga.tmp"), "");
            }

            // A later save goes through, whatever the stopped one left behind.
            g_stopAt = static_cast<DurableStep>(-1);
            // With -1 the hook matches no step and lets the whole save run, over any temporary
            // file the crash left.
            store.OpenSavePrompt();
            Run("yy");
            EXPECT_EQ(OnDisk(), newFile);
            EXPECT_EQ(record.saved, 1u);
            EXPECT_EQ(dir.Read("qx/data/info.sga.tmp"), "");
        }
}

// The names in a folder, sorted.
std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    // With the error code, a folder that can't be opened gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to make lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ProgressStoreTest, ASaveGoesWhereALoadReadsWhateverTheLetterCaseOnDisk)
{
    // The inner folder is renamed first, because "qx/data" can no longer be found under that
    // spelling once the outer one has changed.
    ASSERT_EQ(std::rename("qx/data", "qx/Data"), 0);
    ASSERT_EQ(std::rename("qx", "QX"), 0);
    // The file already there, as spelled on disk; none at first.
    for (const std::string existing : {"", "info.sga", "INFO.Sga"})
    {
        SCOPED_TRACE(existing);
        for (const std::string& name : Listing(dir / "QX/Data"))
            std::remove((dir / ("QX/Data/" + name)).c_str());
        if (!existing.empty())
        {
            ASSERT_TRUE(dir.Write("QX/Data/" + existing, Bytes(Earned(1))));
        }
        // An existing file keeps its spelling when saved over; a new one gets the store's own
        // lower-case name.
        const std::string file = existing.empty() ? "info.sga" : existing;

        record = Earned(5);
        const std::string saved = Bytes(record);
        store.OpenSavePrompt();
        Run("yy");
        EXPECT_EQ(record.saved, 1u);
        EXPECT_TRUE(dir.Read("QX/Data/" + file) == saved);
        // A single name proves that the save made no second file in another letter case and left
        // no temporary one; the next check does the same for the folder.
        EXPECT_EQ(Listing(dir / "QX/Data"), std::vector<std::string>{file});
        EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"QX"});

        record = Earned(2);
        ASSERT_TRUE(store.Load(PROGRESS_FILE));
        // The bytes were taken with the flag at 0, so Load by itself keeps the flag from the file;
        // raising it belongs to the prompt.
        EXPECT_TRUE(Bytes(record) == saved);
    }
}

// Here the failure comes from the real file system instead of the step hook, and must have the
// same result.
TEST_F(ProgressStoreTest, ASaveThatCannotWriteKeepsTheOldFileAndTheUnsavedFlag)
{
    PutOnDisk(Bytes(Earned(1)));
    ASSERT_TRUE(dir.MakeDir("qx/data/info.sga.tmp")); // the temporary file cannot be made
    record = Earned(2);
    store.OpenSavePrompt();
    Run("yy");
    EXPECT_EQ(OnDisk(), Bytes(Earned(1)));
    EXPECT_EQ(record.saved, 0u);
}

} // namespace
