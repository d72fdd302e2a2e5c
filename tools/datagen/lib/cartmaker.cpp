// Making the cartridges' files.
#include "cartmaker.h"

#include "Md5.h"
#include "PropertiesDatabase.h"
#include "TIAPalette.h"
#include "cartart.h"
#include "cartconsole.h"
#include "cartpictures.h"
#include "gifwriter.h"
#include "packagewriter.h"
#include "painter.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

namespace datagen
{
namespace
{
// Frames played before the picture of the art is taken.
constexpr u32 kShotFrames = 90;
// Used both as the package member's name and in the manual's IMG tag, which must agree for the
// picture to show.
constexpr const char* kManualPicture = "m1.gif";

std::vector<u8> TextBytes(const std::string& text)
{
    return std::vector<u8>(text.begin(), text.end());
}

// Picks the sentences from the row's symbols, so the manual follows the same table as the rest.
// KIND "1" selects the running game; other rows get the shooting text, with one more item for each
// optional symbol that is not empty.
std::string HowToPlay(const CartRow& row)
{
    const bool paddle = row.Symbol("PADDLE") == "1";
    const std::string move = paddle ? "Turn the paddle" : "Push the joystick left and right";
    std::string items;
    auto item = [&items](const std::string& text) { items += "<LI>" + text + "\n"; };
    if (row.Symbol("KIND") == "1")
    {
        const std::string laps = row.Symbol("LAPS").empty() ? "4" : row.Symbol("LAPS");
        item(move + " to run from wall to wall; hold the button to run faster.");
        item("The race is over after " + laps + " laps. The clock at the top shows the time.");
        item("A falling rock that lands on you pushes you back.");
    }
    else
    {
        item(move + " to move your cannon and press the button to shoot the falling targets.");
        if (!row.Symbol("HEIGHT").empty())
            item("Every hit lifts you higher: the top shows feet and inches.");
        else
            item("Every hit scores. The top of the screen shows the score.");
        if (!row.Symbol("AUTO").empty())
            item("The score grows while you play, too.");
        if (!row.Symbol("TICK").empty())
            item("The counter at the top grows while you play; hits make it grow faster.");
        if (!row.Symbol("OPP").empty())
            item("A target that lands scores for the other side.");
        if (!row.Symbol("ENDAT").empty())
            item("The first side to reach " + row.Symbol("ENDAT") + " wins.");
        if (!row.Symbol("CDM").empty())
            item("You have three minutes.");
        if (!row.Symbol("LV").empty())
            item("Every five hits take you one level up.");
    }
    return items;
}

// Writes the members into a staging folder of the row's own, then packs them in the order listed.
// The package goes to the run folder as .rpf, or enciphered as .spn. On failure it returns false
// with error set.
bool MakePackage(const StagingDir& stage, const CartRow& row, u32 index,
                 const std::vector<u8>& image, const CartFrame& shot, const std::string& runDir,
                 std::string& error)
{
    const std::string dir = "package" + std::to_string(index) + "/";
    // The same colour the keyed modes leave out is taken from the picture itself, so shot must
    // have pixels that stand for the game.
    const u32 background = NtscPalette[shot.MostCommonColour()];
    const std::vector<std::pair<std::string, std::vector<u8>>> members = {
        {"rom.bin", image},
        {"rom.vis", TextBytes(CartVisText(row, background))},
        {"cover.gif", CanvasGif(PaintCover(row, shot))},
        {"box1.gif", CanvasGif(PaintBoxFront(row, index))},
        {"box2.gif", CanvasGif(PaintBoxBack(row, shot))},
        {"manual.htm", TextBytes(CartManualHtml(row, index))},
        {kManualPicture, EncodeGif(shot.width, shot.height, shot.pixels, ConsolePaletteRgb())},
    };
    std::vector<std::string> files;
    for (const auto& [name, bytes] : members)
    {
        files.push_back(stage.Make(dir + name));
        if (!WriteFileBytes(files.back(), bytes))
        {
            error = "cannot write " + files.back();
            return false;
        }
    }
    const std::string base = runDir + "/qx/" + row.folder + "/" + row.stem;
    // Taking an error code keeps remove from throwing; the result is not looked at, since there is
    // often nothing to remove.
    std::error_code ec;
    // A package left from an earlier run in the other form would hide this one or be read
    // instead of it.
    std::filesystem::remove(base + (row.enciphered ? ".rpf" : ".spn"), ec);
    if (!row.enciphered)
        return WritePackage(base + ".rpf", files, error);
    // The enciphered form needs the finished package as bytes, so it is first written to the
    // staging folder and read back. The plain file thus never lands in the run folder.
    const std::string plain = stage.Make(dir + row.stem + ".rpf");
    std::vector<u8> bytes;
    // The steps run left to right and stop at the first failure; whichever fails, the message
    // names the final file.
    if (!WritePackage(plain, files, error) || !ReadFileBytes(plain, bytes) ||
        !WriteFileBytes(base + ".spn", EncipherDataFile(bytes)))
    {
        error = "cannot write " + base + ".spn";
        return false;
    }
    return true;
}

// A package of the given files, packed into an asset list at path.
bool MakeAssetList(const StagingDir& stage, const std::string& name,
                   const std::vector<std::string>& files, const std::string& path,
                   std::string& error)
{
    // WritePackage produces a file, not bytes, hence the detour through the staging folder before
    // PackAssetList.
    const std::string package = stage.Make(name + ".pkg");
    std::vector<u8> bytes;
    if (!WritePackage(package, files, error) || !ReadFileBytes(package, bytes) ||
        !WriteFileBytes(path, PackAssetList(bytes)))
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
} // namespace

// Rows count from zero and are padded to two digits: row 7 gives "row07.bin".
std::string CartImageName(u32 row)
{
    char name[16];
    std::snprintf(name, sizeof(name), "row%02u.bin", row);
    return name;
}

// Fills images in row order, so images[i] belongs to table.rows[i]; later steps rely on that
// shared index. It stops at the first bad file and leaves the earlier images in the vector.
bool LoadCartImages(const CartTable& table, const std::string& romDir,
                    std::vector<std::vector<u8>>& images, std::string& error)
{
    images.clear();
    std::set<std::string> digests;
    for (u32 i = 0; i < table.rows.size(); ++i)
    {
        const std::string path = romDir + "/" + CartImageName(i);
        std::vector<u8> image;
        const size_t expected = table.rows[i].IsTkx() ? kTkxImageSize : kCartImageSize;
        if (!ReadFileBytes(path, image) || image.size() != expected)
        {
            error = path + ": missing or not " + std::to_string(expected) + " bytes";
            return false;
        }
        // insert reports false in second when the digest is already there. The properties records
        // are told apart by MD5, so two equal images would claim the same record.
        if (!digests.insert(Md5Hex(image.data(), static_cast<u32>(image.size()))).second)
        {
            error = path + ": the same image as an earlier row";
            return false;
        }
        images.push_back(std::move(image));
    }
    return true;
}

std::string CartPropertiesText(const CartTable& table, const std::vector<std::vector<u8>>& images)
{
    std::string text;
    auto line = [&text](const char* key, const std::string& value)
    { text += std::string("\"") + key + "\" \"" + value + "\"\n"; };
    // Stops at the shorter of the two lists, so a partly filled images vector is not read past its
    // end.
    for (u32 i = 0; i < table.rows.size() && i < images.size(); ++i)
    {
        const CartRow& row = table.rows[i];
        line("Cartridge.MD5", Md5Hex(images[i].data(), static_cast<u32>(images[i].size())));
        line("Cartridge.Name", row.title);
        line("Cartridge.Type", row.IsTkx() ? "TKX" : "4K");
        // The controller line is written for paddle rows only; joystick rows say nothing about it.
        if (row.flags & kFlagPaddles)
            line("Controller.Left", "Paddles");
        text += "\"\"\n";
    }
    // The database keeps a record only when bytes follow it.
    text += "\n";
    return text;
}

std::string CartManualHtml(const CartRow& row, u32 index)
{
    char number[8];
    std::snprintf(number, sizeof(number), "%02u", index);
    std::string html = "<HTML>\n<HEAD><TITLE>" + row.title + "</TITLE></HEAD>\n<BODY>\n";
    html += "<H1>" + row.title + "</H1>\n";
    html += "<P><I>Cartridge " + std::string(number) + " of the collection.</I></P>\n";
    html += std::string("<P><IMG SRC=\"") + kManualPicture + "\"></P>\n<HR>\n";
    html += "<H3>How to play</H3>\n<UL>\n" + HowToPlay(row) + "</UL>\n";
    html += "<P><B>Game Select</B> picks the game number, 0 to 9; odd games drop faster. "
            "<B>Game Reset</B> starts the game again.</P>\n";
    html += "</BODY>\n</HTML>\n";
    return html;
}

std::string CartVisText(const CartRow& row, u32 backgroundRgb)
{
    char mask[48];
    // Unpacks 0xRRGGBB into decimal parts: 0x102030 gives "16 32 48". The masks keep each part at
    // 255 or less, so the line always fits the buffer.
    std::snprintf(mask, sizeof(mask), "%u %u %u\n", (backgroundRgb >> 16) & 0xFF,
                  (backgroundRgb >> 8) & 0xFF, backgroundRgb & 0xFF);
    return "// Display settings of " + row.title + ".\n[GAME CROP]\n0 0 160 210\n" +
           "// The background, left out by the colour-keyed modes, and the black border.\n" +
           "[MASK LIST]\n" + mask + "0 0 0\n";
}

// Reads and checks all inputs before writing anything. A later failure ends the run at once and
// leaves the files already written in runDir.
bool MakeCarts(const std::string& tablePath, const std::string& romDir, const std::string& runDir,
               std::string& error)
{
    CartTable table;
    std::vector<std::vector<u8>> images;
    if (!ReadCartTable(tablePath, table, error) || !LoadCartImages(table, romDir, images, error))
        return false;
    StagingDir stage;
    if (stage.Path().empty())
    {
        error = "cannot make a staging folder";
        return false;
    }

    // One text serves twice: packed into misc.ls1 for the game, and loaded into the database below
    // for the runs made here, so both work from the same properties.
    const std::string properties = CartPropertiesText(table, images);
    const std::string cobalt = stage.Make("misc/cobalt.pro");
    if (!WriteFileText(cobalt, properties) ||
        !MakeAssetList(stage, "misc", {cobalt}, runDir + "/qx/assets/misc.ls1", error))
        return false;
    // Must be loaded before the first PlayCartridge call, which gets the image's properties from
    // it.
    PropertiesDatabase database;
    i32 remaining = static_cast<i32>(properties.size());
    database.Load(properties.c_str(), &remaining);

    // artNames, art and the pictures array in the loop share one index: near label, far label,
    // screen. A change to one needs the same change in the others.
    const char* artNames[3] = {"rtp", "rtpr", "sctp"};
    std::vector<std::string> art[3];
    for (u32 i = 0; i < table.rows.size(); ++i)
    {
        const CartRow& row = table.rows[i];
        const CartFrame shot =
            PlayCartridge(images[i], database, (row.flags & kFlagPaddles) != 0, kShotFrames);
        // Checked before any painting, since the package and the screen picture are both made from
        // these pixels.
        if (shot.pixels.empty())
        {
            error = row.stem + ": the program does not run";
            return false;
        }
        if (!MakePackage(stage, row, i, images[i], shot, runDir, error))
            return false;
        const CartCanvas label = PaintLabel(row, i);
        // The far label is a reduced copy of the near one, so the label is painted first and used
        // for both.
        const CartCanvas pictures[3] = {label, PaintFarLabel(label), PaintScreen(shot)};
        for (u32 k = 0; k < 3; ++k)
        {
            art[k].push_back(stage.Make(std::string(artNames[k]) + "/" + row.label));
            // The labels are seen small on the rack.
            const u32 levels = k < 2 ? FullMipLevels(pictures[k].Width(), pictures[k].Height()) : 1;
            if (!SaveCanvasTexture(pictures[k], art[k].back(), levels))
            {
                error = "cannot write " + art[k].back();
                return false;
            }
        }
    }
    // The art is nested: each kind of picture gets a package of its own with one texture per row,
    // and these three packages are then packed together into artp.ls1.
    std::vector<std::string> inner;
    for (u32 k = 0; k < 3; ++k)
    {
        inner.push_back(stage.Make(std::string("artp/") + artNames[k] + ".pkg"));
        if (!WritePackage(inner.back(), art[k], error))
            return false;
    }
    if (!MakeAssetList(stage, "artp", inner, runDir + "/qx/assets/artp.ls1", error))
        return false;
    // Written last, so a run that fails earlier leaves the existing table file untouched.
    if (!WriteFileText(runDir + "/qx/data/cartridges.txt", GameTableText(table)))
    {
        error = "cannot write " + runDir + "/qx/data/cartridges.txt";
        return false;
    }
    return true;
}
} // namespace datagen
