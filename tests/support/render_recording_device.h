// A Direct3D 8 device that records the calls made on it (as short text lines) and keeps
// textures and buffers in memory, for tests of the executors and the texture layer.
#pragma once

#include <d3d8/d3d8.h>
#include <d3d8/d3d8memory.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace qxtest
{
// The adapter object behind RecordingDevice. It reports one adapter with a fixed 640 x 480 display
// and an empty mode list, and refuses CreateDevice, because here the device makes the adapter and
// not the other way round.
class RecordingD3D final : public compat::RefCounted<IDirect3D8>
{
public:
    // Read by CheckDeviceFormat and by RecordingDevice::CreateTexture, so the format query and the
    // creation of a P8 texture agree.
    bool offerP8 = false;

    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* mode) override
    {
        *mode = {640, 480, 60, D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    UINT GetAdapterModeCount(UINT) override { return 0; }
    HRESULT EnumAdapterModes(UINT, UINT, D3DDISPLAYMODE*) override { return D3DERR_INVALIDCALL; }
    HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE,
                              D3DFORMAT format) override
    {
        // P8 is decided by the switch alone; another format is available when BytesPerPixel gives
        // it a size other than 0.
        if (format == D3DFMT_P8)
        {
            return offerP8 ? D3D_OK : D3DERR_NOTAVAILABLE;
        }
        return compat::d3d8::BytesPerPixel(format) != 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS8* caps) override
    {
        *caps = D3DCAPS8{};
        // Zeroed caps announce no optional feature and no limits; the device's own GetDeviceCaps
        // answers the same.
        return D3D_OK;
    }
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                         IDirect3DDevice8**) override
    {
        return D3DERR_INVALIDCALL;
    }
};

// Textures of the recording device: memory ones that also hold P8 pixels.
class RecordingTexture final : public compat::d3d8::MemoryTexture
{
public:
    using compat::d3d8::MemoryTexture::MemoryTexture;
};

// Calls that change state or draw go through Log, and several also store their latest value in the
// public members for tests to read. Most getters succeed without writing to their output; only
// GetDirect3D, GetDeviceCaps, GetDisplayMode and GetRenderState fill it in, so code under test
// must not rely on reading back the others.
class RecordingDevice final : public compat::RefCounted<IDirect3DDevice8>
{
public:
    // The device owns this reference until its destructor; GetDirect3D adds another for its caller
    // to release.
    RecordingDevice() { d3d = new RecordingD3D(); }
    ~RecordingDevice() override
    {
        // Textures still bound at the end hold the reference SetTexture took.
        for (IDirect3DBaseTexture8* t : textures)
        {
            if (t)
            {
                t->Release();
            }
        }
        d3d->Release();
    }

    // Every call as one line, for example "RS 27 1" or "DRAWUP 4 170 24".
    std::vector<std::string> calls;
    // The vertex bytes of each DrawPrimitiveUP.
    std::vector<std::vector<std::uint8_t>> upData;
    RecordingD3D* d3d;
    // Makes vertex and index buffer creation fail with D3DERR_OUTOFVIDEOMEMORY and a null buffer.
    // A refused call leaves no line in calls.
    bool refuseBuffers = false;
    HRESULT cooperative = D3D_OK; // what TestCooperativeLevel answers
    // Indexed by state number and zero until set, so an untouched entry does not show Direct3D's
    // own default.
    DWORD renderStates[D3DRS_MAX] = {};
    // Indexed by state only: all stages share an entry and the last call wins. To tell stages
    // apart, look at the "TSS" lines.
    DWORD stageStates[D3DTSS_MAX] = {};
    // One entry a stage, each owning a reference to its texture; SetTexture does not check the
    // range, so stages must stay below 8.
    IDirect3DBaseTexture8* textures[8] = {};
    // World, view, and in the last slot any other transform, projection among them.
    D3DMATRIX transforms[3] = {};
    // A single light, whatever index it was set for; the index appears only in the "LIGHT" line.
    D3DLIGHT8 light{};
    D3DMATERIAL8 material{};

    // Empties the record but keeps states, bound textures and transforms, so a test can set things
    // up, clear, and then look at the calls of one step.
    void Clear() { calls.clear(), upData.clear(); }
    // Counts lines that begin with the prefix. "DRAW" also counts DRAWIDX and DRAWUP lines, and
    // "RS 2" counts "RS 27 1"; a space at the end limits the match to one call or number.
    size_t Count(const std::string& prefix) const
    {
        size_t n = 0;
        for (const std::string& c : calls)
        {
            n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
    // Needs the whole line to match, values included, unlike Count.
    bool Has(const std::string& line) const
    {
        for (const std::string& c : calls)
        {
            if (c == line)
            {
                return true;
            }
        }
        return false;
    }

    HRESULT TestCooperativeLevel() override { return cooperative; }
    HRESULT GetDirect3D(IDirect3D8** out) override
    {
        d3d->AddRef();
        *out = d3d;
        return D3D_OK;
    }
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override
    {
        *caps = D3DCAPS8{};
        return D3D_OK;
    }
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override
    {
        *mode = {640, 480, 60, D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    BOOL ShowCursor(BOOL) override { return TRUE; }
    // The stored states and bound textures survive a reset here; it only leaves its line.
    HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return Log("RESET"); }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return Log("PRESENT"); }
    HRESULT CreateTexture(UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** out) override
    {
        // A refused format returns before anything is logged, and the output pointer is left as it
        // was.
        if (compat::d3d8::BytesPerPixel(format) == 0 || (format == D3DFMT_P8 && !d3d->offerP8))
        {
            return D3DERR_INVALIDCALL;
        }
        *out = new RecordingTexture(w, h, levels, usage, format, pool);
        // Levels, usage and pool are not in the line; the format appears as its decimal number.
        return Log("CREATETEX " + std::to_string(w) + " " + std::to_string(h) + " " +
                   std::to_string(format));
    }
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture8** out) override
    {
        *out = new compat::d3d8::MemoryCubeTexture(edge, levels, usage, format, pool);
        // The line carries no format, and no format is refused here, unlike in CreateTexture.
        return Log("CREATECUBE " + std::to_string(edge) + " " + std::to_string(levels));
    }
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** out) override
    {
        if (refuseBuffers)
        {
            *out = nullptr;
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        *out = new compat::d3d8::MemoryVertexBuffer(length, usage, fvf, pool);
        return Log("CREATEVB " + std::to_string(length) + " " + std::to_string(fvf) + " " +
                   std::to_string(pool));
    }
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** out) override
    {
        if (refuseBuffers)
        {
            *out = nullptr;
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        *out = new compat::d3d8::MemoryIndexBuffer(length, usage, format, pool);
        return Log("CREATEIB " + std::to_string(length));
    }
    HRESULT BeginScene() override { return Log("BEGIN"); }
    HRESULT EndScene() override { return Log("END"); }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR colour, float, DWORD) override
    {
        std::ostringstream s;
        // The flags are decimal and the colour is hexadecimal, in lower case without a prefix or
        // leading zeros: flags 3 with colour 0xFF000000 gives "CLEAR 3 ff000000".
        s << "CLEAR " << flags << " " << std::hex << colour;
        return Log(s.str());
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX* m) override
    {
        // The line below keeps the real state number, so transforms that share slot 2 can still be
        // told apart in the record.
        const int slot = t == D3DTS_WORLD ? 0 : t == D3DTS_VIEW ? 1 : 2;
        transforms[slot] = *m;
        return Log("XF " + std::to_string(t));
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return D3D_OK; }
    HRESULT SetViewport(const D3DVIEWPORT8*) override { return D3D_OK; }
    HRESULT GetViewport(D3DVIEWPORT8*) override { return D3D_OK; }
    HRESULT SetMaterial(const D3DMATERIAL8* m) override
    {
        material = *m;
        return Log("MATERIAL");
    }
    HRESULT GetMaterial(D3DMATERIAL8*) override { return D3D_OK; }
    HRESULT SetLight(DWORD index, const D3DLIGHT8* l) override
    {
        light = *l;
        return Log("LIGHT " + std::to_string(index));
    }
    HRESULT GetLight(DWORD, D3DLIGHT8*) override { return D3D_OK; }
    HRESULT LightEnable(DWORD index, BOOL on) override
    {
        return Log("LIGHTON " + std::to_string(index) + " " + std::to_string(on));
    }
    HRESULT GetLightEnable(DWORD, BOOL*) override { return D3D_OK; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE s, DWORD v) override
    {
        // The state number is used as an index unchecked, so it must be below D3DRS_MAX.
        renderStates[s] = v;
        return Log("RS " + std::to_string(s) + " " + std::to_string(v));
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE s, DWORD* v) override
    {
        *v = renderStates[s];
        return D3D_OK;
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* t) override
    {
        // The new reference is taken before the old one is dropped: binding the same texture again
        // could otherwise destroy it when the stage holds its last reference.
        if (t)
        {
            t->AddRef();
        }
        if (textures[stage])
        {
            textures[stage]->Release();
        }
        textures[stage] = t;
        // The line tells only whether a texture was bound; which one it is must be read from
        // textures[stage].
        return Log(std::string("TEX ") + std::to_string(stage) + (t ? " set" : " null"));
    }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture8**) override { return D3D_OK; }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD v) override
    {
        stageStates[t] = v;
        return Log("TSS " + std::to_string(stage) + " " + std::to_string(t) + " " +
                   std::to_string(v));
    }
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override
    {
        return D3D_OK;
    }
    HRESULT SetPaletteEntries(UINT n, const PALETTEENTRY*) override
    {
        // Only the palette number is recorded, not the colours.
        return Log("PALENTRIES " + std::to_string(n));
    }
    HRESULT SetCurrentTexturePalette(UINT n) override { return Log("PAL " + std::to_string(n)); }
    HRESULT SetVertexShader(DWORD h) override { return Log("VS " + std::to_string(h)); }
    HRESULT GetVertexShader(DWORD*) override { return D3D_OK; }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer8* b, UINT stride) override
    {
        // The stream number is left out, and the buffer shows only as set or null.
        return Log(std::string("STREAM ") + (b ? "set " : "null ") + std::to_string(stride));
    }
    HRESULT SetIndices(IDirect3DIndexBuffer8* b, UINT base) override
    {
        return Log(std::string("INDICES ") + (b ? "set " : "null ") + std::to_string(base));
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE t, UINT start, UINT count) override
    {
        return Log("DRAW " + std::to_string(t) + " " + std::to_string(start) + " " +
                   std::to_string(count));
    }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE t, UINT min, UINT n, UINT start,
                                 UINT count) override
    {
        return Log("DRAWIDX " + std::to_string(t) + " " + std::to_string(min) + " " +
                   std::to_string(n) + " " + std::to_string(start) + " " + std::to_string(count));
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE t, UINT count, const void* data, UINT stride) override
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        // The vertices are copied because the caller's memory need only last for the call. A
        // triangle list of 2 triangles with a stride of 24 gives 6 * 24 = 144 bytes. Entries
        // follow the order of the "DRAWUP" lines, so the first belongs to the first such line.
        upData.emplace_back(p, p + compat::d3d8::VertexCount(t, count) * stride);
        return Log("DRAWUP " + std::to_string(t) + " " + std::to_string(count) + " " +
                   std::to_string(stride));
    }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, const void*, D3DFORMAT,
                                   const void*, UINT) override
    {
        // Neither the arguments nor the vertex data are kept, so upData gains no entry.
        return Log("DRAWIDXUP");
    }

private:
    // Returns D3D_OK so that a method can record its line and report success in one statement.
    HRESULT Log(const std::string& line)
    {
        calls.push_back(line);
        return D3D_OK;
    }
};
} // namespace qxtest
