// Seeds of the foundation's readers: packages of every method, codec streams, an enciphered
// package, settings texts, tokenized lines and GIF pictures.
#include "seeds.h"

#include "gifwriter.h"
#include "pcipher.h"
#include "pcodec.h"
#include "support/frest_gif_palette.h"
#include "support/frest_package_builder.h"

#include <string>

namespace qxseeds
{

namespace
{

// Makes seeds by running encoders over small fixed contents, so that the decoders start from real
// streams. Entries gives the members that are packed with methods 0 to 3, and each package is also
// written enciphered. The texts below are joined as the codecs' plain data and are also used
// singly for the config and text readers, so an edit to one changes several seeds. Seed overwrites
// a file of the same target and name, so names must differ within a target.
const char* const kSettings = "# game settings\n"
                              "[videomode]\n"
                              "width=640\n"
                              "height = 480\n"
                              "fullscreen=0 # windowed\n"
                              "[[controllers]]\n"
                              "\tplayerone=00112233445566778899aabbccddeeff\n"
                              "[radio]\n"
                              "station1=.\\qx\\station1.pls\n";
const char* const kModes = "// gameplay modes\n"
                           "[CLASSIC]\n"
                           "name=Classic\n"
                           "[FISHEYE]\n"
                           "strength=0.5\n"
                           "rate=2\n";
const char* const kRomSettings = "[GAME CROP]\n"
                                 "0 0 160 210\n"
                                 "[MASK LIST]\n"
                                 "0, 0, 0 // black\n"
                                 "[MASK RECT]\n"
                                 "8\t16 144 180\n";
// Mixes LF with one CRLF, holds a comma inside quotes, and ends without a line break, so the last
// line runs to the end of the text.
const char* const kScript = "shader wall\n"
                            "{\n"
                            "  cullMode none\n"
                            "  {\n"
                            "    texture 0 /qx/textures/wallpa01\n"
                            "    scale (1, 2) 3\n"
                            "  }\n"
                            "}\n"
                            "tag = value // comment\n"
                            "name=\"quoted, text\"\r\n"
                            "last line";

// The members differ in how they pack: repetitive text, bytes whose pattern repeats after 256, an
// empty member, and a run of 64 equal bytes.
std::vector<frest::PackEntry> Entries()
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "rom.vis line " + std::to_string(i) + "\n";
    Bytes rom(4096);
    for (size_t i = 0; i < rom.size(); ++i)
        rom[i] = static_cast<std::uint8_t>(i * 7);
    return {{"rom.vis", Bytes(text.begin(), text.end())},
            {"rom.bin", rom},
            {"empty.txt", {}},
            {"sixtyfour.bin", Bytes(64, 0x41)}};
}

// Callers pass methods 1 to 3; whatever is neither RLE nor LZSS goes to the LZO encoder, so a
// stored method 0 has no branch here.
Bytes Encoded(std::uint32_t method, const Bytes& in)
{
    // Sized for the method's largest output, then cut to the size the encoder reports.
    Bytes out(CodecMaxEncodedSize(method, static_cast<u32>(in.size())));
    Bytes work(kCodecWorkSize);
    u32 size = 0;
    if (method == PCODEC_RLE)
        size = static_cast<u32>(RleEncode(out.data(), in.data(), static_cast<i32>(in.size())));
    else if (method == PCODEC_LZSS)
        size = static_cast<u32>(
            LzssEncode(out.data(), in.data(), work.data(), static_cast<i32>(in.size())));
    else
        Lzo1xCompress(in.data(), static_cast<u32>(in.size()), out.data(), &size, work.data());
    out.resize(size);
    return out;
}

} // namespace

void MakeFoundationSeeds()
{
    const std::vector<frest::PackEntry> entries = Entries();
    for (std::uint32_t method = 0; method < 4; ++method)
    {
        const Bytes package = frest::BuildPackage(entries, method);
        for (std::uint8_t how = 0; how < 4; ++how)
            Seed("package", "method" + std::to_string(method) + "-open" + std::to_string(how),
                 WithOptions({how}, package));
        // A copy, because the buffer is enciphered in place.
        Bytes enciphered = package;
        TeaEncipherBuffer(enciphered.data(), static_cast<i32>(enciphered.size()), nullptr);
        // The lead is 17 zero bytes, the same as makeseeds puts before .spn files; keep the two
        // alike.
        Bytes cipher = {0};
        cipher.resize(17, 0);
        cipher.insert(cipher.end(), enciphered.begin(), enciphered.end());
        Seed("cipher", "spn-method" + std::to_string(method), cipher);
    }

    const Bytes plain = FromText(std::string(kSettings) + kModes + kRomSettings + kScript);
    for (std::uint32_t method = 1; method < 4; ++method)
    {
        // The layout is a selector, the plain size in four bytes with the low one first, then the
        // stream. Method 3 has selector 2, which makeseeds also puts before .ls1 files, whose own
        // first four bytes are the size. A plain size of 300 would be 2C 01 00 00.
        Bytes seed = {static_cast<std::uint8_t>(method - 1)};
        PutLe32(seed, static_cast<std::uint32_t>(plain.size()));
        const Bytes packed = Encoded(method, plain);
        seed.insert(seed.end(), packed.begin(), packed.end());
        Seed("codecs", "method" + std::to_string(method), seed);
    }

    // The position in this array is the syntax number written to the option byte, so the order
    // matters.
    const char* const texts[] = {kSettings, kModes, kRomSettings};
    for (std::uint8_t syntax = 0; syntax < 3; ++syntax)
    {
        // The text's index sits in the low two bits: index 2 gives 0x42 here and 0x86 for the file
        // seed.
        Seed("config", "text" + std::to_string(syntax),
             WithOptions({static_cast<std::uint8_t>(syntax | 0x40)}, FromText(texts[syntax])));
        Seed("config", "file" + std::to_string(syntax),
             WithOptions({static_cast<std::uint8_t>(syntax | 4 | 0x80)}, FromText(texts[syntax])));
    }

    // The same script goes out twice with different option bytes.
    Seed("text", "script-split", WithOptions({0x10, 80}, FromText(kScript)));
    Seed("text", "script-quotes", WithOptions({0x07, 255}, FromText(kScript)));
    Seed("text", "settings", WithOptions({0x02, 12}, FromText(kSettings)));

    const std::vector<u8> palette = frest::TestPalette();
    std::vector<u8> pixels(160 * 100);
    // Column XOR row: column 5 in row 3 gives 6. Neighbours differ, so there are few long runs,
    // and columns below 160 and rows below 100 keep the value within a byte.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<u8>((i % 160) ^ (i / 160));
    datagen::GifOptions interlaced;
    interlaced.interlaced = true;
    interlaced.extensions = true;
    datagen::GifOptions frozen;
    // Without a clear code at that point, a decoder has to go on with a full code table.
    frozen.clearWhenFull = false;
    frozen.signature = "GIF87a";
    Seed("gif", "plain", WithOptions({0}, datagen::EncodeGif(160, 100, pixels, palette)));
    Seed("gif", "interlaced",
         WithOptions({1}, datagen::EncodeGif(160, 100, pixels, palette, interlaced)));
    Seed("gif", "frozen-table",
         WithOptions({2}, datagen::EncodeGif(160, 100, pixels, palette, frozen)));
    // The pixel count must equal width times height: 1600 is 40 * 40, and 8194 below is 4097 * 2.
    Seed("gif", "small",
         WithOptions({3}, datagen::EncodeGif(40, 40, std::vector<u8>(1600, 7), palette)));
    // Wider than a texture can describe.
    Seed("gif", "wide",
         WithOptions({0}, datagen::EncodeGif(4097, 2, std::vector<u8>(8194, 5), palette)));
}

} // namespace qxseeds
