// What the browser tests share: an engine core that makes plain fonts, an input manager whose
// buttons and axis the test sets, the test font's files and a package built in memory.
#pragma once

#include "gifwriter.h"
#include "ppackage.h"
#include "prtbrowser.h"
#include "prtenginecore.h"
#include "prtinputmanager.h"
#include "prtviewport.h"
#include "runtime/font/font_fixture.h"
#include "support/frest_gif_palette.h"
#include "support/frest_package_builder.h"
#include "support/input_stub.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace browsertest
{

class FontCore : public PRTEngineCore
{
public:
    FontCore() : m_previous(g_engineCore) { g_engineCore = this; }
    ~FontCore() override { g_engineCore = m_previous; }
    PRTFont* CreateFont() override
    {
        ++created;
        return new PRTFont;
    }
    u32 created = 0;

private:
    PRTEngineCore* m_previous;
};

// Held and newly pressed buttons and one stick; like the platform's manager it gives the same
// vertical axis whatever the second argument.
class Input : public qxtest::InputStub
{
public:
    bool IsValidDevice(i32 device) override { return device == 0; }
    u32 GetButtons(i32) override { return held; }
    u32 GetPressed(i32) override { return pressed; }
    bool IsButtonDown(i32 device, u32 mask) override { return device == 0 && (held & mask); }
    bool WasButtonPressed(i32 device, u32 mask) override { return device == 0 && (pressed & mask); }
    f32 GetAxisX(i32, i32) override { return x; }
    f32 GetAxisY(i32, i32) override { return y; }

    u32 held = 0;
    u32 pressed = 0;
    f32 x = 0;
    f32 y = 0;
};

// A package opened from a whole image in memory, as the cartridge package cache opens them.
class MemoryPackage
{
public:
    explicit MemoryPackage(const std::vector<frest::PackEntry>& entries)
        : image(frest::BuildPackage(entries, 0))
    {
        package.OpenImage(image.data(), static_cast<u32>(image.size()), false);
    }
    std::vector<u8> image;
    PPackage package;
};

inline std::vector<u8> Bytes(const std::string& text)
{
    return std::vector<u8>(text.begin(), text.end());
}

// A GIF of one colour index.
inline std::vector<u8> Gif(u32 width, u32 height, u8 index = 7)
{
    return datagen::EncodeGif(width, height, std::vector<u8>(width * height, index),
                              frest::TestPalette());
}

// The mask the browser tests give each button: up 1, down 2, click 7, url 3, exit 5, back 5.
constexpr u32 UP = 0x1, DOWN = 0x2, CLICK = 0x40, URL = 0x4, EXIT = 0x10;

class BrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_textLayout = PRTTextLayout{};
        g_textLayout.batchSize = 500;
    }
    void TearDown() override { g_textLayout = PRTTextLayout{}; }

    // A browser.ini in the font folder whose [FONT] names the test font for every variant.
    std::string WriteSettings(const std::string& extra = "")
    {
        const std::string text = "[PREFS]\nhome=file://" + files.dir.path() +
                                 "/home.htm\n[CONTROLLER]\nup=1\ndown=2\nclick=7\nurl=3\n"
                                 "exit=5\nback=5\n[FONT]\nbase=" +
                                 files.Path() + "\n" + extra;
        files.dir.Write("browser.ini", text);
        return files.dir / "browser.ini";
    }
    // A browser with the settings above and the room's layout fields.
    std::unique_ptr<PRTBrowser> Make(bool cursor, const std::string& extra = "")
    {
        auto browser = std::make_unique<PRTBrowser>(0, cursor);
        EXPECT_TRUE(browser->LoadSettings(WriteSettings(extra).c_str()));
        browser->m_margin = 30;
        browser->m_rect = {30, 30, 580, 420};
        return browser;
    }
    std::string FileUrl(const std::string& relative) const
    {
        return "file://" + (files.dir / relative);
    }

    fonttest::FontFiles files;
    FontCore core;
    Input input;
    PRTViewport viewport{640, 480, 32, 24, 0, 60, false};
};

} // namespace browsertest
