// Decoded images for the D3DX loaders: TGA, DDS, PNG and JPEG read from memory.
#pragma once

#include <d3d8/d3dx8.h>

#include <vector>

namespace compat::d3d8
{
struct ImageLevel
{
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> bytes; // rows top first, tightly packed
};

struct Image
{
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_TGA;
    bool cube = false;
    // The pixels are the file's own uncompressed values, not a conversion.
    bool reinterpretable = false;
    std::vector<std::vector<ImageLevel>> levels; // [level][face]
};

// Largest width or height accepted from a file.
constexpr UINT kImageMaxEdge = 8192;

bool DecodeImage(const BYTE* data, UINT size, Image& image);
bool DecodeTga(const BYTE* data, UINT size, Image& image);
bool DecodeDds(const BYTE* data, UINT size, Image& image);
bool DecodePng(const BYTE* data, UINT size, Image& image);
bool DecodeJpeg(const BYTE* data, UINT size, Image& image);

// Reads a whole file, turning "\" into "/" and matching names ignoring case when the
// spelling given does not exist.
bool ReadImageFile(const char* path, std::vector<BYTE>& bytes);
} // namespace compat::d3d8
