/*
 * Follows a cartridge selection from a package on disk, through the global package cache, into the
 * emulator host, and then tries to start the game. Tests write their packages below a temporary
 * current folder and call SelectCartridge before StartCartridge, which works from what the host
 * was last given.
 */
#include "frontendapp.h"

#include "pfile.h"
#include "romps2.h"
#include "system/pdxwfilehooks.h"

#include "../fixtures/frontend_data.h"
#include "../fixtures/frontend_fakes.h"
#include "support/runtime_fakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

class AppCartridge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PFile::SetOpenCloseHooks(FileOpenHook, nullptr);
        PFile::SetExistsHook(FileExistsHook);
        ASSERT_TRUE(m_dir.MakeDir("qx/rpf1"));
    }
    void TearDown() override
    {
        // The cache is global and would carry this test's cartridge into the next one. The fake
        // texture manager is still alive here, since members are destroyed after TearDown.
        g_romPackageCache.Reset();
        PFile::SetOpenCloseHooks(nullptr, nullptr);
        PFile::SetExistsHook(FileExistsDefault);
    }

    void WritePackage(const char* name, const std::vector<u8>& rom, const std::string& vis = "")
    {
        std::vector<frest::PackEntry> entries = {{"rom.bin", rom}};
        if (!vis.empty())
            entries.push_back({"rom.vis", std::vector<u8>(vis.begin(), vis.end())});
        ASSERT_TRUE(fetest::WriteBytes(m_dir / (std::string("qx/rpf1/") + name),
                                       frest::BuildPackage(entries, 0)));
    }

    qxtest::TempDir m_dir;
    // Takes its path from m_dir, so it must be declared after it; it is also destroyed before it.
    qxtest::ScopedCurrentDir m_cwd{m_dir.path()};
    fetest::FakeEngineCore m_core;
    rttest::FakeTextureManager m_textures;
    // Declared last, so the application is created after the fakes and destroyed before them.
    std::unique_ptr<FrontEndApp> m_app{CreateFrontEndApp()};
};

TEST_F(AppCartridge, SelectHandsTheImageAndItsSettingsTextToTheHost)
{
    const std::vector<u8> rom = fetest::TestRom("playfield");
    WritePackage("c04.rpf", rom, "[GAME CROP]\n1 2 3 4");
    m_app->SelectCartridge(4);
    EXPECT_EQ(m_app->Emulator().GetCartridge(), 4);
    EXPECT_EQ(m_app->Emulator().GetRomSize(), rom.size());
    EXPECT_STREQ(m_app->Emulator().GetSettingsText(), "[GAME CROP]\n1 2 3 4");
    ASSERT_TRUE(m_app->StartCartridge(4, nullptr));
    EXPECT_EQ(m_app->GetState(), FRONTEND_PLAYING);
    ASSERT_NE(m_app->GetGameplayMode(), nullptr);
    EXPECT_STREQ(m_app->GetGameplayMode()->GetName(), "CLASSIC"); // no mode list: built in
    // Index 3 is the last number of "1 2 3 4", which shows that the crop came from the package's
    // text.
    EXPECT_EQ(m_app->GetGameplayMode()->GetGameCrop()[3], 4);
}

TEST_F(AppCartridge, ACartridgeWithoutAPackageCannotBeStartedWithTheLastOnesImage)
{
    WritePackage("c04.rpf", fetest::TestRom("playfield"));
    m_app->SelectCartridge(4);
    m_app->SelectCartridge(5); // no package: the cache keeps cartridge 4's
    EXPECT_EQ(g_romPackageCache.GetCartridge(), 4);
    EXPECT_EQ(m_app->Emulator().GetCartridge(), 5);
    // The host moves on to cartridge 5 with an empty image, although the cache still holds
    // cartridge 4's package.
    EXPECT_EQ(m_app->Emulator().GetRomSize(), 0u);
    EXPECT_FALSE(m_app->StartCartridge(5, nullptr));
    EXPECT_NE(m_app->GetState(), FRONTEND_PLAYING);
    EXPECT_EQ(m_app->Emulator().GetConsole(), nullptr);
}

} // namespace
