// Choosing a file to write: the default extension comes before the question about replacing
// an existing file, and a "no" shows the chooser again.
#include "savechoice.h"

#include "support/base_tempdir.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Checks how a file to write is chosen, first the extension rule alone and then the whole exchange
// with scripted callbacks. A pick gets its default extension, and the resulting path is looked up
// on disk. Only an existing file leads to the question; a "no" goes back to the chooser, and a
// cancelled chooser ends with no path. A dot counts as an extension only after the last separator,
// slash or backslash, so "/my.music/mix" still becomes "/my.music/mix.pls".
TEST(SaveChoice, TheDefaultExtensionGoesOnANameWithoutOne)
{
    struct Case
    {
        const char* path;
        const char* want;
    } cases[] = {
        {"/music/mix", "/music/mix.pls"},
        {"/music/mix.pls", "/music/mix.pls"},
        {"/music/mix.txt", "/music/mix.txt"},
        {"/my.music/mix", "/my.music/mix.pls"},
        {"C:\\my.music\\mix", "C:\\my.music\\mix.pls"},
        {"mix", "mix.pls"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithDefaultExtension(c.path, "pls"), c.want) << c.path;
    // With no default extension the path stays as it is, without a trailing dot.
    EXPECT_EQ(WithDefaultExtension("/music/mix", ""), "/music/mix");
}

class ChooseToWrite : public ::testing::Test
{
protected:
    // Gives every test one existing file, so picking "old" meets old.pls while other names are
    // free.
    void SetUp() override { ASSERT_TRUE(dir.Write("old.pls", "[playlist]\r\n")); }

    // The chooser gives `picks` in turn (nothing once they run out); the question answers
    // from `answers` and records what it was asked about.
    std::optional<std::string> Choose()
    {
        return ChooseFileToWrite(
            [this]() -> std::optional<std::string>
            {
                // An empty script counts as a cancel, which also ends the exchange if a "no" comes
                // back more often than expected.
                if (picks.empty())
                    return std::nullopt;
                auto pick = picks.front();
                picks.pop_front();
                return pick;
            },
            "pls",
            [this](const std::string& path)
            {
                asked.push_back(path);
                // Without a scripted answer the reply is "no", so an unexpected question never
                // passes for a permission to overwrite.
                const bool yes = !answers.empty() && answers.front();
                if (!answers.empty())
                    answers.pop_front();
                return yes;
            });
    }

    qxtest::TempDir dir;
    std::deque<std::optional<std::string>> picks;
    std::deque<bool> answers;
    std::vector<std::string> asked;
};

TEST_F(ChooseToWrite, ANameTypedWithoutItsExtensionIsAskedAboutAsTheFileItWillWrite)
{
    picks = {dir / "old", dir / "new"};
    // One answer is enough: "old" becomes old.pls, exists and is refused, then "new" becomes
    // new.pls, which does not exist and raises no question.
    answers = {false};
    EXPECT_EQ(Choose(), dir / "new.pls") << "no: the chooser again";
    EXPECT_EQ(asked, std::vector<std::string>{dir / "old.pls"});

    asked.clear();
    picks = {dir / "old"};
    answers = {true};
    EXPECT_EQ(Choose(), dir / "old.pls");
    EXPECT_EQ(asked, std::vector<std::string>{dir / "old.pls"});
}

TEST_F(ChooseToWrite, ANewFileIsNotAskedAboutAndCancelGivesNothing)
{
    picks = {dir / "fresh"};
    EXPECT_EQ(Choose(), dir / "fresh.pls");
    picks = {dir / "old", std::nullopt};
    answers = {false};
    EXPECT_EQ(Choose(), std::nullopt) << "no, then cancel";
    // An empty pick counts as a cancel; it must not turn into a file named ".pls".
    picks = {std::string()};
    EXPECT_EQ(Choose(), std::nullopt);
    // The list covers all three calls, and only the second one met an existing file.
    EXPECT_EQ(asked, std::vector<std::string>{dir / "old.pls"});
}

} // namespace
