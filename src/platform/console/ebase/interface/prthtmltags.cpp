// The 91 tags of the page parser and the handlers of those that have an effect.
#include "prtbrowserpage.h"
#include "prthtmlparser.h"

namespace
{
using Attributes = const PRTHtmlAttributes*;

// The value of the last attribute of that name; empty when there is none.
PString LastValue(Attributes attributes, const char* name)
{
    PString last;
    // A null pointer stands for a tag without attributes; the loop below needs a real object to
    // refer to.
    if (attributes == nullptr)
        return last;
    u32 position = 0;
    PString value;
    // NextAttribute moves position on by itself and a negative result ends the walk. With href=x
    // href=y the second pass overwrites x, so y is returned.
    while (PRTHtmlParser::NextAttribute(*attributes, position, name, value) >= 0)
        last = value;
    return last;
}

// Gives the first byte as an unsigned value. A result of 0 means that the attribute is missing or
// empty, and the list handlers pass it on in that sense.
u8 FirstChar(const PString& value)
{
    return value.IsEmpty() ? 0 : static_cast<u8>(value.CharAt(0));
}

// The kind is a template argument because the tag table holds plain functions of one signature.
// The variant is a single value, not a set of bits: italic inside bold replaces bold, and bold
// comes back when the end tag pops the style.
template <u8 Kind> void WithVariant(PRTHtmlParser& parser, PRTBrowserPage&, Attributes, bool start)
{
    if (!start)
    {
        parser.PopStyle();
        return;
    }
    // The change goes into a copy, since the end tag must find the outer style as it was.
    PRTTextStyle style = parser.Style();
    style.variant = Kind;
    parser.PushStyleWith(style);
}

// Each push at a start tag needs its pop at the end tag. A missing pop would leave the style on
// for the text that follows, and an extra one would take away the style of an enclosing tag.
template <u8 Bits> void Flags(PRTHtmlParser& parser, PRTBrowserPage&, Attributes, bool start)
{
    if (start)
        parser.PushStyle(Bits);
    else
        parser.PopStyle();
}

// Opens and closes the underlined style and the page's link together. An anchor without href still
// begins a link, with an empty target, so that EndLink has its counterpart.
void Anchor(PRTHtmlParser& parser, PRTBrowserPage& page, Attributes attributes, bool start)
{
    if (start)
    {
        const PString href = LastValue(attributes, "href");
        parser.PushStyle(RTSTYLE_UNDERLINE);
        page.BeginLink(href);
        return;
    }
    parser.PopStyle();
    page.EndLink();
}

// Leaves the look unchanged but pushes a copy all the same, so that the end tag has a style of its
// own to pop and does not remove that of the enclosing tag.
void Big(PRTHtmlParser& parser, PRTBrowserPage&, Attributes, bool start)
{
    if (start)
        parser.PushStyleWith(parser.Style());
    else
        parser.PopStyle();
}

// The size is fixed and not a step down: inside an H1 of size 7 the text goes to 2, and a nested
// SMALL stays at 2.
void Small(PRTHtmlParser& parser, PRTBrowserPage&, Attributes, bool start)
{
    if (!start)
    {
        parser.PopStyle();
        return;
    }
    PRTTextStyle style = parser.Style();
    style.size = 2;
    parser.PushStyleWith(style);
}

// The alignment is part of the pushed style, so the end tag brings back whatever alignment held
// outside. No line break is made here.
void Center(PRTHtmlParser& parser, PRTBrowserPage&, Attributes, bool start)
{
    if (!start)
    {
        parser.PopStyle();
        return;
    }
    PRTTextStyle style = parser.Style();
    style.alignment = RTSTYLE_ALIGN_CENTRE;
    parser.PushStyleWith(style);
}

// The attributes are written into a copy that is then pushed, so one pop at the end tag undoes
// them all.
void Font(PRTHtmlParser& parser, PRTBrowserPage& page, Attributes attributes, bool start)
{
    if (!start)
    {
        parser.PopStyle();
        return;
    }
    PRTTextStyle style = parser.Style();
    PRTHtmlParser::ParseFontAttributes(attributes, page, style);
    parser.PushStyleWith(style);
}

// Writes into the current style itself, because no end tag will pop a pushed one. The change lasts
// until that style is popped or overwritten.
void BaseFont(PRTHtmlParser& parser, PRTBrowserPage& page, Attributes attributes, bool start)
{
    if (start)
        PRTHtmlParser::ParseFontAttributes(attributes, page, parser.Style());
}

// Both the start and the end tag ask for two new lines, which sets the heading off on either side.
// The alignment is read into the copied style, so it ends with the heading.
template <u8 Kind, u8 Size>
void Heading(PRTHtmlParser& parser, PRTBrowserPage& page, Attributes attributes, bool start)
{
    if (start)
    {
        PRTTextStyle style = parser.Style();
        PRTHtmlParser::ParseAlign(attributes, style);
        style.variant = Kind;
        style.size = Size;
        parser.PushStyleWith(style);
    }
    else
        parser.PopStyle();
    page.NewLine();
    page.NewLine();
}

// Works on the current style in place and keeps the earlier one in the parser's paragraph style,
// not on the stack. The end tag copies it back, which also undoes other direct changes to the
// current style, such as those of BASEFONT.
void Paragraph(PRTHtmlParser& parser, PRTBrowserPage& page, Attributes attributes, bool start)
{
    if (!start)
    {
        parser.Style() = parser.ParagraphStyle();
        return;
    }
    // The style must be saved before ParseAlign changes it, or the end tag would restore the
    // paragraph's own alignment.
    parser.ParagraphStyle() = parser.Style();
    PRTHtmlParser::ParseAlign(attributes, parser.Style());
    page.NewLine();
}

void Break(PRTHtmlParser&, PRTBrowserPage& page, Attributes, bool start)
{
    if (start)
        page.NewLine();
}

// Returns a copy of the current style moved in by one step of the page. As it starts from the
// current indent, nesting adds up: with a step of 20, a list inside a list stands at 40.
PRTTextStyle Indented(PRTHtmlParser& parser, const PRTBrowserPage& page)
{
    PRTTextStyle style = parser.Style();
    style.indent = static_cast<u8>(style.indent + page.IndentStep());
    return style;
}

// The new lines come while the indented style is on the stack, at the start tag after the push and
// at the end tag before the pop.
void BlockQuote(PRTHtmlParser& parser, PRTBrowserPage& page, Attributes, bool start)
{
    if (start)
        parser.PushStyleWith(Indented(parser, page));
    page.NewLine();
    page.NewLine();
    if (!start)
        parser.PopStyle();
}

// Two things change together: the pushed style loses word wrap, and the page is told that the text
// is preformatted. The page flag is not part of the style, so popping does not reset it and the
// end tag has to clear it itself.
void Preformatted(PRTHtmlParser& parser, PRTBrowserPage& page, Attributes, bool start)
{
    if (start)
    {
        PRTTextStyle style = parser.Style();
        style.flags = static_cast<u8>(style.flags & ~RTSTYLE_WORDWRAP);
        parser.PushStyleWith(style);
        page.SetFlag(PRTBrowserPage::FLAG_PREFORMATTED, true);
        return;
    }
    page.SetFlag(PRTBrowserPage::FLAG_PREFORMATTED, false);
    parser.PopStyle();
    page.NewLine();
}

// Start and end tag add the same mark, so the start argument is not needed.
void Quote(PRTHtmlParser&, PRTBrowserPage& page, Attributes, bool)
{
    page.AddTextLiteral("\"");
}

// The start tag pushes the indent and then begins the list; the end tag undoes the two in reverse
// order. The first argument of BeginList is 1 here and 0 for UL.
void OrderedList(PRTHtmlParser& parser, PRTBrowserPage& page, Attributes attributes, bool start)
{
    if (start)
    {
        const u8 type = FirstChar(LastValue(attributes, "type"));
        parser.PushStyleWith(Indented(parser, page));
        page.BeginList(1, type);
        page.NewLine();
        return;
    }
    page.EndList();
    parser.PopStyle();
    page.NewLine();
    page.NewLine();
}

void UnorderedList(PRTHtmlParser& parser, PRTBrowserPage& page, Attributes, bool start)
{
    if (start)
    {
        parser.PushStyleWith(Indented(parser, page));
        page.BeginList(0, 0);
        return;
    }
    page.EndList();
    parser.PopStyle();
}

// An item without attributes passes 0 for both value and type to the page. End tags are ignored,
// since an item has nothing to pop.
void ListItem(PRTHtmlParser&, PRTBrowserPage& page, Attributes attributes, bool start)
{
    if (!start)
        return;
    i32 value = 0;
    u8 type = 0;
    if (attributes)
    {
        u32 position = 0;
        PString text;
        i32 which;
        while ((which = PRTHtmlParser::NextAttribute(*attributes, position, "value,type", text)) >=
               0)
        {
            // The result is the position of the name in the "value,type" list, so that string and
            // these branches must be changed together.
            if (which == 0)
                value = PRTHtmlNumber(text);
            else
                type = FirstChar(text);
        }
    }
    page.NewLine();
    page.ListItem(value, type);
}

void Rule(PRTHtmlParser&, PRTBrowserPage& page, Attributes attributes, bool start)
{
    if (!start)
        return;
    // Fields for which the tag has no attribute keep the values the rule is constructed with.
    PRTPageRule rule;
    if (attributes)
    {
        u32 position = 0;
        PString text;
        i32 which;
        while ((which = PRTHtmlParser::NextAttribute(*attributes, position, "color,size,noshade",
                                                     text)) >= 0)
        {
            if (which == 0)
            {
                u8 rgb[3];
                PRTHtmlParser::ParseColor(text.CStr(), rgb);
                rule.red = rgb[0];
                rule.green = rgb[1];
                rule.blue = rgb[2];
            }
            else if (which == 1)
                rule.size = static_cast<u8>(PRTHtmlNumber(text));
            else
                rule.shade = 0;
        }
    }
    page.AddRule(rule);
    page.NewLine();
}

// Gathers the attributes into a record that the page receives together with the current style.
// Start tags without attributes are passed on too, with the record as constructed.
void Image(PRTHtmlParser& parser, PRTBrowserPage& page, Attributes attributes, bool start)
{
    if (!start)
        return;
    PRTPageImage image;
    if (attributes)
    {
        u32 position = 0;
        PString text;
        i32 which;
        while ((which = PRTHtmlParser::NextAttribute(*attributes, position,
                                                     "src,alt,width,height,align", text)) >= 0)
        {
            // Index 1, the alt text, matches no branch and is dropped; it stays in the list, where
            // it holds the numbering of the names after it.
            if (which == 0)
                image.source = text;
            else if (which == 2)
                image.width = PRTHtmlNumber(text);
            else if (which == 3)
                image.height = PRTHtmlNumber(text);
            else if (which == 4)
            {
                const i32 align =
                    PRTHtmlParser::MatchKeyword("top,bottom,middle,left,right", text.CStr());
                // An unknown word gives a negative index and leaves the default alignment. A known
                // one is stored as its place in the list, so "middle" becomes 2.
                if (align >= 0)
                    image.alignment = static_cast<u8>(align);
            }
        }
    }
    page.AddImage(image, parser.Style());
}

// The text colour goes into the current style in place, as no end tag pops it, while the link and
// background colours belong to the page. Attributes take effect in the order in which they are
// met.
void Body(PRTHtmlParser& parser, PRTBrowserPage& page, Attributes attributes, bool start)
{
    if (!start || attributes == nullptr)
        return;
    u32 position = 0;
    PString text;
    i32 which;
    while ((which = PRTHtmlParser::NextAttribute(*attributes, position, "text,link,vlink,bgcolor",
                                                 text)) >= 0)
    {
        u8 rgb[3];
        PRTHtmlParser::ParseColor(text.CStr(), rgb);
        if (which == 0)
        {
            parser.Style().red = rgb[0];
            parser.Style().green = rgb[1];
            parser.Style().blue = rgb[2];
        }
        else if (which == 1)
            page.SetLinkColour(rgb);
        else if (which == 2)
            page.SetVisitedLinkColour(rgb);
        else
            page.SetBackground(rgb, 128);
    }
}

// The start tag hides the next run of text; the end tag ends that, so an empty title does not
// hide the text after it.
void Title(PRTHtmlParser&, PRTBrowserPage& page, Attributes, bool start)
{
    page.SetFlag(PRTBrowserPage::FLAG_TITLE, start);
}

// Serves SCRIPT and STYLE, whose content is not meant to be shown as text.
void SkipText(PRTHtmlParser& parser, PRTBrowserPage&, Attributes, bool start)
{
    parser.SetSkipText(start);
}

constexpr u32 END = 1;
constexpr u32 NO_END = 0;

// The rows are in alphabetical order of their names; a new row belongs in its place there, with
// TAG_COUNT raised to match. A null handler marks a tag that is known but has no effect, such as
// TABLE. Rows fewer than TAG_COUNT would leave empty rows with null names at the end.
constexpr PRTHtmlParser::TagRow kTags[PRTHtmlParser::TAG_COUNT] = {
    {"A", END, Anchor},
    {"ABBR", END, nullptr},
    {"ACRONYM", END, nullptr},
    {"ADDRESS", END, nullptr},
    {"APPLET", END, nullptr},
    {"AREA", NO_END, nullptr},
    {"B", END, WithVariant<RTSTYLE_VARIANT_BOLD>},
    {"BASE", NO_END, nullptr},
    {"BASEFONT", NO_END, BaseFont},
    {"BDO", END, nullptr},
    {"BIG", END, Big},
    {"BLOCKQUOTE", END, BlockQuote},
    {"BODY", NO_END, Body},
    {"BR", NO_END, Break},
    {"BUTTON", END, nullptr},
    {"CAPTION", END, nullptr},
    {"CENTER", END, Center},
    {"CITE", END, nullptr},
    {"CODE", END, nullptr},
    {"COL", NO_END, nullptr},
    {"COLGROUP", END, nullptr},
    {"DD", NO_END, nullptr},
    {"DEL", NO_END, nullptr},
    {"DFN", END, nullptr},
    {"DIR", END, nullptr},
    {"DIV", END, nullptr},
    {"DL", END, nullptr},
    {"DT", NO_END, nullptr},
    {"EM", END, WithVariant<RTSTYLE_VARIANT_ITALIC>},
    {"FIELDSET", END, nullptr},
    {"FONT", END, Font},
    {"FORM", END, nullptr},
    {"FRAME", NO_END, nullptr},
    {"FRAMESET", END, nullptr},
    {"H1", END, Heading<RTSTYLE_VARIANT_BOLD, 7>},
    {"H2", END, Heading<RTSTYLE_VARIANT_BOLD, 6>},
    {"H3", END, Heading<RTSTYLE_VARIANT_BOLD, 5>},
    {"H4", END, Heading<RTSTYLE_VARIANT_BASE, 5>},
    {"H5", END, Heading<RTSTYLE_VARIANT_BASE, 4>},
    {"H6", END, Heading<RTSTYLE_VARIANT_BASE, 3>},
    {"HEAD", NO_END, nullptr},
    {"HR", NO_END, Rule},
    {"HTML", NO_END, nullptr},
    {"I", END, WithVariant<RTSTYLE_VARIANT_ITALIC>},
    {"IFRAME", END, nullptr},
    {"IMG", NO_END, Image},
    {"INPUT", NO_END, nullptr},
    {"INS", END, nullptr},
    {"ISINDEX", NO_END, nullptr},
    {"KBD", END, nullptr},
    {"LABEL", END, nullptr},
    {"LEGEND", END, nullptr},
    {"LI", NO_END, ListItem},
    {"LINK", NO_END, nullptr},
    {"MAP", END, nullptr},
    {"MENU", END, nullptr},
    {"META", NO_END, nullptr},
    {"NOFRAMES", END, nullptr},
    {"NOSCRIPT", END, nullptr},
    {"OBJECT", END, nullptr},
    {"OL", END, OrderedList},
    {"OPTGROUP", END, nullptr},
    {"OPTION", NO_END, nullptr},
    {"P", END, Paragraph},
    {"PARAM", NO_END, nullptr},
    {"PRE", END, Preformatted},
    {"Q", END, Quote},
    {"S", END, Flags<RTSTYLE_STRIKE>},
    {"SAMP", END, nullptr},
    {"SCRIPT", END, SkipText},
    {"SELECT", END, nullptr},
    {"SMALL", END, Small},
    {"SPAN", END, nullptr},
    {"STRIKE", END, nullptr},
    {"STRONG", END, nullptr},
    {"STYLE", END, SkipText},
    {"SUB", END, nullptr},
    {"SUP", END, nullptr},
    {"TABLE", END, nullptr},
    {"TBODY", NO_END, nullptr},
    {"TD", NO_END, nullptr},
    {"TEXTAREA", END, nullptr},
    {"TFOOT", NO_END, nullptr},
    {"TH", NO_END, nullptr},
    {"THEAD", NO_END, nullptr},
    {"TITLE", END, Title},
    {"TR", NO_END, nullptr},
    {"TT", END, WithVariant<RTSTYLE_VARIANT_MONOSPACED>},
    {"U", END, Flags<RTSTYLE_UNDERLINE>},
    {"UL", END, UnorderedList},
    {"VAR", END, nullptr},
};
} // namespace

// The table has static storage and TAG_COUNT rows; no end marker follows the last one, so callers
// must count.
const PRTHtmlParser::TagRow* PRTHtmlParser::TagTable()
{
    return kTags;
}
