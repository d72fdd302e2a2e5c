// The browser's state machine, its buttons, axis and cursor, and its exit requests.
#include "browser_fixture.h"

namespace
{
using namespace browsertest;

// Drives the browser one Update at a time with prepared input and checks the state, scroll
// position, cursor and host request that each leaves behind. Opening a page, RequestState and the
// menu flags only ask for a change; the next Update carries it out, so the tests set something,
// update and then look. The input object keeps its values between updates, so a button or stick
// stays active until the test clears it. A close takes several updates and ends with Update
// returning false, which is what RunToClose waits for.
class BrowserStates : public BrowserTest
{
protected:
    // A page of 40 lines in a package, opened in the browser.
    void OpenLongPage(PRTBrowser& browser)
    {
        std::string page = "<a href=b.htm>AAAA</a><br>";
        for (int i = 0; i < 40; ++i)
            page += "W<br>";
        // The package is gone when this function returns, so the page has to be read during the
        // call. The updates that follow need nothing more from it, as the page names no pictures.
        MemoryPackage pack({{"manual.htm", Bytes(page)}});
        ASSERT_TRUE(browser.OpenFromPackage(&pack.package, PString("manual.htm")));
    }
    // Updates until the browser reports that it closed; the results in order.
    std::vector<bool> RunToClose(PRTBrowser& browser, int limit = 10)
    {
        std::vector<bool> results;
        // The limit keeps a browser that never closes from hanging the test; the list then has no
        // false at its end and the comparison fails.
        for (int i = 0; i < limit; ++i)
        {
            results.push_back(browser.Update(&viewport, &input));
            if (!results.back())
                break;
        }
        return results;
    }
};

TEST_F(BrowserStates, TheExitButtonClosesAPageFromAPackageInThreeUpdates)
{
    auto browser = Make(false);
    OpenLongPage(*browser);
    EXPECT_EQ(browser->RequestedState(), PRTBrowser::STATE_BROWSE);
    EXPECT_TRUE(browser->Update(&viewport, &input));
    EXPECT_EQ(browser->State(), PRTBrowser::STATE_BROWSE);
    EXPECT_TRUE(browser->Update(&viewport, &input));
    // The update that enters BROWSE is not counted, so after two updates the counter is 1.
    EXPECT_EQ(browser->FrameCounter(), 1u);

    input.pressed = EXIT;
    EXPECT_TRUE(browser->Update(&viewport, &input));
    EXPECT_EQ(browser->State(), PRTBrowser::STATE_CLOSE);
    // The button is let go after one update: the close that it began runs on without it, through
    // state 0 to IDLE.
    input.pressed = 0;
    EXPECT_TRUE(browser->Update(&viewport, &input));
    EXPECT_EQ(browser->State(), 0u);
    // One run is what an empty page has, so nothing of the 41 lines is left.
    EXPECT_EQ(browser->Page().Runs().size(), 1u) << "closing clears the page";
    EXPECT_FALSE(browser->Update(&viewport, &input));
    EXPECT_EQ(browser->State(), PRTBrowser::STATE_IDLE);
}

TEST_F(BrowserStates, AnIdleBrowserClosesAtTheThirdUpdate)
{
    PRTBrowser browser(0, false);
    // The first update only enters IDLE. The three after it return true, true and false, the same
    // sequence as a close by button.
    EXPECT_TRUE(browser.Update(&viewport, &input));
    EXPECT_EQ(browser.State(), PRTBrowser::STATE_IDLE);
    EXPECT_EQ(RunToClose(browser), (std::vector<bool>{true, true, false}));
    // With the start flag a restart opens the home page instead.
    browser.m_startFlag = 1;
    // Update still returns false at the end of the close; the start flag changes only the state
    // that follows, HOME in place of IDLE.
    EXPECT_EQ(RunToClose(browser), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(browser.State(), PRTBrowser::STATE_HOME);
}

TEST_F(BrowserStates, WithoutSettingsTheBackButtonLeavesTheManual)
{
    PRTBrowser browser(0, false);
    MemoryPackage pack({{"manual.htm", Bytes("<h1>Manual</h1>")}});
    // The result is not checked here, but a page that failed to open would stop the test at the
    // state check below.
    browser.OpenFromPackage(&pack.package, PString("manual.htm"));
    browser.Update(&viewport, &input);
    ASSERT_EQ(browser.State(), PRTBrowser::STATE_BROWSE);
    // No settings were loaded, so this bit works through the fallback exit mask. It stays pressed
    // during the whole close without disturbing it.
    input.pressed = 0x10;
    EXPECT_EQ(RunToClose(browser), (std::vector<bool>{true, true, false}));
}

TEST_F(BrowserStates, TheMenuIsEnteredByItsFlagAndLeftByUrlExitOrItsFlag)
{
    auto browser = Make(false);
    OpenLongPage(*browser);
    browser->Update(&viewport, &input);
    browser->m_menuFlag = 1;
    browser->Update(&viewport, &input);
    EXPECT_EQ(browser->State(), PRTBrowser::STATE_MENU);
    // The update that enters the menu clears the flag; left set, it would ask for the menu again
    // after leaving.
    EXPECT_EQ(browser->m_menuFlag, 0);
    EXPECT_EQ(browser->Cursor().x, 320);
    EXPECT_EQ(browser->Cursor().y, 100);
    for (int i = 0; i < 3; ++i)
        browser->Update(&viewport, &input);
    EXPECT_EQ(browser->State(), PRTBrowser::STATE_MENU);
    // Counting starts anew in the menu, and the update that entered it is not included.
    EXPECT_EQ(browser->FrameCounter(), 3u);

    struct Leave
    {
        u32 pressed;
        u8 flag;
    };
    // Exit leads from the menu back to BROWSE and does not close the browser. The first pass
    // begins still inside the menu, the other two in BROWSE, and setting the menu flag brings each
    // of them to MENU before it leaves.
    for (const Leave& leave : {Leave{URL, 0}, Leave{EXIT, 0}, Leave{0, 1}})
    {
        browser->m_menuFlag = 1;
        // The button of the pass before must be released, or it would act in the update that is
        // meant to enter the menu.
        input.pressed = 0;
        browser->Update(&viewport, &input);
        ASSERT_EQ(browser->State(), PRTBrowser::STATE_MENU);
        input.pressed = leave.pressed;
        browser->m_leaveMenuFlag = leave.flag;
        browser->Update(&viewport, &input);
        EXPECT_EQ(browser->State(), PRTBrowser::STATE_BROWSE) << leave.pressed;
        EXPECT_EQ(browser->m_leaveMenuFlag, 0);
    }
}

TEST_F(BrowserStates, InCursorModeExitRequestsTheHostAndTheHostsRequestWins)
{
    auto browser = Make(true);
    // This address cannot be opened, so BROWSE is requested by hand; the exit button works there
    // without a page.
    ASSERT_TRUE(browser->OpenPage(PString("http://example.com/")) == false);
    browser->RequestState(PRTBrowser::STATE_BROWSE);
    browser->Update(&viewport, &input);
    ASSERT_EQ(browser->State(), PRTBrowser::STATE_BROWSE);
    input.pressed = EXIT;
    browser->Update(&viewport, &input);
    // Where the other mode goes to CLOSE, this one stays open and posts a request for the host to
    // read: the flag and two codes.
    EXPECT_EQ(browser->State(), PRTBrowser::STATE_EXIT_REQUEST);
    EXPECT_EQ(browser->RequestFlag(), 1u);
    EXPECT_EQ(browser->RequestCode(), 8u);
    EXPECT_EQ(browser->RequestCode2(), 4u);
    input.pressed = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(browser->Update(&viewport, &input));
    EXPECT_EQ(browser->State(), PRTBrowser::STATE_EXIT_REQUEST) << "held until the host moves it";
    browser->RequestState(PRTBrowser::STATE_HELD);
    browser->Update(&viewport, &input);
    EXPECT_EQ(browser->State(), PRTBrowser::STATE_HELD);
    browser->RequestState(9);
    browser->Update(&viewport, &input);
    EXPECT_EQ(browser->State(), PRTBrowser::STATE_HELD) << "no state above 8 is taken";
}

TEST_F(BrowserStates, ButtonsAndTheAxisScrollAndBothCanInOneFrame)
{
    auto browser = Make(false);
    OpenLongPage(*browser);
    browser->Update(&viewport, &input);
    browser->Update(&viewport, &input); // laid out: the page is 41 lines high
    PRTBrowserPage& page = browser->Page();
    // The page must be high enough to scroll, since one that fits its view stays at 0 and the
    // steps below would prove nothing.
    ASSERT_GT(page.m_height, 400);

    struct Step
    {
        u32 held;
        f32 axis;
        // The position after the step, carried on from the step before.
        i32 scroll;
    };
    // A step is 30 pixels and the top limit is -50. The axis counts from somewhere between 0.4 and
    // 0.6, and negative is down. Button and axis act one after the other, so UP with -0.8 cancels
    // out at 30, but of the two buttons UP wins: DOWN | UP goes from 30 to 0.
    const Step steps[] = {
        {DOWN, 0.0f, 30}, {DOWN, 0.0f, 60}, {UP, 0.0f, 30},  {0, -0.6f, 60},
        {0, 0.6f, 30},    {0, 0.4f, 30},    {UP, -0.8f, 30}, {DOWN | UP, 0.0f, 0},
        {UP, 0.0f, -30},  {UP, 0.0f, -50},  {UP, 0.9f, -50},
    };
    for (const Step& s : steps)
    {
        input.held = s.held;
        input.y = s.axis;
        browser->Update(&viewport, &input);
        EXPECT_EQ(page.m_scroll, s.scroll) << s.held << " " << s.axis;
    }
    input.held = 0;
    input.y = 0;
    browser->PageDown();
    // PageDown moves by the same 30 pixels, from -50 to -20, and does so at once, without an
    // Update.
    EXPECT_EQ(page.m_scroll, -20);
    EXPECT_TRUE(browser->Dirty());
}

TEST_F(BrowserStates, TheCursorMovesWithTheStickAndStaysOnTheScreen)
{
    auto browser = Make(false);
    OpenLongPage(*browser);
    browser->Update(&viewport, &input);
    input.x = 1.0f;
    input.y = -1.0f; // down the screen
    browser->Update(&viewport, &input);
    // A full stick moves the cursor 4 pixels a frame, here from the centre at (320, 240).
    EXPECT_EQ(browser->Cursor().x, 324);
    EXPECT_EQ(browser->Cursor().y, 244);
    // 200 updates of 4 pixels are 800, more than the screen in either direction, so the cursor
    // must stop at its limits.
    for (int i = 0; i < 200; ++i)
        browser->Update(&viewport, &input);
    EXPECT_EQ(browser->Cursor().x, 634);
    EXPECT_EQ(browser->Cursor().y, 456);
    input.x = -0.99f; // truncated: 3 pixels a frame
    input.y = 0.99f;
    browser->Update(&viewport, &input);
    // 0.99 * 4 = 3.96 is cut to 3 towards zero for both signs: 634 - 3 = 631 and 456 - 3 = 453.
    EXPECT_EQ(browser->Cursor().x, 631);
    EXPECT_EQ(browser->Cursor().y, 453);
    for (int i = 0; i < 300; ++i)
        browser->Update(&viewport, &input);
    EXPECT_EQ(browser->Cursor().x, 0);
    EXPECT_EQ(browser->Cursor().y, 0);
}

TEST_F(BrowserStates, TheCursorTurnsToAHandOverALink)
{
    auto browser = Make(true);
    files.dir.Write("a.htm", "<a href=b.htm>AAAA</a>");
    ASSERT_TRUE(browser->OpenPage(PString(FileUrl("a.htm").c_str())));
    browser->RequestState(PRTBrowser::STATE_BROWSE);
    browser->Update(&viewport, &input);
    browser->Update(&viewport, &input);
    // The link's text: four A at style size 5 (18 pixels: 13 each) on the first line, whose
    // glyph cells reach 13 above the rectangle's top: (30, 17) to (82, 35).
    const PRTPageLink* link = browser->Page().FindLink(35, 25);
    // The point used for the cursor has to lie on the link, or the hand check below would fail for
    // the wrong reason.
    ASSERT_NE(link, nullptr);
    browser->Cursor().x = 35;
    browser->Cursor().y = 25;
    browser->Update(&viewport, &input);
    EXPECT_EQ(browser->Cursor().currentKind, PRTBrowser::CURSOR_HAND);
    // Right of the link's edge at 82, at the same height. The kind changes only with the next
    // Update, not when the position is set.
    browser->Cursor().x = 200;
    browser->Update(&viewport, &input);
    EXPECT_EQ(browser->Cursor().currentKind, PRTBrowser::CURSOR_ARROW);
}

} // namespace
