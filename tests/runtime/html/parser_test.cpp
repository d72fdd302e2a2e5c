// The page parser: the tag index, the styles its tags push and pop, attributes and colours.
#include "html_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace
{
using htmltest::ParsePage;

// Checks the parser from its tag lookup up to whole pages. Tag names are found through an index
// that constructing a parser builds, so the lookup tests make one first. The style tests parse a
// small page, pick a run by its text and compare its whole style with the default plus the listed
// changes. Attribute, keyword and colour helpers are also called directly, where a page would hide
// their return values. The last tests cover page colours and the text that scripts, styles and
// comments take out.
std::string Lower(std::string s)
{
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 can have.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(HtmlTags, EveryNameIsFoundInAnyCaseAndTheEndTagRowsAreTheListedOnes)
{
    const std::set<std::string> noEndTag = {
        "AREA",  "BASE",   "BASEFONT", "BODY",  "BR",  "COL",   "DD",      "DEL",   "DT",
        "FRAME", "HEAD",   "HR",       "HTML",  "IMG", "INPUT", "ISINDEX", "LI",    "LINK",
        "META",  "OPTION", "PARAM",    "TBODY", "TD",  "TFOOT", "TH",      "THEAD", "TR"};
    const PRTHtmlParser parser; // builds the index
    const PRTHtmlParser::TagRow* rows = PRTHtmlParser::TagTable();
    u32 withoutEnd = 0;
    for (u32 i = 0; i < PRTHtmlParser::TAG_COUNT; ++i)
    {
        const std::string name = rows[i].name;
        if (i > 0)
        {
            // Strictly less, so a name listed twice fails here as well.
            EXPECT_LT(std::string(rows[i - 1].name), name) << "rows are in alphabetical order";
        }
        // The pointer must be the row itself, not merely one with an equal name.
        EXPECT_EQ(PRTHtmlParser::FindTag(name.c_str()), &rows[i]) << name;
        EXPECT_EQ(PRTHtmlParser::FindTag(Lower(name).c_str()), &rows[i]) << name;
        // Compares two truths, so it fails both for a listed name that takes an end tag and for an
        // unlisted one that takes none.
        EXPECT_EQ(rows[i].takesEndTag == 0, noEndTag.count(name) == 1) << name;
        withoutEnd += rows[i].takesEndTag == 0;
    }
    // Catches what the loop cannot: a name in the set that the table does not have.
    EXPECT_EQ(withoutEnd, noEndTag.size());
}

TEST(HtmlTags, UnknownNamesAreNotFound)
{
    // FindTag is static, but the index it searches is built by the constructor.
    const PRTHtmlParser parser;
    // Names with bytes above 127 must hash into the table like any other name.
    const char* unknown[] = {
        "",      "BLINK", "H7",        "\xC9\xC9", "\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8",
        "B\x80", "\xE9M", "XYZZYXYZZY"};
    for (const char* name : unknown)
        EXPECT_EQ(PRTHtmlParser::FindTag(name), nullptr) << name;
    // Only the first ten characters are compared.
    EXPECT_STREQ(PRTHtmlParser::FindTag("blockquoted")->name, "BLOCKQUOTE");
}

TEST(HtmlTags, TagsWithHighBytesInTheirNamesLeaveTheTextAlone)
{
    // The space between the two unknown tags ends up in a run of its own.
    auto parsed = ParsePage("<\xC9\xC9\xC9>one</\xC9\xC9\xC9> <\xFF a=b>two");
    EXPECT_EQ(htmltest::Texts(parsed->page), "one| |two");
    EXPECT_EQ(parsed->parser.StyleDepth(), 0u);
}

struct StyleCase
{
    const char* html;
    const char* text; // the run whose style is checked
    // The complete expected style, so a field changed by accident fails too.
    PRTTextStyle style;
};

// Starts from the default style, so that each row names only the fields its tags change. It takes
// a plain function pointer, which a lambda converts to only when it captures nothing.
PRTTextStyle With(void (*change)(PRTTextStyle&))
{
    PRTTextStyle style;
    change(style);
    return style;
}

TEST(HtmlStyles, TagsPushAndPopTheStylesOfTheirText)
{
    const PRTTextStyle base;
    // Many pages appear twice, once for the text inside the tag and once for the text after it, to
    // check push and pop separately. Font sizes are held to 1 to 7: 0 gives 1, +9 gives 7. A minus
    // sign does not count down from the current size: -3 gives 3, and the lowest 32-bit number
    // gives 7. When an attribute is repeated the last one counts, so silver followed by maroon is
    // maroon.
    const StyleCase cases[] = {
        {"<b>x</B>y", "x", With([](PRTTextStyle& s) { s.variant = 1; })},
        {"<b>x</B>y", "y", base},
        {"<i>x</i>", "x", With([](PRTTextStyle& s) { s.variant = 2; })},
        {"<em>x</em>", "x", With([](PRTTextStyle& s) { s.variant = 2; })},
        {"<tt>x</tt>", "x", With([](PRTTextStyle& s) { s.variant = 3; })},
        {"<u>x</u>", "x", With([](PRTTextStyle& s) { s.flags = 0x22; })},
        {"<s>x</s>", "x", With([](PRTTextStyle& s) { s.flags = 0x24; })},
        {"<u><s>x</s></u>", "x", With([](PRTTextStyle& s) { s.flags = 0x26; })},
        {"<big>x</big>", "x", base},
        {"<small>x</small>y", "x", With([](PRTTextStyle& s) { s.size = 2; })},
        {"<center>x</center>", "x", With([](PRTTextStyle& s) { s.alignment = 2; })},
        // The end tag of another tag pops what the open one pushed.
        {"<b>x</i>y", "y", base},
        // Unknown tags and their end tags change nothing.
        {"<b><blink>x</blink>y", "y", With([](PRTTextStyle& s) { s.variant = 1; })},
        {"<font size=+9 color=#FF8000>x</font>y", "x",
         With([](PRTTextStyle& s) { s.size = 7, s.red = 255, s.green = 128, s.blue = 0; })},
        {"<font size=+9 color=#FF8000>x</font>y", "y", base},
        {"<font size=0>x", "x", With([](PRTTextStyle& s) { s.size = 1; })},
        {"<font size=-3>x", "x", With([](PRTTextStyle& s) { s.size = 3; })},
        {"<font size=-2147483648>x", "x", With([](PRTTextStyle& s) { s.size = 7; })},
        {"<font size=99999999999999>x", "x", With([](PRTTextStyle& s) { s.size = 7; })},
        {"<font color=red><font color=#F80>x", "x", base},
        {"<font color=#00ff7F>x", "x", With([](PRTTextStyle& s) { s.green = 255, s.blue = 127; })},
        {"<font color=TEAL>x", "x", With([](PRTTextStyle& s) { s.green = 128, s.blue = 128; })},
        {"<font color=#GG00zz>x", "x", base},
        {"<font color=\"silver\" color=maroon>x", "x", With([](PRTTextStyle& s) { s.red = 128; })},
        {"<basefont size=3>x", "x", With([](PRTTextStyle& s) { s.size = 3; })},
        {"<h1>x</h1>y", "x", With([](PRTTextStyle& s) { s.variant = 1, s.size = 7; })},
        {"<h1>x</h1>y", "y", base},
        {"<h2 align=center>x", "x",
         With([](PRTTextStyle& s) { s.variant = 1, s.size = 6, s.alignment = 2; })},
        {"<h3>x", "x", With([](PRTTextStyle& s) { s.variant = 1, s.size = 5; })},
        {"<h4>x", "x", With([](PRTTextStyle& s) { s.size = 5; })},
        {"<h5 align=right>x", "x", With([](PRTTextStyle& s) { s.size = 4, s.alignment = 1; })},
        {"<h6>x", "x", With([](PRTTextStyle& s) { s.size = 3; })},
        {"<p align=right>x</p>y", "x", With([](PRTTextStyle& s) { s.alignment = 1; })},
        {"<p align=right>x</p>y", "y", base},
        // A single-quoted value keeps its closing quote and matches nothing.
        {"<center><p align='left'>x", "x", With([](PRTTextStyle& s) { s.alignment = 2; })},
        {"<p align=\"left\" align=CENTER>x", "x", With([](PRTTextStyle& s) { s.alignment = 2; })},
        {"<blockquote>x</blockquote>y", "x", With([](PRTTextStyle& s) { s.indent = 50; })},
        {"<blockquote>x</blockquote>y", "y", base},
        {"<ul><ul><li>x</ul></ul>", "x", With([](PRTTextStyle& s) { s.indent = 100; })},
        {"<ol><li>x</ol>y", "x", With([](PRTTextStyle& s) { s.indent = 50; })},
        {"<ol><li>x</ol>y", "y", base},
        {"<pre>x</pre>y", "x", With([](PRTTextStyle& s) { s.flags = 0; })},
        {"<pre>x</pre>y", "y", base},
        {"<body text=#102030>x", "x",
         With([](PRTTextStyle& s) { s.red = 16, s.green = 32, s.blue = 48; })},
        {"<a href=x.htm>x</a>y", "y", base},
    };
    for (const StyleCase& c : cases)
    {
        auto parsed = ParsePage(c.html);
        // Matches the run's whole text apart from trailing line feeds, so a row's text must be all
        // that its run holds.
        const PRTPageRun* run = parsed->Run(c.text);
        ASSERT_NE(run, nullptr) << c.html;
        const PRTTextStyle& s = run->style;
        // The fields are converted to int because a byte would be streamed as a character.
        EXPECT_EQ(s, c.style) << c.html << ": variant " << int(s.variant) << " size " << int(s.size)
                              << " flags " << int(s.flags) << " align " << int(s.alignment)
                              << " indent " << int(s.indent) << " colour " << int(s.red) << ","
                              << int(s.green) << "," << int(s.blue);
        EXPECT_EQ(parsed->parser.StyleDepth(), 0u) << "the stacks are emptied after the parse";
        // Holds for the rows with unclosed tags as well.
        EXPECT_EQ(parsed->parser.TagDepth(), 0u);
    }
}

TEST(HtmlStyles, FontFacesAreLookedUpInTheFontSets)
{
    PRTFontSet sets[2];
    sets[0].face = "Default";
    sets[1].face = "Arial";
    struct Case
    {
        const char* face;
        u8 index;
    };
    // The names in a list are tried in order and without regard to case. Index 0 is both the match
    // for Default and the fallback when nothing matches, so only the rows expecting 1 prove that a
    // name was found.
    const Case cases[] = {
        {"arial", 1}, {"Courier,ARIAL", 1}, {"Courier, Arial", 0}, {"default,arial", 0},
        {"", 0},      {"Times", 0}};
    for (const Case& c : cases)
    {
        const std::string html = std::string("<font face=\"") + c.face + "\">x";
        auto parsed = ParsePage(html, sets, 2);
        ASSERT_NE(parsed->Run("x"), nullptr) << c.face;
        EXPECT_EQ(parsed->Run("x")->style.face, c.index) << c.face;
    }
    auto parsed = ParsePage("x", sets, 2);
    // Called directly because inside a tag even a quoted value ends at its first space, so a name
    // with a leading space would not arrive whole.
    EXPECT_EQ(parsed->page.FindFontFace(PString(" Arial")), 0) << "names are not trimmed";
    EXPECT_EQ(parsed->page.FindFontFace(PString("Times,Arial")), 1);
    // The list is 306 characters long. Its second name would match, as in the Courier,ARIAL row,
    // but a list of this length is not searched.
    const std::string longList = "<font face=" + std::string(300, 'a') + ",Arial>x";
    EXPECT_EQ(ParsePage(longList, sets, 2)->Run("x")->style.face, 0) << "lists of 256 or more";
}

TEST(HtmlAttributes, NamesValuesAndQuotesAreReadAsTheTagGivesThem)
{
    struct Case
    {
        const char* html;
        const char* target;
    };
    // Tabs and line ends separate attributes just as spaces do. A quoted value still stops at its
    // first space, and the last href wins. A slash before the closing bracket counts as part of an
    // unquoted value. Without a usable href the link is still made, with an empty target.
    const Case cases[] = {
        {"<a href=b.htm>x</a>", "b.htm"},
        {"<a HREF=\"c d.htm\">x</a>", "c"},
        // The name ends at the space, and the value after it has no name.
        {"<a href = \"e.htm\" >x</a>", ""},
        {"<a\thref='f.htm'>x</a>", "f.htm'"},
        {"<a href=g.htm href=h.htm>x</a>", "h.htm"},
        {"<a title=t href=i.htm/>x</a>", "i.htm/"},
        {"<a\r\nhref=j.htm\r\n>x</a>", "j.htm"},
        {"<a>x</a>", ""},
    };
    for (const Case& c : cases)
    {
        auto parsed = ParsePage(c.html);
        const PRTPageRun* run = parsed->Run("x");
        ASSERT_NE(run, nullptr) << c.html;
        ASSERT_NE(run->link, nullptr) << c.html;
        EXPECT_STREQ(run->link->target.CStr(), c.target) << c.html;
    }
}

TEST(HtmlAttributes, NextAttributeAndMatchKeyword)
{
    PRTHtmlAttributes list(4);
    list[0] = {"Width", "10"};
    list[1] = {"alt", "a"};
    list[2] = {"SRC", "p.gif"};
    list[3] = {"width", "20"};
    // The place in the list where the search goes on; each call moves it past the attribute it
    // returned, so the same variable must be passed every time.
    u32 position = 0;
    PString value;
    // The result is the place of the name in the keyword list, here src 0, width 1 and height 2;
    // comma, space and tab all separate names.
    EXPECT_EQ(PRTHtmlParser::NextAttribute(list, position, "src, width\theight", value), 1);
    EXPECT_STREQ(value.CStr(), "10");
    // Steps over alt, which is not among the names asked for.
    EXPECT_EQ(PRTHtmlParser::NextAttribute(list, position, "src, width\theight", value), 0);
    EXPECT_STREQ(value.CStr(), "p.gif");
    EXPECT_EQ(PRTHtmlParser::NextAttribute(list, position, "src, width\theight", value), 1);
    EXPECT_STREQ(value.CStr(), "20");
    // Nothing is left after the fourth attribute, and -1 ends a caller's loop.
    EXPECT_EQ(PRTHtmlParser::NextAttribute(list, position, "src, width\theight", value), -1);

    EXPECT_EQ(PRTHtmlParser::MatchKeyword("top,bottom,middle", "MIDDLE"), 2);
    // The beginning of a keyword is not a match.
    EXPECT_EQ(PRTHtmlParser::MatchKeyword("top,bottom,middle", "mid"), -1);
    EXPECT_EQ(PRTHtmlParser::MatchKeyword("top,bottom,middle", nullptr), -1);
}

TEST(HtmlColours, HexAndNamedColours)
{
    struct Case
    {
        const char* text;
        u8 r, g, b;
    };
    // A hex colour needs exactly six digits after the sign; any other length gives black. A pair
    // that is not hex counts as 0 by itself, so #zz8000 keeps its green of 128. Unknown names and
    // the empty string are black too.
    const Case cases[] = {
        {"#FF8000", 255, 128, 0}, {"#ff8000", 255, 128, 0}, {"#0a0B0c", 10, 11, 12},
        {"#F80", 0, 0, 0},        {"#FF80001", 0, 0, 0},    {"#zz8000", 0, 128, 0},
        {"Black", 0, 0, 0},       {"green", 0, 128, 0},     {"SILVER", 192, 192, 192},
        {"Lime", 0, 255, 0},      {"Gray", 128, 128, 128},  {"Olive", 128, 128, 0},
        {"White", 255, 255, 255}, {"Yellow", 255, 255, 0},  {"Maroon", 128, 0, 0},
        {"Navy", 0, 0, 128},      {"Red", 255, 0, 0},       {"Blue", 0, 0, 255},
        {"Purple", 128, 0, 128},  {"Teal", 0, 128, 128},    {"fuchsia", 255, 0, 255},
        {"Aqua", 0, 255, 255},    {"Orange", 0, 0, 0},      {"", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // No row expects 1, 2, 3, so a result of black must have been written and not just left
        // alone.
        u8 rgb[3] = {1, 2, 3};
        PRTHtmlParser::ParseColor(c.text, rgb);
        EXPECT_EQ(rgb[0], c.r) << c.text;
        EXPECT_EQ(rgb[1], c.g) << c.text;
        EXPECT_EQ(rgb[2], c.b) << c.text;
    }
}

TEST(HtmlPage, BodyColoursGoToThePage)
{
    auto parsed = ParsePage("<body link=#00FF00 vlink=olive bgcolor=navy>x");
    const u8* link = parsed->page.LinkColour();
    // Copied into vectors so that the bytes are compared and not the addresses.
    EXPECT_EQ(std::vector<u8>(link, link + 3), (std::vector<u8>{0, 255, 0}));
    const u8* visited = parsed->page.VisitedLinkColour();
    EXPECT_EQ(std::vector<u8>(visited, visited + 3), (std::vector<u8>{128, 128, 0}));
    const u8* background = parsed->page.Background();
    // Navy is 0, 0, 128; the fourth byte is 128 once the body names a background, against 255 on a
    // plain page.
    EXPECT_EQ(std::vector<u8>(background, background + 4), (std::vector<u8>{0, 0, 128, 128}));

    auto plain = ParsePage("x");
    EXPECT_EQ(std::vector<u8>(plain->page.LinkColour(), plain->page.LinkColour() + 3),
              (std::vector<u8>{0, 0, 255}));
    EXPECT_EQ(std::vector<u8>(plain->page.Background(), plain->page.Background() + 4),
              (std::vector<u8>{255, 255, 255, 255}));
}

TEST(HtmlPage, ScriptAndStyleTextIsSkippedAndCommentsEndAtTheirFirstGreaterThan)
{
    struct Case
    {
        const char* html;
        const char* texts;
    };
    // The skipped text still splits the run, hence "a|b". A comment ends at the first greater-than
    // sign, even one inside it, so the rest of the third row shows as text. A tag cut off by the
    // end of the page is dropped without a trace.
    const Case cases[] = {
        {"a<script>var x = 1;</script>b", "a|b"},
        {"a<STYLE>p { color: red }</STYLE>b", "a|b"},
        {"a<!-- c > d -->b", "a| d -->b"},
        {"a<!DOCTYPE html>b", "a|b"},
        {"a<!-- never closed", "a"},
        {"a<", "a"},
        {"a</", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(htmltest::Texts(ParsePage(c.html)->page), c.texts) << c.html;
}

} // namespace
