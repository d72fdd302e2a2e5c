// The menu's captions, help panels, questions and controls strip, and the intro's logos.
#include "overlaymenu.h"

#include "fontraster.h"
#include "overlayscript.h"
#include "painter.h"

#include <algorithm>
#include <cctype>

namespace datagen
{

namespace
{
const Colour PANEL = {16, 24, 64, 255};
const Colour GOLD = {253, 190, 0, 255};
const Colour WHITE = {255, 255, 255, 255};

struct Panel
{
    const char* name;
    i32 width, height;
    f32 x, y;
    std::vector<const char*> lines;
    // Rows at the picture's bottom that lie below the screen: the frame closes above them.
    i32 hiddenRows = 0;
};

// The manual's page ends 30 pixels above the screen's bottom; its help is a strip in those
// rows, so that it covers no text.
constexpr i32 MANUAL_STRIP_ROWS = 30;

// The menu's pictures: item captions, the help panels, the questions and the controls strip.
const std::vector<Panel>& MenuPanels()
{
    static const std::vector<Panel> panels = {
        {"TheTeam", 256, 32, 320, 96, {"The Team"}},
        // The notebook's page fills the middle of its close-up: its caption keeps to the right.
        {"CheckHS", 128, 32, 570, 96, {"Best Scores"}},
        // The rack's close-up shows the front shelf in the middle, its top slots as high as
        // the captions: the rack's caption and the item help keep to the right.
        {"SelectGame", 256, 32, 512, 96, {"Select a Game"}},
        {"StartGame", 256, 32, 320, 96, {"Start the Game"}},
        {"GameplayMode", 256, 32, 320, 96, {"Gameplay Mode"}},
        // The radio's close-up shows the volume knobs at the top, left of the middle.
        {"SoundOptions", 256, 32, 512, 96, {"Radio"}},
        {"ViewPatches", 256, 32, 320, 96, {"Award Patches"}},
        {"ItemHelp", 256, 32, 512, 58, {"Fire: choose   Back: leave"}},
        {"MainHelp",
         512,
         256,
         320,
         220,
         {"Help", "Left and Right: choose an item", "Fire: go to the item", "Back: leave the item",
          "Help: show or hide this help", "Quit: leave the game"}},
        {"GameHelp",
         512,
         256,
         320,
         220,
         {"Help", "The joystick plays the game", "Game Reset and Game Select: the switches",
          "Back: leave the game", "Help: show or hide this help"}},
        {"BrowserHelp",
         512,
         32,
         320,
         480 - MANUAL_STRIP_ROWS + 16,
         {"Up, Down: scroll   Fire: follow a link   Back: close"},
         32 - MANUAL_STRIP_ROWS},
        {"QuitMessage", 512, 128, 320, 240, {"Leave the game?", "Y: yes      N: no"}},
        {"LoadSG", 512, 128, 320, 240, {"Load the saved game?", "Y: yes      N: no"}},
        {"LoadSGWarning",
         512,
         128,
         320,
         240,
         {"Progress not saved will be lost.", "Load anyway?  Y: yes   N: no"}},
        {"SaveSG", 512, 128, 320, 240, {"Save the game?", "Y: yes      N: no"}},
        {"SaveSGWarning",
         512,
         128,
         320,
         240,
         {"A saved game exists.", "Save over it?  Y: yes   N: no"}},
        {"MainInput", 512, 32, 320, 20, {"Arrows: move   Fire: select   Back: leave"}},
    };
    return panels;
}

std::string PicturePath(const char* name)
{
    std::string file = name;
    std::transform(file.begin(), file.end(), file.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "/qx/overlays/" + file + ".rtt";
}

// An opaque panel with a gold frame and its lines centred, the first in gold; false when a line
// is wider than the panel.
bool WritePanel(const std::string& runDir, const Panel& p, FontRasteriser& text)
{
    Picture picture(p.width, p.height, PANEL);
    const i32 shown = p.height - p.hiddenRows;
    picture.FrameRect(0, 0, p.width, shown, 2, GOLD);
    const i32 lineHeight = text.Ascent() + text.Descent() + 4;
    const i32 lines = static_cast<i32>(p.lines.size());
    i32 baseline = (shown - lines * lineHeight) / 2 + 2 + text.Ascent();
    for (i32 i = 0; i < lines; ++i)
    {
        const std::string line = p.lines[static_cast<size_t>(i)];
        const i32 width = text.TextWidth(line);
        if (width > p.width - 8)
            return false;
        const i32 x = (p.width - width) / 2;
        text.DrawText(picture, x, baseline, line, i == 0 && lines > 1 ? GOLD : WHITE);
        baseline += lineHeight;
    }
    return picture.SaveRtt(runDir + PicturePath(p.name));
}

bool OpenText(FontRasteriser& text, i32 lineHeight)
{
    return text.Open(DejaVuPath("DejaVuSans-Bold.ttf")) && text.SetLineHeight(lineHeight);
}
} // namespace

const std::vector<MenuOverlay>& MenuOverlays()
{
    static const std::vector<MenuOverlay> overlays = []
    {
        std::vector<MenuOverlay> list;
        for (const Panel& p : MenuPanels())
        {
            const bool strip = std::string(p.name) == "MainInput";
            list.push_back({p.name, strip ? "TransIn" : "ComeIn", strip ? "TransOut" : "GoOut"});
        }
        return list;
    }();
    return overlays;
}

const std::vector<const char*>& IntroLogos()
{
    static const std::vector<const char*> logos = {"VYLogo", "KVOLogo", "ZTRLogo"};
    return logos;
}

bool MakeMenuOverlays(const std::string& runDir)
{
    FontRasteriser text;
    if (!OpenText(text, 20))
        return false;
    OverlayScript script;
    script.Comment("Menu overlays. At rest they are folded flat (scale 1 0) until an animation "
                   "opens them.");
    for (const Panel& p : MenuPanels())
    {
        if (!WritePanel(runDir, p, text))
            return false;
        const std::string name = p.name;
        if (name == "MainInput")
        {
            // The controls strip slides down from above the screen and back up; the room's
            // status texts keep the bottom of the screen.
            const f32 above = -f32(p.height);
            script.Add(
                OverlaySpec{name, PicturePath(p.name), f32(p.width), f32(p.height), p.x, above});
            script.Add(
                AnimSpec{name,
                         "TransIn",
                         {Line("positionblend linear", {0.3f, 0, 0}),
                          Line("positionstart", {p.x, above}), Line("positionfinal", {p.x, p.y})}});
            script.Add(AnimSpec{name,
                                "TransOut",
                                {Line("positionblend linear", {0.3f, 0, 0}),
                                 Line("positionfinal", {p.x, above}), "stoprender"}});
            continue;
        }
        OverlaySpec overlay{name, PicturePath(p.name), f32(p.width), f32(p.height), p.x, p.y};
        overlay.scale[1] = 0;
        script.Add(overlay);
        script.Add(AnimSpec{name,
                            "ComeIn",
                            {Line("scaleblend hermite", {0.25f, 0, 0}), Line("scalestart", {1, 0}),
                             Line("scalefinal", {1, 1})}});
        script.Add(AnimSpec{
            name,
            "GoOut",
            {Line("scaleblend linear", {0.2f, 0, 0}), Line("scalefinal", {1, 0}), "stoprender"}});
    }
    return script.Write(runDir + "/qx/data/menu.ovl");
}

bool MakeIntroOverlays(const std::string& runDir)
{
    FontRasteriser text;
    if (!OpenText(text, 100))
        return false;
    OverlayScript script;
    script.Comment("Intro logos, one above the other: the first starts the others, all fade in "
                   "from black together, stay a moment and fade out.");
    const std::vector<const char*>& logos = IntroLogos();
    const char* letters[] = {"VY", "KVO", "ZTR"};
    for (size_t i = 0; i < logos.size(); ++i)
    {
        Picture picture(512, 128, {0, 0, 0, 255});
        picture.FrameRect(8, 8, 496, 112, 4, GOLD);
        const std::string word = letters[i];
        text.DrawText(picture, (512 - text.TextWidth(word)) / 2,
                      64 + (text.Ascent() - text.Descent()) / 2, word, WHITE);
        if (!picture.SaveRtt(runDir + PicturePath(logos[i])))
            return false;
        OverlaySpec logo{logos[i], PicturePath(logos[i]), 512, 128, 320, 110 + 130 * f32(i)};
        logo.colour[0] = logo.colour[1] = logo.colour[2] = 0;
        script.Add(logo);
        // Overlays record no blend state: the fades change the colour, not the alpha.
        std::vector<std::string> in = {
            Line("colorblend linear", {0.15f, 0, 0}), Line("colorstart", {0, 0, 0, 255}),
            Line("colorfinal", {255, 255, 255, 255}), Line("delay", {0.35f})};
        if (i + 1 < logos.size())
            in.push_back(std::string("atstart ") + logos[i + 1] + " ComeIn");
        in.push_back(std::string("atfinal ") + logos[i] + " GoOut");
        script.Add(AnimSpec{logos[i], "ComeIn", in});
        script.Add(AnimSpec{logos[i],
                            "GoOut",
                            {Line("colorblend linear", {0.15f, 0, 0}),
                             Line("colorfinal", {0, 0, 0, 255}), "stoprender"}});
    }
    return script.Write(runDir + "/qx/data/intro.ovl");
}

} // namespace datagen
