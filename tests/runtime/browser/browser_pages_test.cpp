// Pages and their pictures: from a cartridge's package, from disk through links, the url rules
// and the textures the pictures take.
#include "browser_fixture.h"
#include "runtime/html/html_fixture.h"

namespace
{
using namespace browsertest;
using htmltest::Shown;

// Opens pages and follows links by position. Results are read from the browser's own state, and
// the count of live textures shows what was released.
class BrowserPages : public BrowserTest
{
protected:
    // Lays the page out (one update in the browse state) and follows the link whose text
    // starts the page's first line.
    void FollowFirstLink(PRTBrowser& browser)
    {
        // The first update takes up the requested state and the second lays the page out, which
        // has to happen before FollowLink can find a link at (35, 25).
        browser.RequestState(PRTBrowser::STATE_BROWSE);
        browser.Update(&viewport, &input);
        browser.Update(&viewport, &input);
        browser.FollowLink(35, 25);
    }
    // The picture of one colour as a file's bytes.
    std::string GifFile(u32 width, u32 height)
    {
        const std::vector<u8> gif = Gif(width, height);
        return std::string(gif.begin(), gif.end());
    }
};

TEST_F(BrowserPages, APageFromAPackageIsReadWithoutTouchingThePackagesBytes)
{
    const std::string text = "<h1>Manual</h1><p><img src=m1.gif>Fire!";
    MemoryPackage pack({{"manual.htm", Bytes(text)}, {"m1.gif", Gif(40, 20)}});
    const std::vector<u8> before = pack.image;
    auto browser = Make(false);
    // Counted after Make, so whatever the browser's settings have loaded is in the baseline and
    // only pictures show as a difference.
    const size_t textures = files.textures.Live();
    // The second pass opens the page over itself: the count stays one above the baseline only if
    // the first picture's texture is released.
    for (int open = 0; open < 2; ++open)
    {
        SCOPED_TRACE(open);
        EXPECT_TRUE(browser->OpenFromPackage(&pack.package, PString("manual.htm")));
        EXPECT_EQ(browser->RequestedState(), PRTBrowser::STATE_BROWSE);
        EXPECT_TRUE(browser->Dirty());
        EXPECT_EQ(Shown(browser->Page()).rfind("Manual\n\n\n", 0), 0u);
        ASSERT_EQ(browser->Page().Images().size(), 1u);
        const PRTPageImage& image = browser->Page().Images()[0];
        EXPECT_EQ(image.loaded, 1);
        EXPECT_EQ(image.drawnWidth, 40);
        EXPECT_EQ(image.drawnHeight, 20);
        EXPECT_EQ(files.textures.Live(), textures + 1) << "the old page's picture went";
        EXPECT_TRUE(browser->CurrentDirectory().IsEmpty());
        EXPECT_TRUE(browser->History().empty());
        EXPECT_EQ(pack.image, before) << "the package's bytes are its own";
        u8* data = nullptr;
        EXPECT_EQ(pack.package.Load("manual.htm", &data), text.size());
    }
    browser.reset();
    // Zero, not the baseline: destroying the browser gives up its own textures along with the
    // page's.
    EXPECT_EQ(files.textures.Live(), 0u);
}

TEST_F(BrowserPages, APageMissingFromThePackageGivesAnEmptyPage)
{
    MemoryPackage pack({{"other.htm", Bytes("text")}, {"manual.htm", {}}});
    struct Case
    {
        PPackage* package;
        const char* path;
        u32 requested;
    };
    PPackage closed;
    const Case cases[] = {
        {&pack.package, "manual.htm", PRTBrowser::STATE_BROWSE}, // empty entry
        {&pack.package, "absent.htm", PRTBrowser::STATE_BROWSE},
        {&pack.package, "", PRTBrowser::STATE_BROWSE},
        {&closed, "manual.htm", PRTBrowser::STATE_START},
        {nullptr, "manual.htm", PRTBrowser::STATE_START},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        auto browser = Make(false);
        // Opening returns true in each case, even without a package. The cases differ in the state
        // asked for: browse for an open package whatever the path, start for a closed or null one.
        EXPECT_TRUE(browser->OpenFromPackage(c.package, PString(c.path)));
        EXPECT_EQ(browser->RequestedState(), c.requested);
        // An empty page still holds one run, and it is not dirty, unlike a page that was read.
        EXPECT_EQ(browser->Page().Runs().size(), 1u);
        EXPECT_FALSE(browser->Dirty());
    }
}

TEST_F(BrowserPages, UrlsResolveAgainstTheCurrentDirectory)
{
    struct Case
    {
        const char* current;
        const char* url;
        // 1 for a file url, 2 for http, 0 for neither.
        u32 kind;
        const char* resolved;
        const char* directory; // "=" for unchanged
    };
    const std::string longName(600, 'n');
    // 610 characters long: the url resolves in full, but the directory is left alone. The string
    // must outlive the table, which keeps its c_str pointer.
    const std::string longUrl = "file://qx/" + longName;
    const Case cases[] = {
        {"file://qx/manual", "b.htm", 1, "file://qx/manual/b.htm", "file://qx/manual"},
        {"file://qx/manual", "//sub/b.htm", 1, "file://qx/manual/sub/b.htm",
         "file://qx/manual/sub"},
        {"file://qx/manual", "file://qx/x.htm", 1, "file://qx/x.htm", "file://qx"},
        {"file://qx/manual", "http://host/d/p.htm", 2, "http://host/d/p.htm", "http://host/d"},
        {"http://host/d", "e.htm", 2, "http://host/d/e.htm", "http://host/d"},
        {"file://qx/manual", "file://a", 1, "file://a", "file://a"},
        // From a package page the directory is empty: "/b.htm" is neither file nor http.
        {"", "b.htm", 0, "/b.htm", "="},
        {"", "FILE://qx/b.htm", 0, "/FILE://qx/b.htm", "="},
        {"file://qx/manual", longUrl.c_str(), 1, longUrl.c_str(), "="},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.current) + " + " + c.url);
        PString resolved;
        // Preset to a mark, so a directory the call leaves unwritten differs from one set to
        // empty.
        PString directory("=");
        EXPECT_EQ(PRTBrowser::ResolveUrl(PString(c.current), PString(c.url), resolved, directory),
                  c.kind);
        EXPECT_STREQ(resolved.CStr(), c.resolved);
        EXPECT_STREQ(directory.CStr(), c.directory);
    }
}

TEST_F(BrowserPages, LinksOpenFilesRelativeToTheirPageAndPushTheOldDirectory)
{
    files.dir.Write("manual/a.htm", "<a href=b.htm>AAAA</a>");
    files.dir.Write("manual/b.htm", "<a href=sub\\c.htm>AAAA</a>");
    files.dir.Write("manual/sub/c.htm", "<a href=game.r2p>AAAA</a>");
    auto browser = Make(true);
    const std::string manual = FileUrl("manual");
    ASSERT_TRUE(browser->OpenPage(PString((manual + "/a.htm").c_str())));
    EXPECT_STREQ(browser->CurrentDirectory().CStr(), manual.c_str());
    EXPECT_TRUE(browser->History().empty()) << "no directory before the first page";
    EXPECT_EQ(browser->PageMode(), 0u);

    // A followed link that opens a page pushes the directory it came from, even if the directory
    // stays the same: a to b records manual, and b to c records it again.
    FollowFirstLink(*browser);
    EXPECT_STREQ(browser->CurrentDirectory().CStr(), manual.c_str());
    ASSERT_EQ(browser->History().size(), 1u);
    EXPECT_STREQ(browser->History()[0].CStr(), manual.c_str());
    EXPECT_EQ(Shown(browser->Page()), "AAAA");

    // Written with a backslash, followed with a slash.
    FollowFirstLink(*browser);
    EXPECT_STREQ(browser->CurrentDirectory().CStr(), (manual + "/sub").c_str());
    EXPECT_EQ(browser->History().size(), 2u);

    // A game link asks the host to start it.
    FollowFirstLink(*browser);
    // The target is the link as written, not resolved against the directory. No page is opened, so
    // the history stays at two.
    EXPECT_STREQ(browser->RequestTarget().CStr(), "game.r2p");
    EXPECT_EQ(browser->RequestedState(), PRTBrowser::STATE_EXIT_REQUEST);
    EXPECT_EQ(browser->RequestCode(), 7u);
    EXPECT_EQ(browser->RequestCode2(), 4u);
    EXPECT_EQ(browser->History().size(), 2u);
}

TEST_F(BrowserPages, AnUpperCaseGameLinkIsOpenedAsAPage)
{
    files.dir.Write("a.htm", "<a href=GAME.R2P>AAAA</a>");
    // The game extension is matched in lower case only, so this file is read as HTML and no
    // request is raised.
    files.dir.Write("GAME.R2P", "<b>opened</b>");
    auto browser = Make(true);
    ASSERT_TRUE(browser->OpenPage(PString(FileUrl("a.htm").c_str())));
    FollowFirstLink(*browser);
    EXPECT_EQ(Shown(browser->Page()), "opened");
    EXPECT_EQ(browser->RequestFlag(), 0u);
}

TEST_F(BrowserPages, AnOpenThatFailsLeavesThePageDirectoryAndHistory)
{
    files.dir.Write("a.htm", "first");
    auto browser = Make(true);
    ASSERT_TRUE(browser->OpenPage(PString(FileUrl("a.htm").c_str())));
    const std::string directory = browser->CurrentDirectory().CStr();
    // The urls are tried in turn on one browser, so each starts from what the previous failure
    // left behind.
    for (const char* url : {"missing.htm", "http://example.com/x.htm", "ftp://x/y.htm"})
    {
        SCOPED_TRACE(url);
        EXPECT_FALSE(browser->OpenPage(PString(url)));
        EXPECT_EQ(Shown(browser->Page()), "first");
        EXPECT_STREQ(browser->CurrentDirectory().CStr(), directory.c_str());
        EXPECT_TRUE(browser->History().empty());
    }
}

TEST_F(BrowserPages, LinksAreNotFollowedInPageMode)
{
    MemoryPackage pack({{"manual.htm", Bytes("<a href=file://qx/b.htm>AAAA</a>")}});
    auto browser = Make(false);
    browser->OpenFromPackage(&pack.package, PString("manual.htm"));
    browser->Update(&viewport, &input);
    browser->Update(&viewport, &input);
    ASSERT_TRUE(browser->Page().IsOverLink(35, 25));
    input.pressed = CLICK;
    browser->Cursor().x = 35;
    browser->Cursor().y = 25;
    browser->Update(&viewport, &input);
    // A package page sets page mode to 1, where a page opened from disk has 0; clicking its link
    // leaves the page as it was.
    EXPECT_EQ(browser->PageMode(), 1u);
    EXPECT_EQ(Shown(browser->Page()), "AAAA");
}

TEST_F(BrowserPages, PicturesOfADiskPageShareTexturesAndOnlyGifsAreRead)
{
    const std::string gif = GifFile(40, 20);
    files.dir.Write("p.gif", gif);
    files.dir.Write("noext", gif);
    // This file and noext hold the same valid GIF as p.gif, so only the name decides whether they
    // are read; bad.gif has the right name but half the bytes.
    files.dir.Write("q.jpg", gif);
    files.dir.Write("bad.gif", gif.substr(0, gif.size() / 2));
    files.dir.Write("a.htm", "<img src=p.gif><img src=P.GIF><img src=q.jpg><img src=noext>"
                             "<img src=bad.gif><img src=missing.gif><img src=file://x.gif>");
    auto browser = Make(true);
    const size_t textures = files.textures.Live();
    ASSERT_TRUE(browser->OpenPage(PString(FileUrl("a.htm").c_str())));
    const auto& images = browser->Page().Images();
    ASSERT_EQ(images.size(), 7u);
    // In the order of the img tags. P.GIF shares the texture of p.gif, as sources are compared
    // without case. That leaves two textures, one for p.gif and one for noext.
    const u8 loaded[] = {1, 1, 0, 1, 0, 0, 0};
    const u8 shared[] = {0, 1, 0, 0, 0, 0, 0};
    for (u32 i = 0; i < 7; ++i)
    {
        EXPECT_EQ(images[i].loaded, loaded[i]) << i;
        EXPECT_EQ(images[i].shared, shared[i]) << i;
    }
    EXPECT_EQ(images[1].textureHandle, images[0].textureHandle);
    EXPECT_EQ(images[1].drawnWidth, 40);
    EXPECT_EQ(images[3].drawnHeight, 20);
    EXPECT_STREQ(images[1].source.CStr(), FileUrl("P.GIF").c_str()) << "sources are resolved";
    EXPECT_EQ(files.textures.Live(), textures + 2) << "the same source loads once";
    browser->ClearPage();
    EXPECT_EQ(files.textures.Live(), textures) << "and is released once";
}

TEST_F(BrowserPages, EveryPictureOfAPackagePageIsReadAsGifAndReleasedAtTheClose)
{
    MemoryPackage pack({{"manual.htm", Bytes("<img src=m1.jpg><img src=m1.jpg><img src=no.gif>")},
                        {"m1.jpg", Gif(70, 30)}});
    auto browser = Make(false);
    const size_t textures = files.textures.Live();
    browser->OpenFromPackage(&pack.package, PString("manual.htm"));
    const auto& images = browser->Page().Images();
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].loaded, 1);
    EXPECT_EQ(images[1].loaded, 1);
    // Unlike on a disk page, a source named twice is read twice and takes two textures, and its
    // .jpg name does not keep it from being read as a GIF.
    EXPECT_EQ(images[1].shared, 0);
    EXPECT_EQ(images[2].loaded, 0);
    EXPECT_EQ(images[0].drawnWidth, 70);
    EXPECT_EQ(files.textures.Live(), textures + 2);
    // The press stays set through all four updates, which take the browser from the requested
    // browse state to idle. The pictures go with the close; the test never calls ClearPage.
    input.pressed = EXIT;
    for (int i = 0; i < 4; ++i)
        browser->Update(&viewport, &input);
    EXPECT_EQ(browser->State(), PRTBrowser::STATE_IDLE);
    EXPECT_EQ(files.textures.Live(), textures);
}

} // namespace
