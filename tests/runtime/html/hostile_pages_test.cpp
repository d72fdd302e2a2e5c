// A table of valid, damaged and hostile pages: each parses to the facts it should give, and
// every run's text stays inside the text store.
#include "html_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
using htmltest::Parsed;
using htmltest::ParsePage;
using htmltest::Shown;
using htmltest::Texts;

// Parses pages that are malformed, very deep or very large, and checks both their particular facts
// and the bounds of the text store. Each row of the table builds its page with a function, and the
// loop parses it into a fresh page and parser, so no state passes between rows. The soundness
// check runs before the row's own check. The last test sizes the store by hand to see what is
// dropped when it fills.
std::string Repeat(const std::string& s, size_t n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// Every run's text lies in the store and ends before its last byte, which stays NUL.
void ExpectSoundStore(const PRTBrowserPage& page, const std::string& name)
{
    const char* store = page.TextStore();
    const u32 capacity = page.TextCapacity();
    // A fatal assertion leaves only this helper, not the test that called it; here it keeps the
    // read of the last byte off a null store.
    ASSERT_NE(store, nullptr) << name;
    EXPECT_EQ(store[capacity - 1], '\0') << name;
    // Strictly less, because the last byte is reserved for the closing NUL.
    EXPECT_LT(page.TextUsed(), capacity) << name;
    for (const PRTPageRun& run : page.Runs())
    {
        if (run.text == nullptr)
            continue;
        // Both bounds are asserted before strlen runs, so a pointer outside the store is never
        // walked. With the last byte NUL, strlen from any point inside must stop within the store.
        ASSERT_GE(run.text, store) << name;
        ASSERT_LT(run.text, store + capacity) << name;
        EXPECT_LT(run.text + std::strlen(run.text), store + capacity) << name;
    }
}

struct HostileCase
{
    const char* name;
    // A function rather than a string, so a page of a megabyte exists only while its own row is
    // being parsed.
    std::function<std::string()> page;
    // Runs after the parse and may read the page as well as the parser's stacks.
    std::function<void(const Parsed&)> check;
};

TEST(HostilePages, EachPageGivesItsFactsAndTheStoreStaysSound)
{
    const HostileCase cases[] = {
        {"sample manual page",
         []
         {
             return "<html><head><title>Game manual</title></head><body>"
                    "<h1>Space Duel</h1><p>Fly your <b>ship</b> with the <i>joystick</i>.</p>"
                    "<ul><li>Fire shoots<li>Reset restarts</ul><hr><img src=\"m1.gif\"></body>"
                    "</html>";
         },
         [](const Parsed& p)
         {
             // The heading's line breaks end the title's empty run.
             EXPECT_EQ(Texts(p.page),
                       "\n\n|Space Duel\n\n\n|Fly your |ship| with the |joystick|.\n|* |Fire "
                       "shoots\n|* |Reset restarts\n| ");
             EXPECT_EQ(p.Run("ship")->style.variant, RTSTYLE_VARIANT_BOLD);
             EXPECT_EQ(p.Run("joystick")->style.variant, RTSTYLE_VARIANT_ITALIC);
             EXPECT_EQ(p.Run("Fire shoots")->style.indent, 50);
             EXPECT_EQ(p.page.Rules().size(), 1u);
         }},
        {"unclosed tags", [] { return std::string("<b><i><u><font size=7 color=blue>text"); },
         [](const Parsed& p)
         {
             const PRTTextStyle& s = p.Run("text")->style;
             // One variant is held at a time: the italic tag opened after the bold one replaces it
             // instead of adding to it.
             EXPECT_EQ(s.variant, RTSTYLE_VARIANT_ITALIC);
             // 0x20 is the flag ordinary text has and 0x02 the underline, giving 0x22.
             EXPECT_EQ(s.flags, 0x22);
             EXPECT_EQ(s.size, 7);
             EXPECT_EQ(s.blue, 255);
             EXPECT_EQ(p.parser.StyleDepth(), 0u);
             EXPECT_EQ(p.parser.OpenTag(), nullptr);
         }},
        {"more end tags than start tags",
         [] { return Repeat("</ol></b></a></font></pre>", 1000) + "x"; },
         [](const Parsed& p)
         {
             // Five thousand end tags meet nothing to close, so popping with nothing pushed must
             // leave text and style as they were.
             EXPECT_EQ(Texts(p.page), "x");
             EXPECT_EQ(p.Run("x")->style, PRTTextStyle{});
         }},
        {"tag cut off at the end", [] { return std::string("text <a href=\"x.htm"); },
         [](const Parsed& p) { EXPECT_EQ(Texts(p.page), "text "); }},
        {"huge entity before a tag", [] { return "a&" + std::string(1 << 20, 'x') + "<b>y</b>"; },
         [](const Parsed& p)
         {
             // With no semicolon the entity runs on to the next tag, so the whole megabyte of x is
             // dropped and nothing of it is stored.
             EXPECT_EQ(Shown(p.page), "ay");
             EXPECT_EQ(p.Run("y")->style.variant, RTSTYLE_VARIANT_BOLD);
         }},
        {"huge entity to the end", [] { return "a&" + std::string(1 << 20, 'x'); },
         [](const Parsed& p) { EXPECT_EQ(Shown(p.page), "a"); }},
        {"deep lists", [] { return Repeat("<ul>", 100000) + "<li>deep"; },
         [](const Parsed& p)
         {
             EXPECT_EQ(Texts(p.page), "* |deep");
             // The indent is byte arithmetic: 100,000 steps of 50 wrap to 64.
             EXPECT_EQ(p.Run("deep")->style.indent, 64);
             // Lists that are never closed stay on the page, while the parser's style stack is
             // emptied at the end of the parse.
             EXPECT_EQ(p.page.Lists().size(), 100000u);
             EXPECT_EQ(p.parser.StyleDepth(), 0u);
         }},
        {"deep ordered lists closed",
         [] { return Repeat("<ol><li>", 20000) + "x" + Repeat("</ol>", 20000) + "y"; },
         [](const Parsed& p)
         {
             // Each end tag takes one list off, and the 20,000 indents are undone with them, so y
             // has the default style.
             EXPECT_EQ(p.page.Lists().size(), 0u);
             EXPECT_EQ(p.Run("y")->style, PRTTextStyle{});
         }},
        {"1 MB of text", [] { return Repeat("word ", 1 << 18); },
         [](const Parsed& p) { EXPECT_EQ(Shown(p.page), Repeat("word ", 1 << 18)); }},
        {"1 MB of white space", [] { return std::string(1 << 20, ' ') + "end"; },
         [](const Parsed& p) { EXPECT_EQ(Shown(p.page), " end"); }},
        {"1 MB of line breaks", [] { return "a" + Repeat("<br>", 1 << 18); },
         [](const Parsed& p) { EXPECT_EQ(Shown(p.page), "a" + std::string(1 << 18, '\n')); }},
        {"list labels longer than their tags fill the store",
         [] { return "<ol><li value=1000000000>" + Repeat("<li>", 5000) + "after"; },
         [](const Parsed& p)
         {
             // The page is 25 + 5000 * 4 + 5 = 20030 bytes, so its store holds 2 * 20030 + 1 =
             // 40061. Each label takes 13 characters with its line feed, from a tag of 4 that
             // brings only 8 bytes of room; 5001 labels would need 65013.
             const std::string shown = Shown(p.page);
             // rfind with position 0 tries only the start of the string, so this is a test for a
             // prefix.
             EXPECT_EQ(shown.rfind("1000000000. \n1000000001. \n", 0), 0u);
             EXPECT_EQ(shown.find("after"), std::string::npos) << "no room is left";
             EXPECT_EQ(p.page.TextUsed(), p.page.TextCapacity() - 1) << "the store is full";
         }},
        {"long attribute value", [] { return "<a href=" + std::string(2000, 'h') + ">x</a>"; },
         [](const Parsed& p)
         {
             ASSERT_NE(p.Run("x")->link, nullptr);
             // The value is cut to its first 511 characters; the link is still made.
             EXPECT_EQ(std::string(p.Run("x")->link->target.CStr()), std::string(511, 'h'));
         }},
        {"many attributes", [] { return "<img" + Repeat(" a=b", 50000) + " src=p.gif>"; },
         [](const Parsed& p)
         {
             // The source comes after 50,000 other attributes and must still be found.
             ASSERT_EQ(p.page.Images().size(), 1u);
             EXPECT_STREQ(p.page.Images()[0].source.CStr(), "p.gif");
         }},
        {"long tag name", [] { return "<" + std::string(1000, 'Q') + ">x"; },
         [](const Parsed& p) { EXPECT_EQ(p.Run("x")->style, PRTTextStyle{}); }},
        {"stray less-than in text", [] { return std::string("1 < 2 and 3 > 2"); },
         [](const Parsed& p) { EXPECT_EQ(Shown(p.page), "1 2"); }},
        {"script never closed", [] { return "shown<script>" + std::string(5000, 's'); },
         [](const Parsed& p) { EXPECT_EQ(Shown(p.page), "shown"); }},
        {"binary noise", [] { return htmltest::Noise(12345, 1 << 16); }, [](const Parsed&) {}},
    };
    for (const HostileCase& c : cases)
    {
        // The checks inside a row's lambda do not print its name; the trace adds it to their
        // failures.
        SCOPED_TRACE(c.name);
        auto parsed = ParsePage(c.page());
        // For the binary noise row this is the whole test, since its own check is empty.
        ExpectSoundStore(parsed->page, c.name);
        c.check(*parsed);
    }
}

TEST(HostilePages, LineBreaksBeyondASmallStoreAreDropped)
{
    // Built by hand because ParsePage would give a store twice the length of the page, and nothing
    // would overflow.
    PRTBrowserPage page;
    PRTHtmlParser parser;
    parser.SetPage(&page);
    page.Begin(6, nullptr, nullptr, 0);
    parser.Parse(("ab" + Repeat("<br>", 20) + "cd").c_str());
    ExpectSoundStore(page, "small store");
    // Only two of the twenty line feeds fit, and nothing of the text after them is stored.
    EXPECT_EQ(Shown(page), "ab\n\n");
}

} // namespace
