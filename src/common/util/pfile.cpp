// File layer implementation over the C run time's buffered files.
#include "pfile.h"

#include <cstdio>
#include <cstring>

// Puts one stream interface over C run-time files and over memory owned by the caller, with global
// function pointers that can replace the file operations. Open and OpenMemory copy the read and
// write functions into the object, so a later SetReadWriteHooks affects only streams opened after
// it, while the seek and close hooks are looked up at the time of each call. A memory stream uses
// the object's own m_memory as its handle and moves through FileMemorySeek, so it never reaches
// the seek or close hook.
PFileReadFn g_fileReadHook = FileReadDefault;
PFileWriteFn g_fileWriteHook = FileWriteDefault;
PFileSeekFn g_fileSeekHook = FileSeekDefault;
PFileExistsFn g_fileExistsHook = FileExistsDefault;
PFileOpenFn g_fileOpenHook = nullptr;
PFileCloseFn g_fileCloseHook = nullptr;
PFileReadFn g_fileMemoryReadHook = FileMemoryRead;
PFileWriteFn g_fileMemoryWriteHook = FileMemoryWrite;
PFileSpareFn g_fileSpareHookA = nullptr;
PFileSpareFn g_fileSpareHookB = nullptr;

namespace
{
// Indexed directly by the mode given to PFile::Open, so the order is part of the interface: 0
// opens with "rb", 4 with "a+".
const char* const kModeStrings[] = {"rb", "wb", "wb+", "a", "a+"};

// Bytes a memory stream may still move, at most length.
u32 MemoryAvailable(const PFile::MemoryStream* s, u32 length)
{
    // A null end marks the unbounded form, where the full length is granted and the caller must
    // make sure the buffer is large enough.
    if (s->end == nullptr)
        return length;
    // A cursor at or past the end counts as nothing left; the bare difference would turn into a
    // huge unsigned number.
    const uintptr_t left = s->cursor < s->end ? static_cast<uintptr_t>(s->end - s->cursor) : 0;
    return left < length ? static_cast<u32>(left) : length;
}
} // namespace

u32 FileReadDefault(u32 length, void* buffer, u32* error, PFileHandle handle)
{
    // The whole request is one item, so the result is 1 or 0 and not a byte count. A read cut
    // short by the end of the file gives 0 with error 1, even if some bytes reached the buffer.
    const size_t n = std::fread(buffer, length, 1, static_cast<FILE*>(handle));
    if (error != nullptr)
        *error = n == 1 ? 0 : 1;
    return static_cast<u32>(n);
}

u32 FileWriteDefault(u32 length, const void* buffer, u32* error, PFileHandle handle)
{
    // As in FileReadDefault, the result counts one whole item: 1 when all the bytes were accepted,
    // otherwise 0.
    const size_t n = std::fwrite(buffer, length, 1, static_cast<FILE*>(handle));
    if (error != nullptr)
        *error = n == 1 ? 0 : 1;
    return static_cast<u32>(n);
}

i32 FileSeekDefault(u32, i32 offset, u32 code, PFileHandle handle)
{
    FILE* f = static_cast<FILE*>(handle);
    switch (code)
    {
    case PFile::SEEK_CODE_END:
        return std::fseek(f, offset, SEEK_END);
    case PFile::SEEK_CODE_START:
        return std::fseek(f, offset, SEEK_SET);
    case PFile::SEEK_CODE_SIZE:
    {
        // The size is found by moving to the end, so the old position is kept and restored;
        // without that, a size query would lose the reader's place.
        const long position = std::ftell(f);
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, position, SEEK_SET);
        return static_cast<i32>(size);
    }
    case PFile::SEEK_CODE_CURRENT:
        return std::fseek(f, offset, SEEK_CUR);
    case PFile::SEEK_CODE_POSITION:
        return static_cast<i32>(std::ftell(f));
    default:
        return 0;
    }
}

bool FileExistsDefault(const char* name)
{
    if (name == nullptr)
        return false;
    // Existence means "can be opened for reading", so a file that is there but refuses to open
    // counts as missing.
    FILE* f = std::fopen(name, "r");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

u32 FileMemoryRead(u32 length, void* buffer, u32* error, PFileHandle handle)
{
    PFile::MemoryStream* s = static_cast<PFile::MemoryStream*>(handle);
    const u32 n = MemoryAvailable(s, length);
    std::memcpy(buffer, s->cursor, n);
    // A short read fills the rest with zeros, so the buffer holds no stale bytes. Asking for 8
    // with 5 left gives 5 bytes, 3 zeros, error 1 and a result of 5.
    if (n < length)
        std::memset(static_cast<u8*>(buffer) + n, 0, length - n);
    s->cursor += n;
    if (error != nullptr)
        *error = n == length ? 0 : 1;
    return n;
}

u32 FileMemoryWrite(u32 length, const void* buffer, u32* error, PFileHandle handle)
{
    PFile::MemoryStream* s = static_cast<PFile::MemoryStream*>(handle);
    const u32 n = MemoryAvailable(s, length);
    std::memcpy(s->cursor, buffer, n);
    s->cursor += n;
    if (error != nullptr)
        *error = n == length ? 0 : 1;
    return n;
}

i32 FileMemorySeek(u32, i32 offset, u32 code, PFileHandle handle)
{
    PFile::MemoryStream* s = static_cast<PFile::MemoryStream*>(handle);
    // Without a known end only relative moves work. The other codes, size and position included,
    // return 0 and leave the cursor alone.
    if (s->end == nullptr)
    {
        if (code == PFile::SEEK_CODE_CURRENT)
            s->cursor += offset;
        return 0;
    }
    // The bounded form knows its size, so it answers like a file and keeps the cursor inside.
    const i64 size = s->end - s->begin;
    const i64 position = s->cursor - s->begin;
    i64 target = position;
    switch (code)
    {
    case PFile::SEEK_CODE_END:
        // The offset is added to the size, so going back from the end takes a negative one: size
        // 100 and offset -10 give 90.
        target = size + offset;
        break;
    case PFile::SEEK_CODE_START:
        target = offset;
        break;
    case PFile::SEEK_CODE_SIZE:
        return static_cast<i32>(size);
    case PFile::SEEK_CODE_CURRENT:
        target = position + offset;
        break;
    case PFile::SEEK_CODE_POSITION:
        return static_cast<i32>(position);
    default:
        return 0;
    }
    // A target equal to the size is allowed and leaves nothing to read. Anything outside is
    // refused with -1 and the cursor stays where it was.
    if (target < 0 || target > size)
        return -1;
    s->cursor = s->begin + target;
    return 0;
}

PFile::~PFile()
{
    if (IsOpen())
        Close();
}

bool PFile::Open(const char* name, u32 mode)
{
    // The old stream is closed before the new name is tried, so a failed Open leaves the object
    // closed.
    if (IsOpen())
        Close();
    if (name == nullptr)
        return false;
    PFileHandle handle = nullptr;
    // An open hook receives the mode unchecked; the table bound applies only to fopen, where a
    // mode of 5 or more leaves the handle null and fails.
    if (g_fileOpenHook != nullptr)
        handle = g_fileOpenHook(name, mode);
    else if (mode < sizeof(kModeStrings) / sizeof(kModeStrings[0]))
        handle = std::fopen(name, kModeStrings[mode]);
    if (handle == nullptr)
        return false;
    m_handle = handle;
    m_read = g_fileReadHook;
    m_write = g_fileWriteHook;
    return true;
}

bool PFile::OpenMemory(u32 kind, u32 direction, void* buffer)
{
    // Arguments are checked before the old stream is closed, so unlike in Open, a refused call
    // leaves that stream open.
    if (kind != KIND_MEMORY || buffer == nullptr || direction > DIRECTION_WRITE)
        return false;
    if (IsOpen())
        Close();
    m_memory.cursor = static_cast<u8*>(buffer);
    m_memory.begin = static_cast<u8*>(buffer);
    m_memory.end = nullptr;
    // The handle points into this object, so it is valid only while the object stays at the same
    // address.
    m_handle = &m_memory;
    m_read = nullptr;
    m_write = nullptr;
    // Only one direction gets a function. The other stays null, which makes Read or Write return
    // without touching anything.
    if (direction == DIRECTION_READ)
        m_read = g_fileMemoryReadHook;
    else
        m_write = g_fileMemoryWriteHook;
    return true;
}

bool PFile::OpenMemory(u32 kind, u32 direction, void* buffer, u32 length)
{
    if (buffer == nullptr && length != 0)
        return false;
    // A zero-length stream still needs a non-null base to tell it from the unbounded form.
    static u8 emptyBuffer[1];
    u8* base = buffer != nullptr ? static_cast<u8*>(buffer) : emptyBuffer;
    if (!OpenMemory(kind, direction, base))
        return false;
    // The end must be set after the call above, which resets it to null and so makes the stream
    // unbounded.
    m_memory.end = base + length;
    return true;
}

void PFile::Read(void* buffer, u32 length)
{
    if (length == 0 || m_handle == nullptr || m_read == nullptr || buffer == nullptr)
        return;
    u32 error = 0;
    m_read(length, buffer, &error, m_handle);
}

void PFile::Write(const void* buffer, u32 length)
{
    if (length == 0 || m_handle == nullptr || m_write == nullptr || buffer == nullptr)
        return;
    u32 error = 0;
    m_write(length, buffer, &error, m_handle);
}

i32 PFile::Seek(i32 offset, u32 code)
{
    if (m_handle == nullptr)
        return 0;
    if (IsMemory())
        return FileMemorySeek(0, offset, code, m_handle);
    return g_fileSeekHook(0, offset, code, m_handle);
}

bool PFile::Close()
{
    if (m_handle == nullptr)
        return false;
    if (!IsMemory())
    {
        // The handle must go back to the side that made it, so the open and close hooks belong
        // together and should not change while a file is open.
        if (g_fileCloseHook != nullptr)
            g_fileCloseHook(m_handle);
        else
            std::fclose(static_cast<FILE*>(m_handle));
    }
    m_handle = nullptr;
    m_memory = {};
    m_read = nullptr;
    m_write = nullptr;
    return true;
}

u32 PFile::MemoryPosition() const
{
    if (!IsMemory())
        return 0;
    return static_cast<u32>(m_memory.cursor - m_memory.begin);
}

u32 PFile::MemoryRemaining() const
{
    // Files, unbounded streams and exhausted streams all give 0, so 0 alone does not prove that a
    // bounded stream has ended.
    if (!IsBoundedMemory() || m_memory.cursor >= m_memory.end)
        return 0;
    return static_cast<u32>(m_memory.end - m_memory.cursor);
}

void PFile::SetReadWriteHooks(PFileReadFn read, PFileWriteFn write)
{
    g_fileReadHook = read;
    g_fileWriteHook = write;
}

void PFile::SetOpenCloseHooks(PFileOpenFn open, PFileCloseFn close)
{
    g_fileOpenHook = open;
    g_fileCloseHook = close;
}

void PFile::SetSeekHook(PFileSeekFn seek)
{
    g_fileSeekHook = seek;
}

void PFile::SetExistsHook(PFileExistsFn exists)
{
    g_fileExistsHook = exists;
}

void PFile::SetSpareHooks(PFileSpareFn a, PFileSpareFn b)
{
    g_fileSpareHookA = a;
    g_fileSpareHookB = b;
}
