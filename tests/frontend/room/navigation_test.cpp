// Every item of the room answers every action: from the overview and from the item's
// close-up, what each of Fire, Back, Left, Right, Up and Down changes.
#include "frontend/room/room_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using roomtest::RoomTest;

// The situations a row can start from. Reach turns each value into real key presses, so a new
// value needs a case in its switch, and a row may pair a value only with an item that can get
// there. CLOSE_UP_MUSIC, for instance, makes sense for item 5 alone.
enum Context
{
    // The focus rests on the row's item, with no cartridge taken and the camera back from any
    // close-up.
    OVERVIEW,
    OVERVIEW_CHOSEN, // a cartridge was taken first
    CLOSE_UP,
    CLOSE_UP_CHOSEN,
    CLOSE_UP_FADING, // the close-up an item reaches while the room fades out
    CLOSE_UP_MUSIC,  // at the radio with its music knob selected
    CLOSE_UP_TUNER   // at the radio with its tuner selected
};

// One expectation: a starting point, one press, and what must hold right after it. Rows are filled
// by position, so the order of the fields matters. The samples are compared as an exact list and
// cover the row's own press, not the sounds made on the way there. The calls are searched for one
// by one, so an empty list claims nothing about calls. The check defaults to an empty function,
// which lets most rows leave it out.
struct Row
{
    const char* name;
    Context context;
    i32 item;
    u32 action;
    i32 focusAfter;
    u32 set;   // state bits set afterwards
    u32 clear; // state bits clear afterwards
    std::vector<i32> samples;
    std::vector<std::string> calls;
    bool unchanged; // the state word stays as it was (apart from motion that was under way)
    std::function<void(MenuRoomScreen&)> check = nullptr;
};

// Builds the table in two parts: hand-written rows where the result depends on the item, then
// loops for results that are the same over several items or actions. A press that changes
// behaviour may have to move from a loop to a row of its own, or the two would contradict each
// other.
std::vector<Row> Rows()
{
    // The bits tell three kinds of entry apart on the frame of the press. The rack sets
    // ROOM_TRANSIT with ROOM_CLOSE_UP still clear, the notebook sets both together with
    // ROOM_FOCUS_MOVE, and the radio sets ROOM_FOCUS_MOVE with the other two clear. A refused
    // entry gives samples 13 and 9 and leaves the state as it was.
    std::vector<Row> rows = {
        // Fire in the overview enters the focused item.
        {"credits: camera in, fade out",
         OVERVIEW,
         0,
         INPUT_FIRE,
         0,
         ROOM_TRANSIT | ROOM_FADING_OUT,
         ROOM_CLOSE_UP,
         {9},
         {},
         false},
        {"notebook: focus move",
         OVERVIEW,
         1,
         INPUT_FIRE,
         1,
         ROOM_FOCUS_MOVE | ROOM_CLOSE_UP | ROOM_TRANSIT,
         0,
         {9},
         {},
         false},
        {"rack: camera in",
         OVERVIEW,
         2,
         INPUT_FIRE,
         2,
         ROOM_TRANSIT,
         ROOM_CLOSE_UP,
         {9},
         {},
         false},
        {"console without a cartridge: refused",
         OVERVIEW,
         3,
         INPUT_FIRE,
         3,
         0,
         ROOM_TRANSIT | ROOM_FADING_OUT,
         {13, 9},
         {},
         true},
        {"television without a cartridge: refused",
         OVERVIEW,
         4,
         INPUT_FIRE,
         4,
         0,
         ROOM_TRANSIT | ROOM_FOCUS_MOVE,
         {13, 9},
         {},
         true},
        {"radio: focus move",
         OVERVIEW,
         5,
         INPUT_FIRE,
         5,
         ROOM_FOCUS_MOVE,
         ROOM_CLOSE_UP | ROOM_TRANSIT,
         {9},
         {},
         false},
        {"corkboard: focus move",
         OVERVIEW,
         6,
         INPUT_FIRE,
         6,
         ROOM_FOCUS_MOVE | ROOM_CLOSE_UP | ROOM_TRANSIT,
         0,
         {9},
         {},
         false},
        {"console with a cartridge: camera in, fade out",
         OVERVIEW_CHOSEN,
         3,
         INPUT_FIRE,
         3,
         ROOM_TRANSIT | ROOM_FADING_OUT,
         0,
         {9},
         {},
         false},
        {"television with a cartridge: focus move",
         OVERVIEW_CHOSEN,
         4,
         INPUT_FIRE,
         4,
         ROOM_FOCUS_MOVE | ROOM_CLOSE_UP | ROOM_TRANSIT,
         ROOM_FADING_OUT,
         {9},
         {},
         false},

        {"notebook close-up: Back leaves",
         CLOSE_UP,
         1,
         INPUT_BACK,
         1,
         ROOM_TRANSIT,
         ROOM_CLOSE_UP,
         {4},
         {},
         false},

        {"rack close-up: Fire with nothing picked",
         CLOSE_UP,
         2,
         INPUT_FIRE,
         2,
         0,
         ROOM_VIEWER_OPEN,
         {},
         {},
         true},
        {"rack close-up: Right turns",
         CLOSE_UP,
         2,
         INPUT_RIGHT,
         2,
         ROOM_RACK_TURNING,
         0,
         {14},
         {},
         false},
        {"rack close-up: Left turns",
         CLOSE_UP,
         2,
         INPUT_LEFT,
         2,
         ROOM_RACK_TURNING,
         0,
         {14},
         {},
         false},
        {"rack close-up: Down picks",
         CLOSE_UP,
         2,
         INPUT_DOWN,
         2,
         ROOM_PICKED | ROOM_SLIDING,
         0,
         {4},
         {},
         false},
        {"rack close-up: Up picks",
         CLOSE_UP,
         2,
         INPUT_UP,
         2,
         ROOM_PICKED | ROOM_SLIDING,
         0,
         {4},
         {},
         false},
        {"rack close-up: Back puts back and leaves",
         CLOSE_UP,
         2,
         INPUT_BACK,
         2,
         ROOM_TRANSIT,
         ROOM_CLOSE_UP | ROOM_PICKED,
         {4, 4},
         {},
         false},

        {"television close-up: Fire starts the game",
         CLOSE_UP_CHOSEN,
         4,
         INPUT_FIRE,
         4,
         ROOM_FADING_OUT | ROOM_TRANSIT | ROOM_CLOSE_UP,
         0,
         {9},
         {},
         false},
        {"television close-up: Left with one mode",
         CLOSE_UP_CHOSEN,
         4,
         INPUT_LEFT,
         4,
         0,
         0,
         {},
         {},
         true},
        {"television close-up: Right with one mode",
         CLOSE_UP_CHOSEN,
         4,
         INPUT_RIGHT,
         4,
         0,
         0,
         {},
         {},
         true},
        {"television close-up: Back leaves",
         CLOSE_UP_CHOSEN,
         4,
         INPUT_BACK,
         4,
         ROOM_TRANSIT,
         ROOM_CLOSE_UP,
         {4},
         {},
         false},

        {"radio close-up: Fire powers",
         CLOSE_UP,
         5,
         INPUT_FIRE,
         5,
         0,
         0,
         {},
         {"open net "},
         true,
         [](MenuRoomScreen& r) { EXPECT_TRUE(r.GetRadio().IsOn()); }},
        {"radio close-up: Down selects the game knob",
         CLOSE_UP,
         5,
         INPUT_DOWN,
         5,
         0,
         0,
         {4},
         {},
         true,
         [](MenuRoomScreen& r) { EXPECT_EQ(r.GetRadio().SelectedKnob(), Radio::KNOB_GAME); }},
        {"radio close-up: Up selects the tuner",
         CLOSE_UP,
         5,
         INPUT_UP,
         5,
         0,
         0,
         {4},
         {},
         true,
         [](MenuRoomScreen& r) { EXPECT_EQ(r.GetRadio().SelectedKnob(), Radio::KNOB_TUNER); }},
        {"radio close-up: Right turns the music knob up",
         CLOSE_UP_MUSIC,
         5,
         INPUT_RIGHT,
         5,
         0,
         0,
         {},
         {},
         true,
         [](MenuRoomScreen& r) { EXPECT_EQ(r.GetRadio().Volume(Radio::KNOB_MUSIC), 71); }},
        {"radio close-up: Right tunes up from the tuner",
         CLOSE_UP_TUNER,
         5,
         INPUT_RIGHT,
         5,
         0,
         0,
         {15},
         {"open net "},
         true,
         [](MenuRoomScreen& r) { EXPECT_EQ(r.GetRadio().Station(), 2); }},
        {"radio close-up: Left turns the music knob down",
         CLOSE_UP_MUSIC,
         5,
         INPUT_LEFT,
         5,
         0,
         0,
         {},
         {},
         true,
         [](MenuRoomScreen& r) { EXPECT_EQ(r.GetRadio().Volume(Radio::KNOB_MUSIC), 69); }},
        {"radio close-up: Left tunes down from the tuner",
         CLOSE_UP_TUNER,
         5,
         INPUT_LEFT,
         5,
         0,
         0,
         {15},
         {"open net "},
         true,
         [](MenuRoomScreen& r) { EXPECT_EQ(r.GetRadio().Station(), 7); }},
        {"radio close-up: Back leaves",
         CLOSE_UP_TUNER,
         5,
         INPUT_BACK,
         5,
         ROOM_TRANSIT,
         ROOM_CLOSE_UP,
         {4},
         {},
         false,
         [](MenuRoomScreen& r) { EXPECT_EQ(r.GetRadio().SelectedKnob(), Radio::KNOB_NONE); }},

        {"corkboard close-up: Right, the lowest earned patch",
         CLOSE_UP,
         6,
         INPUT_RIGHT,
         6,
         0,
         0,
         {},
         {"load /qx/patches/7.rtt"},
         true},
        {"corkboard close-up: Left, the highest earned patch",
         CLOSE_UP,
         6,
         INPUT_LEFT,
         6,
         0,
         0,
         {},
         {"load /qx/patches/20.rtt"},
         true},
        {"corkboard close-up: Back leaves",
         CLOSE_UP,
         6,
         INPUT_BACK,
         6,
         ROOM_TRANSIT,
         ROOM_CLOSE_UP,
         {4},
         {},
         false},
    };
    // Actions that do nothing where they are pressed.
    const u32 idle[] = {INPUT_BACK, INPUT_UP, INPUT_DOWN};
    // Adds five rows per item: Right, Left and the three idle actions. Fire is absent because its
    // result differs by item and stands in the rows above.
    for (i32 item = 0; item < ROOM_ITEM_COUNT; ++item)
    {
        // The modulus wraps the focus past the last item: from 2 it goes to 3, and from 6 to 7 % 7
        // = 0.
        rows.push_back({"overview: Right steps the focus",
                        OVERVIEW,
                        item,
                        INPUT_RIGHT,
                        (item + 1) % 7,
                        ROOM_LOOK_PAN,
                        ROOM_CLOSE_UP,
                        {1},
                        {},
                        false});
        // Adding 6 is one step back modulo 7 without a negative operand: item 3 gives 9 % 7 = 2,
        // and item 0 gives 6. Both literals depend on there being seven items.
        rows.push_back({"overview: Left steps the focus",
                        OVERVIEW,
                        item,
                        INPUT_LEFT,
                        (item + 6) % 7,
                        ROOM_LOOK_PAN,
                        ROOM_CLOSE_UP,
                        {1},
                        {},
                        false});
        // With both masks 0 the set and clear checks pass whatever happens, so it is the final
        // true, the comparison of the whole state word, that proves nothing changed.
        for (u32 action : idle)
            rows.push_back({"overview: nothing", OVERVIEW, item, action, item, 0, 0, {}, {}, true});
    }
    // The notebook and the corkboard, whose close-ups leave these presses unanswered. Back is not
    // in the list because it leaves the close-up and has rows above. Item 1 adds five rows, and
    // item 6 adds three after the skip.
    for (i32 item : {1, 6})
    {
        for (u32 action : {INPUT_UP, INPUT_DOWN, INPUT_LEFT, INPUT_RIGHT, INPUT_FIRE})
        {
            // The corkboard's Left and Right step its patches (above).
            if (item == 6 && (action == INPUT_LEFT || action == INPUT_RIGHT))
                continue;
            rows.push_back({"close-up: nothing", CLOSE_UP, item, action, item, 0, 0, {}, {}, true});
        }
    }
    // The television's Fire, Left, Right and Back are covered by rows above, so Up and Down
    // remain. The context is the chosen one because without a cartridge the television refuses to
    // be entered.
    for (u32 action : {INPUT_UP, INPUT_DOWN})
        rows.push_back(
            {"television close-up: nothing", CLOSE_UP_CHOSEN, 4, action, 4, 0, 0, {}, {}, true});
    // The credits and the console are close only while the room fades out; nothing answers
    // then, and the fade goes on.
    for (i32 item : {0, 3})
        for (u32 action : {INPUT_FIRE, INPUT_BACK, INPUT_LEFT, INPUT_RIGHT, INPUT_UP, INPUT_DOWN})
            rows.push_back({"close-up while fading out: nothing",
                            CLOSE_UP_FADING,
                            item,
                            action,
                            item,
                            ROOM_FADING_OUT | ROOM_CLOSE_UP,
                            0,
                            {},
                            {},
                            true});
    return rows;
}

// Adds to the fixture the one step the table needs: bringing a newly initialised room to a row's
// starting point through the same presses a player would use.
class Navigation : public RoomTest
{
protected:
    // Expects a room on which Init has run. The assertion at the end returns from this function
    // alone, so the caller has to ask HasFatalFailure before going on.
    void Reach(const Row& row)
    {
        // Two patches to step between on the corkboard.
        host.record.cartridges[3].patch[0] = 7;
        // With 7 and 20 as the two patches, the corkboard rows can tell the directions apart:
        // Right has to load 7 and Left 20.
        host.record.cartridges[40].patch[2] = 20;
        // The record was changed after Init, so the corkboard has to be brought up to date before
        // any press steps through it.
        room->RefreshCorkboard();
        // The fading close-up needs a cartridge for the console, which refuses Fire without one.
        // The credits reach the same context with none taken.
        const bool chosen = row.context == OVERVIEW_CHOSEN || row.context == CLOSE_UP_CHOSEN ||
                            (row.context == CLOSE_UP_FADING && row.item == ROOM_ITEM_CONSOLE);
        if (chosen)
        {
            // Ends at the television's close-up with the cartridge chosen, which is why a row that
            // wants just that place can return at once.
            TakeCartridge();
            if (row.context == CLOSE_UP_CHOSEN && row.item == ROOM_ITEM_TV)
                return;
            // Other rows start elsewhere, so the room first leaves the television and comes to
            // rest before the focus is moved.
            Press(INPUT_BACK);
            Settle();
        }
        switch (row.context)
        {
        case OVERVIEW:
        case OVERVIEW_CHOSEN:
            Overview(row.item);
            break;
        case CLOSE_UP:
        case CLOSE_UP_CHOSEN:
            CloseUp(row.item);
            break;
        // From no knob, the first Down selects the game knob and the second the music knob, so two
        // presses are needed.
        case CLOSE_UP_MUSIC:
            CloseUp(row.item);
            Press(INPUT_DOWN);
            Press(INPUT_DOWN);
            break;
        // Up from no knob goes straight to the tuner, so one press is enough.
        case CLOSE_UP_TUNER:
            CloseUp(row.item);
            Press(INPUT_UP);
            break;
        // Fire starts the camera and the fade together, and the wanted moment lies between the
        // camera's arrival and the end of the fade. The loop therefore stops on the first frame
        // with ROOM_CLOSE_UP set. The limit of 30 updates keeps a room that does not arrive from
        // hanging the test.
        case CLOSE_UP_FADING:
            Overview(row.item);
            Press(INPUT_FIRE);
            for (u32 i = 0; i < 30 && (room->GetState() & ROOM_CLOSE_UP) == 0; ++i)
                room->Update();
            // Both bits must be set: arriving after the fade had ended would make the rows test a
            // different state.
            ASSERT_EQ(room->GetState() & (ROOM_CLOSE_UP | ROOM_FADING_OUT),
                      ROOM_CLOSE_UP | ROOM_FADING_OUT);
            break;
        }
    }
};

// Runs the table, with a new room for each row but the same fake host and engine throughout.
// Whatever a row changes in those two has to be reset or overwritten before the next one.
TEST_F(Navigation, EveryItemAnswersEveryAction)
{
    const std::vector<Row> rows = Rows();
    for (const Row& row : rows)
    {
        // Many generated rows share a name, such as "overview: nothing", so the item and action
        // are needed to find the one that failed.
        SCOPED_TRACE(std::string(row.name) + ", item " + std::to_string(row.item) + ", action " +
                     std::to_string(row.action));
        // The new room is constructed before the assignment destroys the old one, so for a moment
        // two rooms exist on the same host.
        room = std::make_unique<MenuRoomScreen>(&host);
        room->SetInput(&input);
        // Clears the patches that Reach wrote for the row before, ahead of Init, so that each row
        // starts from an empty record.
        host.record = {};
        room->Init(0);
        Reach(row);
        // A row whose starting point was not reached would report misleading differences, so the
        // whole test ends here and later rows do not run.
        if (HasFatalFailure())
            return;
        // Taken after Reach and directly before the press, so the comparison below covers this one
        // action.
        const u32 before = room->GetState();
        Press(row.action);
        const u32 after = room->GetState();
        EXPECT_EQ(room->GetFocus(), row.focusAfter);
        // Comparing with the mask itself demands that all its bits are set; a test for non-zero
        // would accept any one of them.
        EXPECT_EQ(after & row.set, row.set);
        EXPECT_EQ(after & row.clear, 0u);
        EXPECT_EQ(engine.calls.Samples(), row.samples);
        for (const std::string& call : row.calls)
            EXPECT_TRUE(engine.calls.Has(call)) << call;
        if (row.check)
            row.check(*room);
        if (row.unchanged)
        {
            // Motion left over from reaching the place may end during the press, so its bits are
            // masked out on both sides. Rows that expect a change skip this and rely on their set
            // and clear masks.
            EXPECT_EQ(after & ~roomtest::ROOM_MOVING, before & ~roomtest::ROOM_MOVING);
        }
    }
}

// Crosses the seam in both directions, from the first item to the last and back. Settle lets the
// pan of the first step finish before the second press.
TEST_F(Navigation, FocusWrapsAroundTheSevenItems)
{
    Overview(ROOM_ITEM_CREDITS);
    Press(INPUT_LEFT);
    EXPECT_EQ(room->GetFocus(), ROOM_ITEM_CORKBOARD);
    Settle();
    Press(INPUT_RIGHT);
    EXPECT_EQ(room->GetFocus(), ROOM_ITEM_CREDITS);
}

// Sends two actions in one press, as bits of one mask. Right would show as a moved focus and Fire
// as ROOM_TRANSIT. The empty sample list also rules out the refusal sound, so a blocked press is
// silent.
TEST_F(Navigation, BlockedInputIsIgnored)
{
    Overview(ROOM_ITEM_RACK);
    host.blocked = true;
    Press(INPUT_RIGHT | INPUT_FIRE);
    EXPECT_EQ(room->GetFocus(), ROOM_ITEM_RACK);
    EXPECT_EQ(room->GetState() & ROOM_TRANSIT, 0u);
    EXPECT_TRUE(engine.calls.Samples().empty());
}

// Uses the room as the fixture leaves it, still fading in. The assertion guards that premise,
// since otherwise the test could pass for another reason.
TEST_F(Navigation, NoFireBeforeTheFadeInEnds)
{
    ASSERT_NE(room->GetState() & ROOM_FADING_IN, 0u);
    Press(INPUT_FIRE);
    EXPECT_EQ(room->GetState() & ROOM_TRANSIT, 0u);
}

TEST_F(Navigation, PicksWrapOnTheFacingShelf)
{
    CloseUp(ROOM_ITEM_RACK);
    // Five turns to the right face shelf 5, which holds seven cartridges.
    for (int i = 0; i < 5; ++i)
    {
        // Each turn has to finish before the next press, because a turn under way refuses another
        // one and the count would fall short of five.
        Press(INPUT_RIGHT);
        Settle();
    }
    ASSERT_EQ(room->GetFacingShelf(), 5);
    // Each step starts from the pick the one before left, so their order matters. The previous
    // slot is the pick just given up, with -1 for none: Up from slot 0 wraps to 6 and reports 0 as
    // previous, then Down from 6 wraps to 0 and reports 6.
    struct
    {
        u32 action;
        i32 slot;
        i32 previous;
    } const steps[] = {
        {INPUT_UP, 0, -1}, // the first press picks the top slot whichever way
        {INPUT_UP, 6, 0},
        {INPUT_DOWN, 0, 6},
        {INPUT_DOWN, 1, 0},
    };
    for (const auto& step : steps)
    {
        Press(step.action);
        EXPECT_EQ(room->GetPickedSlot(), step.slot);
        EXPECT_EQ(room->GetPreviousPickedSlot(), step.previous);
        Settle();
    }
    EXPECT_EQ(room->GetSelectedCartridge(), 57);
}

// Turning has to clear both the slot and ROOM_PICKED; a leftover pick would let Fire open a box
// for a cartridge that no longer faces the camera.
TEST_F(Navigation, TurningTheRackDropsThePick)
{
    CloseUp(ROOM_ITEM_RACK);
    Press(INPUT_DOWN);
    Settle();
    Press(INPUT_RIGHT);
    EXPECT_EQ(room->GetPickedSlot(), -1);
    EXPECT_EQ(room->GetState() & ROOM_PICKED, 0u);
    Settle();
    Press(INPUT_FIRE);
    EXPECT_EQ(room->GetState() & ROOM_VIEWER_OPEN, 0u) << "Fire opens nothing";
    EXPECT_FALSE(engine.calls.Has("package 12"));
    // A turn already under way refuses the next one.
    Press(INPUT_RIGHT);
    // The first turn of the test left the rack at step 1 and the press above starts the second.
    // This one comes with no Settle between, so it is refused and the step ends at 2, not 3.
    Press(INPUT_RIGHT);
    EXPECT_EQ(room->GetRackStep(), 2);
}

TEST_F(Navigation, TheBoxOpensOnThePickedCartridgeWithoutADrawnFrame)
{
    // Nothing is drawn in this test: the pick alone names the cartridge.
    CloseUp(ROOM_ITEM_RACK);
    // The three presses follow each other without settling, so picks must count even while a
    // cartridge still slides: slots 0, 1, then 2.
    Press(INPUT_DOWN);
    Press(INPUT_DOWN);
    Press(INPUT_DOWN);
    Settle();
    ASSERT_EQ(room->GetPickedSlot(), 2);
    Press(INPUT_FIRE);
    EXPECT_EQ(room->GetSelectedCartridge(), 6);
    EXPECT_TRUE(engine.calls.Has("package 6"));
    EXPECT_EQ(engine.calls.Samples(), std::vector<i32>{5});
    EXPECT_NE(room->GetState() & ROOM_VIEWER_OPEN, 0u);
    // Front face 5 of the unturned rack stands at 3 pi / 2: the cartridge is pulled out to
    // 160 from the axis, third from the top.
    const f32* at = room->GetPickedPosition();
    // At 3 pi / 2 the cosine is 0 and the sine -1, so the whole pull of 160 goes into y: 100 - 160
    // = -60, while x stays at -700. Slots are 31 apart downwards, so slot 2 lies at 320 - 62 =
    // 258.
    EXPECT_NEAR(at[0], -700.0f, 1e-3f);
    EXPECT_NEAR(at[1], 100.0f - 160.0f, 1e-3f);
    EXPECT_NEAR(at[2], 320.0f - 2 * 31.0f, 1e-3f);
}

// The pick itself is valid here, so the pending package is the one reason for refusal. Sample 13
// also opens the refused rows of the table, but here it sounds without the 9 that follows there.
TEST_F(Navigation, TheBoxStaysShutWhileAPackageIsPending)
{
    CloseUp(ROOM_ITEM_RACK);
    Press(INPUT_DOWN);
    Settle();
    host.pending = true;
    Press(INPUT_FIRE);
    EXPECT_EQ(room->GetState() & ROOM_VIEWER_OPEN, 0u);
    EXPECT_EQ(engine.calls.Samples(), std::vector<i32>{13});
}

// Follows a cartridge from the rack to the start of the game: cartridge 4 is selected when taken,
// and the same number must come back in the start call once the fade is over.
TEST_F(Navigation, TheConsolePlaysTheChosenCartridgeAtTheEndOfTheFade)
{
    TakeCartridge();
    EXPECT_TRUE(engine.calls.Has("select 4"));
    Press(INPUT_BACK);
    Settle();
    Overview(ROOM_ITEM_CONSOLE);
    Press(INPUT_FIRE);
    // Update returns 3 for as long as the room goes on, so 3 is the starting value and any other
    // result ends the loop. The limit of 100 frames stops a fade that does not finish.
    i32 next = 3;
    u32 frames = 0;
    // Drops what the way here and the Fire press logged, so that the sample list below holds just
    // what the fade and its end produce.
    engine.calls.log.clear();
    while (next == 3 && frames < 100)
    {
        next = room->Update();
        ++frames;
    }
    EXPECT_EQ(next, 4);
    // From level 255 less the fade-in of the frame that pressed Fire, 10 a frame.
    EXPECT_LE(frames, 25u);
    EXPECT_TRUE(engine.calls.Has("start 4"));
    EXPECT_TRUE(engine.calls.Has("play stream"));
    EXPECT_EQ(engine.calls.Samples(), std::vector<i32>{8});
    // The close-up bit that was set during the fade must be gone once the room has handed over to
    // the game.
    EXPECT_EQ(room->GetState() & ROOM_CLOSE_UP, 0u);
}
} // namespace
