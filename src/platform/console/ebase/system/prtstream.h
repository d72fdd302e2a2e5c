// Bounded reading and writing over PFile for the runtime's file formats: a read that the
// stream cannot serve fails instead of leaving the destination unfilled.
#pragma once

#include "pendian.h"
#include "pfile.h"
#include "ptypes.h"

#include <cstring>
#include <limits>

class PRTStreamReader
{
public:
    static constexpr u64 UNKNOWN = std::numeric_limits<u64>::max();

    explicit PRTStreamReader(PFile* stream) : m_stream(stream)
    {
        if (stream == nullptr || !stream->IsOpen())
        {
            m_ok = false;
            return;
        }
        // Files and bounded memory streams know how much is left; an unbounded memory stream
        // is bounded only by its caller's buffer.
        if (stream->IsBoundedMemory())
        {
            m_remaining = stream->MemoryRemaining();
        }
        else if (!stream->IsMemory())
        {
            const i32 size = stream->Seek(0, PFile::SEEK_CODE_SIZE);
            const i32 position = stream->Seek(0, PFile::SEEK_CODE_POSITION);
            if (size >= 0 && position >= 0 && size >= position)
                m_remaining = static_cast<u64>(size - position);
        }
    }

    bool Ok() const { return m_ok; }
    u64 Remaining() const { return m_remaining; }
    // True when `bytes` more can be read (always, when the length is unknown).
    bool CanRead(u64 bytes) const
    {
        return m_ok && (m_remaining == UNKNOWN || bytes <= m_remaining);
    }

    bool Read(void* buffer, u64 length)
    {
        if (!CanRead(length) || length > std::numeric_limits<u32>::max())
        {
            m_ok = false;
            return false;
        }
        if (length != 0)
            m_stream->Read(buffer, static_cast<u32>(length));
        if (m_remaining != UNKNOWN)
            m_remaining -= length;
        return true;
    }
    bool U32(u32& value)
    {
        u8 b[4];
        if (!Read(b, 4))
            return false;
        value = LoadLe32(b);
        return true;
    }
    bool F32(f32& value)
    {
        u32 bits;
        if (!U32(bits))
            return false;
        std::memcpy(&value, &bits, 4);
        return true;
    }
    void Fail() { m_ok = false; }

private:
    PFile* m_stream;
    u64 m_remaining = UNKNOWN;
    bool m_ok = true;
};

class PRTStreamWriter
{
public:
    explicit PRTStreamWriter(PFile* stream) : m_stream(stream) {}

    void Write(const void* data, u32 length)
    {
        if (length != 0)
            m_stream->Write(data, length);
    }
    void U32(u32 value)
    {
        u8 b[4];
        StoreLe32(b, value);
        Write(b, 4);
    }
    void F32(f32 value)
    {
        u32 bits;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }

private:
    PFile* m_stream;
};
