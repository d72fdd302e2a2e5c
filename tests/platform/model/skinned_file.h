// Skinned .rtm files written byte by byte for the model tests, so that damaged variants are
// easy to make.
#pragma once

#include "prtvertex.h"
#include "ptypes.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qxtest
{
struct Bytes
{
    std::string s;
    Bytes& U32(u32 v)
    {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>(v >> (8 * i));
        return *this;
    }
    Bytes& U16(u16 v)
    {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
        return *this;
    }
    Bytes& F32(f32 v)
    {
        u32 bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Bytes& Str(const std::string& text)
    {
        U32(static_cast<u32>(text.size() + 1));
        s += text;
        s += '\0';
        return *this;
    }
};

// The fields of a skinned body; Write lays them out as the file does.
struct Skinned
{
    u32 flags = 0x11;
    u32 primitive = 38;
    u32 formatA = RTVERTEX_STATIC;
    std::vector<std::vector<f32>> verticesA; // 8 floats each
    std::vector<u16> indicesA;
    std::vector<u32> groups; // 3 words each
    u32 formatB = 18;
    u32 vertexCountB = 0;
    std::vector<u16> indicesB;
    u32 skinVertices = 0;
    std::vector<u16> skinPolys; // 6 each
    std::string shaderSet = "/qx/shaders/scene.ash";
    std::vector<std::string> shaderNames = {"desk"};
    // Overrides of the counts as written (to damage a file).
    std::function<void(u32 (&)[12])> counts;

    std::string Write() const
    {
        u32 words[12] = {primitive,
                         formatA,
                         static_cast<u32>(indicesA.size()),
                         static_cast<u32>(verticesA.size()),
                         static_cast<u32>(groups.size() / 3),
                         0,
                         0,
                         static_cast<u32>(indicesB.size()),
                         vertexCountB,
                         formatB,
                         skinVertices,
                         static_cast<u32>(skinPolys.size() / 6)};
        if (counts)
            counts(words);
        Bytes b;
        b.U32(flags);
        for (u32 w : words)
            b.U32(w);
        for (int i = 0; i < 6; ++i)
            b.F32(static_cast<f32>(i));
        b.Str(shaderSet);
        b.U32(static_cast<u32>(shaderNames.size())).U32(static_cast<u32>(shaderNames.size()));
        for (const std::string& name : shaderNames)
            b.Str(name);
        for (u32 g : groups)
            b.U32(g);
        for (const auto& v : verticesA)
            for (f32 f : v)
                b.F32(f);
        for (u16 i : indicesA)
            b.U16(i);
        for (u32 i = 0; i < vertexCountB * 15; ++i)
            b.F32(0.5f);
        for (u16 i : indicesB)
            b.U16(i);
        for (u32 i = 0; i < skinVertices * 11; ++i)
            b.F32(0.0f);
        for (u16 i : skinPolys)
            b.U16(i);
        return b.s;
    }
};

// A square of two triangles in one group of shader 0.
inline Skinned Square()
{
    Skinned m;
    for (int i = 0; i < 4; ++i)
        m.verticesA.push_back({static_cast<f32>(i & 1), static_cast<f32>(i >> 1), 0, 0, 0, 1,
                               static_cast<f32>(i & 1), static_cast<f32>(i >> 1)});
    m.indicesA = {0, 1, 2, 2, 1, 3};
    m.groups = {0, 0, 2};
    return m;
}
} // namespace qxtest
