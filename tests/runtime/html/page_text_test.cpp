// The page builder: stored text, line breaks, titles, list labels, links, rules and pictures.
#include "html_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using htmltest::ParsePage;
using htmltest::Shown;
using htmltest::Texts;

// Checks what the page builder stores for a parsed page: the text itself, line feeds, list labels,
// and the runs that stand for links, rules and pictures. Most tests parse a short page and compare
// the joined text of its runs, so a missing or extra line feed shows up directly. Rules, pictures
// and links are kept apart from the text, and the runs lead to them by index or pointer. The last
// test reuses one page and parser, which relies on Begin resetting what the earlier parse left.
struct TextCase
{
    const char* html;
    const char* shown;
};

TEST(PageText, WhiteSpaceEntitiesAndPreformattedText)
{
    // White space collapses to one space, even across a tag. An entity is dropped with its name,
    // and only the bare "&;" gives an ampersand. Inside pre, tab and carriage return each become a
    // space, while line feeds, double spaces and entities stay as written. Percent signs must come
    // through unchanged, so page text may not be used as a format string.
    const TextCase cases[] = {
        {"one  \n\ttwo", "one two"},
        {"one <b> two</b>", "one two"},
        {" lead", " lead"},
        {"a&amp;b", "ab"},
        {"a&;b", "a&b"},
        {"a&;&;", "a&&"},
        {"tail&", "tail"},
        {"tail&amp", "tail"},
        // An entity ends at the next tag: the tag and the text after it stay.
        {"a&amp <b>bold</b>; c", "abold; c"},
        {"a&nbsp<br>b", "a\nb"},
        {"<pre>a\tb\r\nc  d&amp;</pre>", "a b \nc  d&amp;\n"},
        {"<pre>x</pre>  y", "x\n y"},
        {"<q>cite</q>", "\"cite\""},
        {"%d %s %n", "%d %s %n"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Shown(ParsePage(c.html)->page), c.shown) << c.html;
}

TEST(PageText, LineBreaksEndTheLastTextAndLaterLeadingLineFeedsAreDropped)
{
    // A heading or blockquote is set off by two line feeds, a paragraph by one. After a break,
    // line feeds that open a later text are dropped, even with another text in between; before any
    // break they collapse to a space, as in the fourth row.
    const TextCase cases[] = {
        {"a<br>b", "a\nb"},
        {"a<br>\n\nword", "a\nword"},
        {"a<br>b<b>\n\nc</b>", "a\nbc"},
        {"\n\nfirst", " first"},
        {"<h1>T</h1>body", "T\n\nbody"},
        {"<p>one<p>two", "one\ntwo"},
        {"x<blockquote>q</blockquote>y", "x\n\nq\n\ny"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Shown(ParsePage(c.html)->page), c.shown) << c.html;
}

TEST(PageText, TheTitleIsNotStoredAndTheTextAfterItShows)
{
    // The title leaves an empty run behind, and a heading that follows puts its two line feeds
    // there, hence the "\n\n|" in the third row. Without a title, the breaks before a first
    // heading do not show.
    const TextCase cases[] = {
        {"<html><head><title>Manual</title></head><body>Body text", "Body text"},
        {"<title></title>Body", "Body"},
        {"<TITLE>T</TITLE><h1>Head</h1>", "\n\n|Head\n\n"},
        {"<title>Never closed<body>text", "text"},
    };
    for (const TextCase& c : cases)
    {
        auto parsed = ParsePage(c.html);
        EXPECT_EQ(Texts(parsed->page), c.shown) << c.html;
        // The flag must be down even for the title that is never closed, or the body text would be
        // taken for title.
        EXPECT_EQ(parsed->page.Flags() & PRTBrowserPage::FLAG_TITLE, 0u) << c.html;
    }
}

// The items are neither closed nor given text, so each run that holds text is a label.
std::string Items(const char* open, int count, const char* item = "<li>")
{
    std::string html = open;
    for (int i = 0; i < count; ++i)
        html += item;
    return html;
}

// The labels of a list page in order.
std::vector<std::string> Labels(const PRTBrowserPage& page)
{
    std::vector<std::string> labels;
    for (const PRTPageRun& run : page.Runs())
    {
        // Text inside an item passes this filter too, so pages with item text list it between the
        // labels.
        if (run.text == nullptr || run.text[0] == '\0')
            continue;
        std::string text = run.text;
        // The break before the next item adds its line feed to this run, which is not part of the
        // label.
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        labels.push_back(text);
    }
    return labels;
}

TEST(PageLists, LabelsByTypeCounterAndLimit)
{
    const auto alpha = Labels(ParsePage(Items("<ol type=A>", 27))->page);
    // Fatal, because the lines below index up to the last label.
    ASSERT_EQ(alpha.size(), 27u);
    EXPECT_EQ(alpha[0], "A. ");
    EXPECT_EQ(alpha[25], "Z. ");
    // The alphabet ends at 26, so item 27 falls back to digits.
    EXPECT_EQ(alpha[26], "27. ");

    const auto lower = Labels(ParsePage(Items("<ol type=a>", 2))->page);
    EXPECT_EQ(lower, (std::vector<std::string>{"a. ", "b. "}));

    const auto roman = Labels(ParsePage(Items("<ol type=i>", 101))->page);
    ASSERT_EQ(roman.size(), 101u);
    EXPECT_EQ(roman[3], "iv. ");
    EXPECT_EQ(roman[8], "ix. ");
    // Item 49: xl for 40, then ix for 9.
    EXPECT_EQ(roman[48], "xlix. ");
    EXPECT_EQ(roman[87], "lxxxviii. ");
    EXPECT_EQ(roman[99], "c. ");
    // Roman labels go up to 100; from 101 the label is in digits.
    EXPECT_EQ(roman[100], "101. ");

    EXPECT_EQ(Labels(ParsePage(Items("<ol type=I>", 14))->page)[13], "XIV. ");
    EXPECT_EQ(Labels(ParsePage(Items("<ol>", 3))->page),
              (std::vector<std::string>{"1. ", "2. ", "3. "}));
    EXPECT_EQ(Labels(ParsePage(Items("<ul>", 3))->page),
              (std::vector<std::string>{"* ", "* ", "* "}));
    // A value sets the counter itself, so the item after 10 is 11 and not 3.
    EXPECT_EQ(Labels(ParsePage("<ol><li>x<li value=10>y<li>z</ol>")->page),
              (std::vector<std::string>{"1. ", "x", "10. ", "y", "11. ", "z"}));
    // A type on an item holds for that item only: the second returns to the list's capitals with
    // its own count, B. An unknown type gives digits.
    EXPECT_EQ(Labels(ParsePage("<ol type=A><li type=i><li><li type=x>")->page),
              (std::vector<std::string>{"i. ", "B. ", "3. "}));
    EXPECT_EQ(Labels(ParsePage("<ol><li value=-4><li value=+7>")->page),
              (std::vector<std::string>{"-4. ", "7. "}));
    // Nested lists keep their own counters; an item outside any list has no label.
    EXPECT_EQ(Labels(ParsePage("<li>a<ol><li><ul><li></ul><li></ol><li>b")->page),
              (std::vector<std::string>{"a", "1. ", "* ", "2. ", "b"}));
}

TEST(PageLists, RomanNumerals)
{
    struct Case
    {
        i32 n;
        const char* upper;
    };
    // Zero and negative numbers give an empty string. The limit of 100 belongs to the labels and
    // not to this function: 388 is CCC for 300, LXXX for 80 and VIII for 8.
    const Case cases[] = {{0, ""},    {-3, ""},   {1, "I"},     {4, "IV"},  {14, "XIV"},
                          {40, "XL"}, {90, "XC"}, {99, "XCIX"}, {100, "C"}, {388, "CCCLXXXVIII"}};
    for (const Case& c : cases)
    {
        PString out;
        PRTBrowserPage::RomanNumeral(c.n, out, true);
        EXPECT_STREQ(out.CStr(), c.upper) << c.n;
    }
    PString lower;
    PRTBrowserPage::RomanNumeral(49, lower, false);
    EXPECT_STREQ(lower.CStr(), "xlix");
}

TEST(PageLinks, ALinkBelongsToTheRunCurrentAtItsEndAndTakesTheLinkColour)
{
    // The link covers two runs, since the end of the bold text starts a new one; that separates
    // what applies to the whole link from what applies to its last run.
    auto parsed = ParsePage("<body link=#C00000>see <a href=b.htm><b>bold</b> plain</a> after");
    const PRTPageRun* bold = parsed->Run("bold");
    const PRTPageRun* plain = parsed->Run(" plain");
    const PRTPageRun* after = parsed->Run(" after");
    ASSERT_TRUE(bold && plain && after);
    EXPECT_EQ(bold->link, nullptr);
    EXPECT_EQ(bold->style.red, 0) << "only the last run takes the link colour";
    EXPECT_EQ(bold->style.flags, 0x22) << "but every run of the link is underlined";
    ASSERT_NE(plain->link, nullptr);
    EXPECT_STREQ(plain->link->target.CStr(), "b.htm");
    EXPECT_EQ(plain->style.red, 0xC0);
    EXPECT_EQ(plain->link->hits.count, 0);
    EXPECT_EQ(after->link, nullptr);
    EXPECT_EQ(after->style.flags, 0x20);
    // The end tag has handed the link to its run, so nothing is left waiting.
    EXPECT_EQ(parsed->page.PendingLink(), nullptr);

    // A link that never ends stays pending; a second start replaces the first.
    auto open = ParsePage("<a href=one.htm>x<a href=two.htm>y");
    ASSERT_NE(open->page.PendingLink(), nullptr);
    EXPECT_STREQ(open->page.PendingLink()->target.CStr(), "two.htm");
    EXPECT_EQ(open->Run("y")->link, nullptr);
}

TEST(PageRules, RulesTakeTheirAttributesAndARunOfTheirOwn)
{
    auto parsed = ParsePage("a<hr>b<hr color=red size=5 noshade>c");
    const auto& rules = parsed->page.Rules();
    ASSERT_EQ(rules.size(), 2u);
    // The first rule has no attributes, so these are the defaults; the second shows each one
    // replaced.
    EXPECT_EQ(rules[0].shade, 1);
    EXPECT_EQ(rules[0].size, 2);
    EXPECT_EQ(rules[0].red, 64);
    EXPECT_EQ(rules[0].green, 64);
    EXPECT_EQ(rules[0].blue, 64);
    EXPECT_EQ(rules[0].width, 630);
    EXPECT_EQ(rules[0].height, 3);
    EXPECT_EQ(rules[1].shade, 0);
    EXPECT_EQ(rules[1].size, 5);
    EXPECT_EQ(rules[1].red, 255);
    EXPECT_EQ(rules[1].green, 0);
    u32 ruleRuns = 0;
    for (const PRTPageRun& run : parsed->page.Runs())
    {
        if (run.kind != RTPAGE_RUN_RULE)
            continue;
        // The n-th rule run carries index n, which is how a run finds its entry in Rules().
        EXPECT_EQ(run.index, ruleRuns++);
        ASSERT_NE(run.text, nullptr);
        // The text is empty but not null.
        EXPECT_STREQ(run.text, "");
    }
    EXPECT_EQ(ruleRuns, 2u);
    // Each rule ends the line before it, and its own run adds no characters.
    EXPECT_EQ(Shown(parsed->page), "a\nb\nc");
}

TEST(PageImages, ImagesAreCopiedWithTheirAttributesAndFollowedByASpace)
{
    auto parsed = ParsePage("<center>x<img src=m1.gif alt=\"the picture\" width=10 height=20 "
                            "align=middle>y<img src=M1.GIF align=nowhere><img></center>");
    auto& images = parsed->page.Images();
    ASSERT_EQ(images.size(), 3u);
    EXPECT_STREQ(images[0].source.CStr(), "m1.gif");
    EXPECT_EQ(images[0].width, 10);
    EXPECT_EQ(images[0].height, 20);
    EXPECT_EQ(images[0].alignment, RTPAGE_IMAGE_MIDDLE);
    EXPECT_EQ(images[0].loaded, 0);
    // An alignment that is not recognised gives the same as bottom.
    EXPECT_EQ(images[1].alignment, RTPAGE_IMAGE_BOTTOM);
    // An image tag without attributes still gets an entry and a run, which keeps run indexes and
    // entries in step.
    EXPECT_TRUE(images[2].source.IsEmpty());
    // Names compare without regard to case, and the first match wins: both of the first two
    // entries fit.
    EXPECT_EQ(parsed->page.FindImage(PString("M1.gif")), &images[0]);
    EXPECT_EQ(parsed->page.FindImage(PString("m2.gif")), nullptr);
    u32 imageRuns = 0;
    for (const PRTPageRun& run : parsed->page.Runs())
    {
        if (run.kind != RTPAGE_RUN_IMAGE)
            continue;
        EXPECT_EQ(run.index, imageRuns++);
        EXPECT_EQ(run.style.alignment, RTSTYLE_ALIGN_CENTRE) << "the current style";
        EXPECT_STREQ(run.text, " ");
    }
    EXPECT_EQ(imageRuns, 3u);
    // One space per picture: one after x, then two after y for the last two pictures.
    EXPECT_EQ(Shown(parsed->page), "x y  ");
}

TEST(PageLifecycle, BeginStartsAfreshAndClearDropsTheStore)
{
    auto parsed = ParsePage("<body bgcolor=red>one<hr><img src=a.gif><a href=x>y</a>");
    // Set by hand to values a fresh page does not have, so that Begin has something to reset.
    parsed->page.m_scroll = 90;
    parsed->page.m_height = 700;
    parsed->page.Begin(10, nullptr, nullptr, 0);
    // Begin opens one empty run for the first text to go into.
    EXPECT_EQ(parsed->page.Runs().size(), 1u);
    EXPECT_EQ(parsed->page.Rules().size(), 0u);
    EXPECT_EQ(parsed->page.Images().size(), 0u);
    EXPECT_EQ(parsed->page.m_scroll, 0);
    EXPECT_EQ(parsed->page.m_height, 0);
    EXPECT_EQ(parsed->page.Flags(), 0u);
    EXPECT_EQ(parsed->page.Background()[0], 255);
    // This byte tells the reset apart: red has 255 in its first byte as well, but a page with a
    // bgcolor has 128 here.
    EXPECT_EQ(parsed->page.Background()[3], 255);
    // The size asked for plus one byte for the closing NUL: 10 + 1.
    EXPECT_EQ(parsed->page.TextCapacity(), 11u);
    EXPECT_EQ(parsed->page.TextUsed(), 1u);
    // The parser still points at the same page, so a new Begin needs no new SetPage.
    parsed->parser.Parse("two");
    EXPECT_EQ(Texts(parsed->page), "two");

    parsed->page.Clear();
    EXPECT_EQ(parsed->page.TextCapacity(), 0u);
    EXPECT_EQ(parsed->page.TextStore(), nullptr);
    // Without a store the parse takes nothing and still ends.
    parsed->parser.Parse("three <b>four</b>");
    EXPECT_EQ(Texts(parsed->page), "");
}

} // namespace
