// Seeds of the front end's readers: a manual page of every handled tag, playlists, progress
// records, the gameplay modes' settings and the start-up settings of the game and of the
// settings program.
#include "seeds.h"

#include "playlist.h"
#include "progressrecord.h"
#include "settingsfile.h"

#include <win32/windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace qxseeds
{

namespace
{

// Makes seeds from fixed texts, from the sample texts of datagen and from a progress record copied
// as it lies in memory. StructLine takes a detour through a temporary file, so that the profile
// functions themselves write the identifier's form. MakeFrontendSeeds joins these parts behind the
// option bytes and hands them to Seed.
const char* const kPage =
    "<html><head><title>Manual</title><style>p {}</style></head><body bgcolor=#102030 "
    "link=red vlink=Aqua text=\"#FFFFFF\"><h1 align=center>Game</h1><h3>How to play</h3>"
    "<p align=right>Fly your <b>ship</b> with the <i>stick</i>, <tt>fire</tt>, <u>u</u> "
    "<s>s</s> <big>big</big> <small>small</small> <sub>2</sub><sup>3</sup>.</p>"
    "<font size=7 color=lime face=\"Default, other\">large</font><br>"
    "<a href=\"next.htm\">next</a> <a href=\"other.htm\">a link</a> <a "
    "href=\"http://example.invalid/\">away</a>"
    "<ul><li>one<li>two<ol type=I start=3><li>three<li value=9>nine</ol></ul>"
    "<ol type=a><li>a</ol><dl><dt>term<dd>meaning</dl><blockquote>quoted</blockquote>"
    "<hr size=4 noshade width=50%><hr color=blue><center>middle</center>"
    "<img src=m1.gif align=left width=24 height=12><img src=\"m1.gif\" align=middle> text "
    "<img src=none.gif><pre>  spaced\n  lines</pre><table><tr><td>cell</td></tr></table>"
    "<div align=center>div</div><p>&amp; &lt; &gt; &quot; &nbsp; &copy; &#65;</p>"
    "<script>ignored()</script><!-- comment --><address>end</address></body></html>";

const char* const kRomVis = "// the cartridge's settings\n"
                            "[GAME CROP]\n"
                            "8 16 152 200\n"
                            "[MASK LIST]\n"
                            "0, 0, 0\n";

// The struct form the settings program writes for a controller's identifier.
std::string StructLine(const char* key)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / "qxseeds-struct.ini").string();
    // An older file could still hold a line with this key, which the search below would find.
    std::remove(path.c_str());
    std::uint8_t id[16];
    for (int i = 0; i < 16; ++i)
        id[i] = static_cast<std::uint8_t>(0x10 + i);
    // The Windows form is two hex digits for each byte and then a checksum byte, the low byte of
    // their sum. For 0x10 to 0x1F the sum is 376, or 0x178, so the line ends in 78.
    WritePrivateProfileStructA("controllers", key, id, sizeof id, path.c_str());
    // A call with all arguments null flushes cached profile data, so that the stream below sees
    // the line.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
    std::ifstream in(path);
    std::string line, found;
    // The key must stand at the start of the line; if several lines match, the last one counts.
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            found = line;
    std::remove(path.c_str());
    // If nothing could be written or read back, a short value still keeps the key in the seed.
    return found.empty() ? std::string(key) + "=00" : found;
}

Bytes Record(bool played)
{
    ProgressRecord record;
    // Reset first, so that the played record differs from the new one only in the fields set
    // below.
    ResetProgressRecord(record);
    if (played)
    {
        record.modeUnlocked[0] = record.modeUnlocked[3] = 1;
        record.musicVolume = 40;
        record.cartridges[2].bestScore = 12345;
        record.cartridges[2].patch[0] = 5;
        record.cartridges[2].commercial[1] = 1;
        record.cartridges[2].modeUnlocked = 3;
    }
    // The seed is the struct's raw memory, so a change to ProgressRecord's layout changes the
    // seed, and the seeds must then be made again.
    Bytes out(sizeof record);
    std::memcpy(out.data(), &record, sizeof record);
    return out;
}

} // namespace

void MakeFrontendSeeds()
{
    Seed("html", "every-tag", FromText(kPage));

    Seed(
        "radio", "files",
        WithOptions({0}, FromText(datagen::PlaylistText({"/qx/radio/a.ogg", "missing.ogg", "/"}))));
    Seed("radio", "streams",
         WithOptions({0x82}, FromText(datagen::PlaylistText({"http://radio.invalid/a", "x://y"}))));

    Seed("progress", "new", Record(false));
    Seed("progress", "played", Record(true));

    const std::string vis = datagen::VisIniText();
    // Seven option bytes, the modes' text, a zero byte, then the cartridge's text. AddSampleFiles
    // in makeseeds builds the same layout with the same seven bytes, so change both together.
    Bytes modes = WithOptions({0, 80, 105, 4, 0, 0, 0}, FromText(vis));
    // The zero marks where the first text ends, so that text must not contain one.
    modes.push_back(0);
    const Bytes romVis = FromText(kRomVis);
    modes.insert(modes.end(), romVis.begin(), romVis.end());
    Seed("vis", "sample-modes", modes);

    // Covers both identifiers in struct form, and a 300-character station value for readers with a
    // fixed buffer; station2 is left out, so the numbering has a gap.
    Seed("settings", "game",
         FromText(datagen::QxpcIniText() + "[controllers]\n" + StructLine("playerone") + "\n" +
                  StructLine("paddle") +
                  "\nautocenter=1\n[radio]\nstation1=.\\qx\\one.pls\n"
                  "station3=" +
                  std::string(300, 'p') + "\ntimeout=5000\n"));
    // Several colour sections name only some of their components, which leaves the others without
    // a value in the text.
    Seed("settings", "window-style",
         FromText("[WINDOW_COLOR]\nr=10\ng=20\nb=30\na=200\n[BORDER]\nwidth=3\na=9\n"
                  "[TEXT_COLOR]\nr=255\n[SELECT_COLOR]\nr=200\n[DISABLED_COLOR]\nb=7\n"
                  "[FONTS]\ndefaultFont=/qx/fonts/ocr.rtf\n"));
}

} // namespace qxseeds
