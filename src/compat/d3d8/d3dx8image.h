// Decoded images for the D3DX loaders: TGA, DDS, PNG and JPEG read from memory.
#pragma once

#include <d3d8/d3dx8.h>

#include <vector>

struct QxImageLevel
{
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> bytes; // rows top first, tightly packed
};

struct QxImage
{
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_TGA;
    bool cube = false;
    // The pixels are the file's own uncompressed values, not a conversion.
    bool reinterpretable = false;
    std::vector<std::vector<QxImageLevel>> levels; // [level][face]
};

// Largest width or height accepted from a file.
constexpr UINT kQxImageMaxEdge = 8192;

bool QxDecodeImage(const BYTE* data, UINT size, QxImage& image);
bool QxDecodeTga(const BYTE* data, UINT size, QxImage& image);
bool QxDecodeDds(const BYTE* data, UINT size, QxImage& image);
bool QxDecodePng(const BYTE* data, UINT size, QxImage& image);
bool QxDecodeJpeg(const BYTE* data, UINT size, QxImage& image);

// Reads a whole file, turning "\" into "/" and matching names ignoring case when the
// spelling given does not exist.
bool QxReadImageFile(const char* path, std::vector<BYTE>& bytes);
