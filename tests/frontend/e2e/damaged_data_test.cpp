// The real program on the sample data with one data file (or package member) missing, cut to
// half its size or overwritten with noise of the same size: a scripted visit to the notebook,
// the radio, the corkboard, the rack, a game box with its manual and a few seconds of play must
// end with the quit question, not with a crash or a hang, and the damaged item is left out. A
// watchdog ends the process when a run does not end in time.
#include "gameboxviewer.h"
#include "pcodec.h"
#include "ppackage.h"
#include "progressrecord.h"
#include "progressstore.h"
#include "scene.h"

#include "../fixtures/frontend_data.h"
#include "../fixtures/scripted_app.h"
#include "../fixtures/scripted_room.h"
#include "support/base_tempdir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
using fetest::Key;
using fetest::ScriptedApp;

enum class Damage
{
    MISSING,
    TRUNCATED,
    NOISE,
    EMPTY
};

// How the game does without a left-out item, asked with a game box open and again in the game;
// true when it is as it should be at either time.
using Check = bool (*)(ScriptedApp&);

MenuRoomScreen* Room(ScriptedApp& app)
{
    return app.GetState() == FRONTEND_ROOM ? static_cast<MenuRoomScreen*>(app.GetRoomScreen())
                                           : nullptr;
}

template <u32 Row> bool NoModel(ScriptedApp& app)
{
    return Room(app) && Room(app)->GetModel(Row) == nullptr;
}

bool NoPageTexture(ScriptedApp& app)
{
    return Room(app) && Room(app)->GetRoomTexture(MenuRoomScreen::TEXTURE_PAGE) == 0;
}

bool NoPatchTexture(ScriptedApp& app)
{
    return Room(app) && Room(app)->GetCorkboard().GetZoomTexture() == 0;
}

bool NoCoverView(ScriptedApp& app)
{
    return Room(app) && !Room(app)->GetViewer().IsAvailable(GameBoxViewer::VIEW_COVER);
}

// The game plays in the built-in classic mode.
bool ClassicMode(ScriptedApp& app)
{
    return app.GetState() == FRONTEND_PLAYING && app.GetGameplayMode() != nullptr;
}

constexpr u32 MISSING_ONLY = 1u << static_cast<int>(Damage::MISSING);
constexpr u32 EVERY_DAMAGE = 7;
// The readers that tell an empty file from a missing one.
constexpr u32 AND_EMPTY = EVERY_DAMAGE | 1u << static_cast<int>(Damage::EMPTY);

// Whether the script's cartridge plays with the file damaged.
enum class Play
{
    YES,
    NO,          // the cartridge is refused
    EITHER,      // what is left may still run
    NOT_WITHOUT, // refused when missing or empty, else what is left may still run
};

// A data file, or a member of a package file; whether the script's cartridge plays; how the
// game does without it, for every damage or only when it is missing; the damages tried.
struct Target
{
    const char* file;
    const char* member = nullptr; // null: the file itself
    Play play = Play::YES;
    Check check = nullptr;
    bool checkEveryDamage = true;
    u32 damages = EVERY_DAMAGE;
};

// Every file read by a reader of its own; of a family of files one reader reads (pictures,
// packages, clips, playlists), the ones the script meets. Of the models, the ones the box viewer,
// the radio and the television draw through are missed, and one is damaged in every way.
const Target kTargets[] = {
    {.file = "qxpc.ini"},
    // Cut, it still has the script's row.
    {.file = "qx/data/cartridges.txt", .play = Play::EITHER},
    {.file = "qx/data/wincfg.ini"},
    {.file = "qx/data/browser.ini"},
    {.file = "qx/data/vis.ini", .check = ClassicMode},
    {.file = "qx/data/menu.ovl"},
    {.file = "qx/data/intro.ovl"},
    // Noise may name patches.
    {.file = "qx/data/info.sga",
     .check = NoPatchTexture,
     .checkEveryDamage = false,
     .damages = AND_EMPTY},
    {.file = "qx/rpf1/ravine.rpf", .play = Play::NO, .damages = AND_EMPTY},
    // A cut or noisy image still runs.
    {.file = "qx/rpf1/ravine.rpf",
     .member = "rom.bin",
     .play = Play::NOT_WITHOUT,
     .damages = AND_EMPTY},
    {.file = "qx/rpf1/ravine.rpf", .member = "rom.vis"},
    // A cut picture keeps its first rows: the rest reads as colour 0.
    {.file = "qx/rpf1/ravine.rpf",
     .member = "cover.gif",
     .check = NoCoverView,
     .checkEveryDamage = false},
    {.file = "qx/rpf1/ravine.rpf", .member = "box1.gif", .damages = MISSING_ONLY},
    {.file = "qx/rpf1/ravine.rpf", .member = "manual.htm"},
    {.file = "qx/rpf1/ravine.rpf", .member = "m1.gif"},
    {.file = "qx/assets/artp.ls1"},
    {.file = "qx/assets/artp.ls1", .member = "rtp.pkg"},
    {.file = "qx/assets/misc.ls1", .damages = AND_EMPTY},
    {.file = "qx/assets/misc.ls1", .member = "cobalt.pro"},
    {.file = "qx/assets/textures.ls1", .check = NoPageTexture, .damages = AND_EMPTY},
    {.file = "qx/assets/textures.ls1", .member = "page.rtt", .check = NoPageTexture},
    {.file = "qx/texture/legal.rtt"},
    {.file = "qx/textures/tvscreen.rtt"},
    {.file = "qx/patches/1.rtt", .check = NoPatchTexture},
    {.file = "qx/fonts/ocr.rtf"},
    {.file = "qx/fonts/ocr.rtt"},
    {.file = "qx/fonts/twcent.rtf"},
    {.file = "qx/shaders/scene.ash"},
    {.file = "qx/models/cart.rtm", .check = NoModel<ROOM_MODEL_CART>},
    {.file = "qx/models/tv.rtm", .check = NoModel<ROOM_MODEL_TV>, .damages = MISSING_ONLY},
    {.file = "qx/models/rack.rtm", .check = NoModel<ROOM_MODEL_RACK>, .damages = MISSING_ONLY},
    {.file = "qx/models/radio.rtm", .check = NoModel<ROOM_MODEL_RADIO>, .damages = MISSING_ONLY},
    {.file = "qx/models/tvicon.rtm", .check = NoModel<ROOM_MODEL_TVICON>, .damages = MISSING_ONLY},
    {.file = "qx/models/box.rtm", .check = NoModel<ROOM_MODEL_BOX>, .damages = MISSING_ONLY},
    {.file = "qx/models/slider.rtm", .check = NoModel<ROOM_MODEL_SLIDER>, .damages = MISSING_ONLY},
    {.file = "qx/models/screen.rtm", .check = NoModel<ROOM_MODEL_SCREEN>, .damages = MISSING_ONLY},
    {.file = "qx/vis/comet.cm"},
    {.file = "qx/audio/qx_sfx.fsb"},
    {.file = "qx/station1.pls"},
    {.file = "qx/radio/s1a.ogg"},
};

using Case = std::tuple<Target, Damage>;

void PrintTo(const Target& target, std::ostream* out)
{
    *out << target.file;
    if (target.member)
        *out << " member " << target.member;
}

void PrintTo(Damage damage, std::ostream* out)
{
    static const char* const kNames[] = {"missing", "truncated", "noise", "empty"};
    *out << kNames[static_cast<int>(damage)];
}

constexpr auto kWatchdog = std::chrono::seconds(300);
// Passes after which the script closes the window (about 100 s of game time).
constexpr int kGiveUpPass = 6000;

// The damaged bytes; false when the file or member is to go.
bool Harm(std::vector<u8>& bytes, Damage damage)
{
    switch (damage)
    {
    case Damage::MISSING:
        return false;
    case Damage::TRUNCATED:
        bytes.resize(bytes.size() / 2);
        break;
    case Damage::EMPTY:
        bytes.clear();
        break;
    case Damage::NOISE:
    {
        std::mt19937 random(21);
        for (u8& b : bytes)
            b = static_cast<u8>(random());
        break;
    }
    }
    return true;
}

bool IsList(const std::string& path)
{
    return path.ends_with(".ls1");
}

// A list file's package: the LZSS stream after the unpacked size.
std::vector<u8> Unlist(const std::vector<u8>& list)
{
    if (list.size() < 4)
        return {};
    std::vector<u8> out(frest::PackWord(list, 0));
    u8 ring[kLzssRingSize];
    out.resize(LzssDecode(out.data(), list.data() + 4, ring, static_cast<u32>(list.size() - 4),
                          static_cast<u32>(out.size())));
    return out;
}

// Every member of a package image.
std::vector<frest::PackEntry> Members(std::vector<u8> image)
{
    std::vector<frest::PackEntry> members;
    PPackage package;
    if (!package.OpenImage(image.data(), static_cast<u32>(image.size()), false))
        return members;
    PPackageRecord record;
    for (bool more = package.First(record); more; more = package.Next(record))
    {
        u8* data = nullptr;
        const u32 size = package.Load(record.name, &data);
        members.push_back({record.name, std::vector<u8>(data, data + size)});
    }
    return members;
}

// Damages the file, or one member of the package it is.
void Harm(const std::filesystem::path& file, const char* member, Damage damage)
{
    std::vector<u8> bytes = fetest::ReadBytes(file.string());
    if (!member)
    {
        if (Harm(bytes, damage))
            ASSERT_TRUE(fetest::WriteBytes(file.string(), bytes));
        else
            std::filesystem::remove(file);
        return;
    }
    const bool list = IsList(file.string());
    std::vector<frest::PackEntry> members = Members(list ? Unlist(bytes) : bytes);
    auto it = std::find_if(members.begin(), members.end(),
                           [member](const frest::PackEntry& e) { return e.name == member; });
    ASSERT_NE(it, members.end()) << member << " in " << file;
    if (!Harm(it->bytes, damage))
        members.erase(it);
    bytes = frest::BuildPackage(members, 0);
    ASSERT_TRUE(fetest::WriteBytes(file.string(), list ? fetest::ListFile(bytes) : bytes));
}

// Ends the process unless destroyed within the time-out: a hung run fails the test instead of
// stopping the suite.
class Watchdog
{
public:
    explicit Watchdog(std::string what) : m_what(std::move(what)), m_thread([this] { Watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    void Watch()
    {
        std::unique_lock lock(m_mutex);
        if (!m_wake.wait_for(lock, kWatchdog, [this] { return m_done; }))
        {
            std::fprintf(stderr, "%s: the run did not end in %lld s\n", m_what.c_str(),
                         static_cast<long long>(kWatchdog.count()));
            std::_Exit(EXIT_FAILURE);
        }
    }

    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

constexpr u32 MOVING = ROOM_FADING_IN | ROOM_LOOK_PAN | ROOM_TRANSIT | ROOM_FOCUS_MOVE |
                       ROOM_FADING_OUT | ROOM_RACK_TURNING | ROOM_SLIDING;

bool AtRest(ScriptedApp& app)
{
    MenuRoomScreen* room = Room(app);
    return room != nullptr && app.IsRoomEntered() && (room->GetState() & MOVING) == 0;
}

bool ViewerOpen(ScriptedApp& app)
{
    MenuRoomScreen* room = Room(app);
    return room != nullptr && room->GetViewer().GetState() == GameBoxViewer::STATE_OPEN;
}

// Back at the television with the cartridge taken.
bool AtTelevision(ScriptedApp& app)
{
    MenuRoomScreen* room = Room(app);
    return AtRest(app) && room->IsCartridgeChosen() && room->GetFocus() == ROOM_ITEM_TV &&
           (room->GetState() & ROOM_VIEWER_OPEN) == 0;
}

bool Playing(ScriptedApp& app)
{
    return app.GetState() == FRONTEND_PLAYING;
}

bool ManualShown(ScriptedApp& app)
{
    MenuRoomScreen* room = Room(app);
    return room != nullptr && (room->GetState() & ROOM_MANUAL_SHOWN) != 0;
}

// One key press of the visit, made once `ready` holds (at least `settle` passes after the
// previous press) or once `patience` passes have gone by without it; left out when `only` is
// given and does not hold then. With `check`, the left-out item is checked just before.
struct Step
{
    SDL_Scancode key;
    bool (*ready)(ScriptedApp&);
    int settle;
    int patience;
    bool (*only)(ScriptedApp&) = nullptr;
    bool check = false;
};

// Notebook, radio (a knob turned), corkboard (a patch enlarged), rack, the box of shelf 0's top
// cartridge with its manual, the cartridge taken and played for three seconds, back to the room.
const Step kVisit[] = {
    {SDL_SCANCODE_LEFT, AtRest, 5, 2500}, // the room entered; focus to the notebook
    {SDL_SCANCODE_RETURN, AtRest, 5, 300},
    {SDL_SCANCODE_ESCAPE, AtRest, 30, 300},
    {SDL_SCANCODE_RIGHT, AtRest, 5, 300}, // rack, console, television, radio
    {SDL_SCANCODE_RIGHT, AtRest, 5, 300},
    {SDL_SCANCODE_RIGHT, AtRest, 5, 300},
    {SDL_SCANCODE_RIGHT, AtRest, 5, 300},
    {SDL_SCANCODE_RETURN, AtRest, 5, 300},
    {SDL_SCANCODE_DOWN, AtRest, 5, 300},
    {SDL_SCANCODE_RIGHT, AtRest, 5, 300},
    {SDL_SCANCODE_ESCAPE, AtRest, 30, 300},
    {SDL_SCANCODE_RIGHT, AtRest, 5, 300}, // corkboard
    {SDL_SCANCODE_RETURN, AtRest, 5, 300},
    {SDL_SCANCODE_RIGHT, AtRest, 5, 300},
    {SDL_SCANCODE_ESCAPE, AtRest, 30, 300, nullptr, true},
    {SDL_SCANCODE_LEFT, AtRest, 5, 300}, // back to the rack
    {SDL_SCANCODE_LEFT, AtRest, 5, 300},
    {SDL_SCANCODE_LEFT, AtRest, 5, 300},
    {SDL_SCANCODE_LEFT, AtRest, 5, 300},
    {SDL_SCANCODE_RETURN, AtRest, 5, 300},
    {SDL_SCANCODE_DOWN, AtRest, 5, 300},
    {SDL_SCANCODE_RETURN, AtRest, 5, 300},                   // open the box
    {SDL_SCANCODE_RIGHT, ViewerOpen, 5, 300, nullptr, true}, // the cover
    {SDL_SCANCODE_RETURN, ViewerOpen, 5, 300},               // its manual
    {SDL_SCANCODE_DOWN, ManualShown, 60, 60, ManualShown},
    {SDL_SCANCODE_ESCAPE, nullptr, 30, 0, ManualShown},
    {SDL_SCANCODE_LEFT, ViewerOpen, 5, 300},     // the cartridge
    {SDL_SCANCODE_RETURN, ViewerOpen, 5, 300},   // taken, to the television
    {SDL_SCANCODE_RETURN, AtTelevision, 5, 300}, // play
    {SDL_SCANCODE_ESCAPE, Playing, 180, 300, nullptr, true},
    {SDL_SCANCODE_Y, nullptr, 5, 0},
};

// Saved progress: every mode unlocked, the script's cartridge with patch 1 and its commercial.
std::vector<u8> SavedProgress()
{
    ProgressRecord record;
    ResetProgressRecord(record);
    for (i32 mode = 0; mode < GAMEPLAY_MODE_COUNT; ++mode)
        record.modeUnlocked[mode] = 1;
    record.cartridges[4].patch[0] = 1;
    record.cartridges[4].commercial[0] = 1;
    const u8* bytes = reinterpret_cast<const u8*>(&record);
    return std::vector<u8>(bytes, bytes + sizeof record);
}

// Where the program was when a step's key went down, for the failure messages.
std::string TraceLine(ScriptedApp& app, size_t step, bool gaveUp)
{
    std::string line = "step " + std::to_string(step) + " pass " + std::to_string(app.passes) +
                       (gaveUp ? " (gave up)" : "") + " state " + std::to_string(app.GetState());
    if (MenuRoomScreen* room = Room(app))
        line += " room " + std::to_string(room->GetState()) + " focus " +
                std::to_string(room->GetFocus()) + " viewer " +
                std::to_string(room->GetViewer().GetState());
    return line + "\n";
}

class DamagedData : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        fetest::CopySampleData(m_dir.path(), 160, 120);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(fetest::WriteBytes(m_dir / (PROGRESS_FILE + 1), SavedProgress()));
        const auto& [target, damage] = GetParam();
        const std::filesystem::path file = m_dir / target.file;
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
        Harm(file, target.member, damage);
        m_cwd = std::make_unique<qxtest::ScopedCurrentDir>(m_dir.path());
    }

    void TearDown() override
    {
        PDXWSetApplicationMaker(nullptr);
        fetest::g_fastForward = false;
        m_cwd.reset();
    }

    qxtest::TempDir m_dir;
    std::unique_ptr<qxtest::ScopedCurrentDir> m_cwd;
};

TEST_P(DamagedData, TheGameGoesOnWithoutTheFile)
{
    size_t step = 0;
    int since = 0;
    bool clipSkipped = false;
    bool roomEntered = false;
    bool played = false;
    int quitPass = 0;
    std::string trace;
    bool checked = false;
    int lastPass = 0;
    const auto& [target, damage] = GetParam();
    SDL_Scancode held = SDL_SCANCODE_UNKNOWN;

    const std::function<bool(ScriptedApp&)> script = [&](ScriptedApp& app)
    {
        if (app.passes == 1)
            dynamic_cast<PDXWEngineCore*>(g_engineCore)
                ->SetClock(fetest::TestClock, fetest::TestSleep);
        roomEntered |= app.IsRoomEntered();
        lastPass = app.passes;
        played |= Playing(app);
        if (app.passes == kGiveUpPass)
            fetest::CloseWindow();
        if (held != SDL_SCANCODE_UNKNOWN)
        {
            Key(held, false);
            held = SDL_SCANCODE_UNKNOWN;
            return true;
        }
        // The load prompt at room entry and the save prompt before the quit question.
        if (app.GetProgressStore() && app.GetProgressStore()->IsPromptOpen())
        {
            Key(SDL_SCANCODE_Y, true);
            held = SDL_SCANCODE_Y;
            return true;
        }
        if (fetest::ShowsIntroClip(app) && !clipSkipped)
        {
            Key(SDL_SCANCODE_ESCAPE, true);
            held = SDL_SCANCODE_ESCAPE;
            clipSkipped = true;
            return true;
        }
        ++since;
        if (step < std::size(kVisit))
        {
            const Step& s = kVisit[step];
            const bool ready = s.ready && s.ready(app);
            if (since >= s.settle && (ready || since >= s.settle + s.patience))
            {
                trace += TraceLine(app, step, s.ready && !ready);
                if (s.check)
                    checked |= !target.check || target.check(app);
                if (!s.only || s.only(app))
                {
                    Key(s.key, true);
                    held = s.key;
                }
                since = 0;
                ++step;
            }
            return true;
        }
        // Out of the game if still in it, then Q and Y until the program ends (a save prompt
        // may come first).
        if (since % 20 == 0)
        {
            const SDL_Scancode key = Playing(app)          ? SDL_SCANCODE_ESCAPE
                                     : quitPass++ % 4 == 0 ? SDL_SCANCODE_Q
                                                           : SDL_SCANCODE_Y;
            Key(key, true);
            held = key;
        }
        return true;
    };

    Watchdog watchdog(::testing::UnitTest::GetInstance()->current_test_info()->name());
    EXPECT_EQ(fetest::RunScripted(script), S_OK);
    EXPECT_LT(lastPass, kGiveUpPass) << "ended by the quit question\n" << trace;
    EXPECT_TRUE(roomEntered) << trace;
    if (target.checkEveryDamage || damage == Damage::MISSING)
    {
        EXPECT_TRUE(checked) << trace;
    }
    const bool gone = damage == Damage::MISSING || damage == Damage::EMPTY;
    if (target.play == Play::YES || target.play == Play::NO ||
        (target.play == Play::NOT_WITHOUT && gone))
    {
        EXPECT_EQ(played, target.play == Play::YES) << trace;
    }
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const Target& target : kTargets)
        for (Damage damage : {Damage::MISSING, Damage::TRUNCATED, Damage::NOISE, Damage::EMPTY})
            if (target.damages & (1u << static_cast<int>(damage)))
                cases.emplace_back(target, damage);
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    static const char* const kDamages[] = {"Missing", "Truncated", "Noise", "Empty"};
    const Target& target = std::get<0>(info.param);
    std::string name = target.file;
    if (target.member)
        name = name + "_" + target.member;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name + "_" + kDamages[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EachFile, DamagedData, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
