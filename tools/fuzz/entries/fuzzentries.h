// Entry functions of the fuzz targets: each hands one input to one reader of outside data. The
// fuzz programs and the replay test call the same functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxfuzz
{

using Entry = void (*)(const std::uint8_t* data, std::size_t size);

struct Target
{
    const char* name;
    Entry entry;
};

// Every target in a fixed order.
const Target* Targets(std::size_t* count);
// The target of that name, or null.
const Target* FindTarget(const char* name);

void FuzzPackage(const std::uint8_t* data, std::size_t size);
void FuzzCodecs(const std::uint8_t* data, std::size_t size);
void FuzzCipher(const std::uint8_t* data, std::size_t size);
void FuzzConfig(const std::uint8_t* data, std::size_t size);
void FuzzText(const std::uint8_t* data, std::size_t size);
void FuzzGif(const std::uint8_t* data, std::size_t size);
void FuzzCartridge(const std::uint8_t* data, std::size_t size);
void FuzzProperties(const std::uint8_t* data, std::size_t size);
void FuzzCommandList(const std::uint8_t* data, std::size_t size);
void FuzzTexture(const std::uint8_t* data, std::size_t size);
void FuzzShaderScript(const std::uint8_t* data, std::size_t size);
void FuzzFont(const std::uint8_t* data, std::size_t size);
void FuzzOverlay(const std::uint8_t* data, std::size_t size);
void FuzzModel(const std::uint8_t* data, std::size_t size);
void FuzzImage(const std::uint8_t* data, std::size_t size);
void FuzzPlatformTexture(const std::uint8_t* data, std::size_t size);
void FuzzSoundBank(const std::uint8_t* data, std::size_t size);
void FuzzProfile(const std::uint8_t* data, std::size_t size);
void FuzzEntityScript(const std::uint8_t* data, std::size_t size);
void FuzzCartridgeTable(const std::uint8_t* data, std::size_t size);
void FuzzHtml(const std::uint8_t* data, std::size_t size);
void FuzzRadio(const std::uint8_t* data, std::size_t size);
void FuzzProgress(const std::uint8_t* data, std::size_t size);
void FuzzVis(const std::uint8_t* data, std::size_t size);
void FuzzSettings(const std::uint8_t* data, std::size_t size);

} // namespace qxfuzz
