// The texts under the room: the radio's status line with its marquee of the stream's title and
// name, and the gameplay mode's name at the television. Stream texts come from outside and are
// shown as they stand.
#include "frontend/room/room_fixture.h"
#include "frontend/room/room_records.h"
#include "prtfont.h"
#include "support/base_tempdir.h"
#include "support/runtime_fakes.h"

#include <fstream>
#include <string>

namespace
{
using roomtest::RoomTest;

// A font file of one glyph that every character maps to.
std::string WriteFont(const qxtest::TempDir& dir)
{
    std::string bytes(67 + 256 + 6, '\0');
    bytes[0] = 20; // line height
    bytes[1] = 1;  // glyphs
    bytes[2] = 4;  // baseline
    bytes[67 + 256 + 4] = 8;
    bytes[67 + 256 + 5] = 16;
    const std::string path = dir / "one.rtf";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

class RoomStatus : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        auto* sheet = static_cast<PRTTexture*>(textures.Create());
        sheet->Create(RTTEXT_A8R8G8B8, 0, 64, 64, false);
        ASSERT_TRUE(font.Load(sheet->handle, PString(WriteFont(dir).c_str()), 2048));
        room->SetFont(&font);
        viewport = std::make_unique<PRTViewport>(640, 480, 32, 24, 0, 60, false);
    }

    // The glyphs of the text drawn in one frame.
    u32 DrawnGlyphs()
    {
        PRTViewCList* list = viewport->GetCurrentList();
        list->Rewind();
        room->Render(viewport.get());
        u32 glyphs = 0;
        for (const roomtest::Op& op : roomtest::OpsOf(*list, RTCL_OP_SPRITELIST))
            if (op.Arg(3) == RTVERTEX_SPRITE_RU && op.Ptr<PRTSpriteQuad>(2) != nullptr &&
                op.words[5] == 1)
                glyphs += op.Arg(4);
        return glyphs;
    }

    rttest::FakeTextureManager textures;
    qxtest::TempDir dir;
    PRTFont font;
};

TEST_F(RoomStatus, TheMarqueeShowsTheStreamsTitleAndNameAsTheyStand)
{
    room->GetRadio().PowerOn();
    CloseUp(ROOM_ITEM_RADIO);
    // Leaving the playing states empties the marquee, so the next one builds it anew.
    engine.sound.netState = RTNET_BUFFERING;
    EXPECT_EQ(DrawnGlyphs(), std::string("CONNECTING...").size());
    engine.sound.netState = RTNET_PLAYING;
    engine.sound.tags = {"ARTIST=somebody", "TITLE=5%s%n"};
    engine.sound.netName = "R%d";
    EXPECT_EQ(DrawnGlyphs(), 0u) << "built in this frame, shown from the next";
    const std::string expected = std::string(21, ' ') + "5%s%n - R%d\n";
    EXPECT_EQ(std::string(room->GetMarquee()), expected);
    EXPECT_EQ(DrawnGlyphs(), expected.size() - 1);
    // Six characters a second scroll it to the left.
    for (int i = 0; i < 60; ++i)
        room->Update();
    EXPECT_EQ(DrawnGlyphs(), expected.size() - 1 - 6);
}

TEST_F(RoomStatus, TheMarqueeTakesTheTitleOnlyNearATagsStart)
{
    struct
    {
        const char* name;
        std::vector<std::string> tags;
        const char* station;
        std::string text;
    } const cases[] = {
        {"neither", {}, nullptr, ""},
        {"name only", {"ARTIST=x"}, "Here", "Here"},
        {"title past 150 characters", {std::string(150, 'a') + "TITLE=far"}, "Here", "Here"},
        {"title at 144", {std::string(144, 'a') + "TITLE=near"}, nullptr, "near - "},
        {"first tag that holds one", {"TITLE=one", "TITLE=two"}, nullptr, "one - "},
    };
    room->GetRadio().PowerOn();
    CloseUp(ROOM_ITEM_RADIO);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine.sound.netState = RTNET_BUFFERING;
        DrawnGlyphs();
        engine.sound.netState = RTNET_READY_TAGS;
        engine.sound.tags = c.tags;
        engine.sound.netName = c.station;
        DrawnGlyphs();
        EXPECT_EQ(std::string(room->GetMarquee()), std::string(21, ' ') + c.text + "\n");
    }
    // A title longer than the marquee is cut to 298 characters and the line end.
    engine.sound.netState = RTNET_BUFFERING;
    DrawnGlyphs();
    engine.sound.netState = RTNET_PLAYING;
    engine.sound.tags = {"TITLE=" + std::string(400, 't')};
    DrawnGlyphs();
    const std::string marquee = room->GetMarquee();
    EXPECT_EQ(marquee.size(), 299u);
    EXPECT_EQ(marquee.back(), '\n');
}

TEST_F(RoomStatus, AStationThatStaysIdleIsNotAvailableAfterAWhile)
{
    room->GetRadio().PowerOn();
    CloseUp(ROOM_ITEM_RADIO);
    const u32 text = std::string("STATION IS NOT AVAILABLE.").size();
    engine.sound.netState = RTNET_IDLE;
    engine.core.frameTime = 0.5f;
    EXPECT_EQ(DrawnGlyphs(), 0u);
    EXPECT_EQ(DrawnGlyphs(), 0u) << "1.0 s";
    EXPECT_EQ(DrawnGlyphs(), text) << "1.5 s is past 1.4 s";
    engine.sound.netState = RTNET_BUFFERING;
    DrawnGlyphs();
    engine.sound.netState = RTNET_IDLE;
    EXPECT_EQ(DrawnGlyphs(), 0u) << "any other state starts the wait again";
    engine.sound.netState = RTNET_OPEN_FAILED;
    EXPECT_EQ(DrawnGlyphs(), text) << "a failed open says so at once";
    room->GetRadio().PowerOff();
    EXPECT_EQ(DrawnGlyphs(), 0u);
}

TEST_F(RoomStatus, TheTelevisionNamesTheCurrentModeAsText)
{
    host.modeName = "50%s%n";
    TakeCartridge();
    // No vis.ini, so no modes: the name of none is empty.
    EXPECT_EQ(DrawnGlyphs(), std::string("Mode: ").size());
}
} // namespace
