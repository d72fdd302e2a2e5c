// The D3DX 8 subset: textures from in-memory TGA, DDS, PNG and JPEG images, cube
// textures from DDS files, and the names of result codes.
#pragma once

#include <d3d8/d3d8.h>

#include <cstddef>

#define D3DX_DEFAULT ((UINT)-1)
#define D3DX_FILTER_NONE 0x00000001u
#define D3DX_FILTER_POINT 0x00000002u
#define D3DX_FILTER_LINEAR 0x00000003u
#define D3DX_FILTER_BOX 0x00000005u

#define D3DXERR_INVALIDDATA MAKE_D3DHRESULT(2905)

typedef enum _D3DXIMAGE_FILEFORMAT : DWORD
{
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4
} D3DXIMAGE_FILEFORMAT;

typedef struct _D3DXIMAGE_INFO
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
} D3DXIMAGE_INFO;

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice8* device, const void* data, UINT size,
                                          IDirect3DTexture8** texture);

// width, height, levels and format may be D3DX_DEFAULT (0 for levels: a full chain);
// a format the device does not accept is replaced by the nearest one it does.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size,
                                            UINT width, UINT height, UINT levels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                            DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                            IDirect3DTexture8** texture);

HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice8* device, const void* data, UINT size,
                                              IDirect3DCubeTexture8** texture);
HRESULT D3DXCreateCubeTextureFromFileA(IDirect3DDevice8* device, const char* file,
                                       IDirect3DCubeTexture8** texture);
#define D3DXCreateCubeTextureFromFile D3DXCreateCubeTextureFromFileA

// Writes the result's name (for example "D3DERR_INVALIDCALL") into buffer.
HRESULT D3DXGetErrorStringA(HRESULT result, char* buffer, UINT size);
#define D3DXGetErrorString D3DXGetErrorStringA
