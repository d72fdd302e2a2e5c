// File object over replaceable global read, write, seek, open, close and exists hooks, and
// memory streams over a caller's buffer.
#pragma once

#include "ptypes.h"

// For files the C run time's FILE*; for memory streams the address of the stream's cursor.
using PFileHandle = void*;

using PFileReadFn = u32 (*)(u32 length, void* buffer, u32* error, PFileHandle handle);
using PFileWriteFn = u32 (*)(u32 length, const void* buffer, u32* error, PFileHandle handle);
using PFileSeekFn = i32 (*)(u32 unused, i32 offset, u32 code, PFileHandle handle);
using PFileExistsFn = bool (*)(const char* name);
using PFileOpenFn = PFileHandle (*)(const char* name, u32 mode);
using PFileCloseFn = void (*)(PFileHandle handle);
using PFileSpareFn = void*;

u32 FileReadDefault(u32 length, void* buffer, u32* error, PFileHandle handle);
u32 FileWriteDefault(u32 length, const void* buffer, u32* error, PFileHandle handle);
i32 FileSeekDefault(u32 unused, i32 offset, u32 code, PFileHandle handle);
bool FileExistsDefault(const char* name);
u32 FileMemoryRead(u32 length, void* buffer, u32* error, PFileHandle handle);
u32 FileMemoryWrite(u32 length, const void* buffer, u32* error, PFileHandle handle);
i32 FileMemorySeek(u32 unused, i32 offset, u32 code, PFileHandle handle);

// The hooks. Open and close are null by default (the buffered open and close are used).
extern PFileReadFn g_fileReadHook;
extern PFileWriteFn g_fileWriteHook;
extern PFileSeekFn g_fileSeekHook;
extern PFileExistsFn g_fileExistsHook;
extern PFileOpenFn g_fileOpenHook;
extern PFileCloseFn g_fileCloseHook;
extern PFileReadFn g_fileMemoryReadHook;
extern PFileWriteFn g_fileMemoryWriteHook;
extern PFileSpareFn g_fileSpareHookA;
extern PFileSpareFn g_fileSpareHookB;

class PFile
{
public:
    enum : u32
    {
        MODE_RB = 0,
        MODE_WB = 1,
        MODE_WB_PLUS = 2,
        MODE_A = 3,
        MODE_A_PLUS = 4,
    };
    enum : u32
    {
        SEEK_CODE_END = 1,
        SEEK_CODE_START = 2,
        SEEK_CODE_SIZE = 3,
        SEEK_CODE_CURRENT = 4,
        SEEK_CODE_POSITION = 5,
    };
    static constexpr u32 KIND_MEMORY = 4;
    static constexpr u32 DIRECTION_READ = 0;
    static constexpr u32 DIRECTION_WRITE = 1;

    // The stream state a memory handle points at; the cursor comes first.
    struct MemoryStream
    {
        u8* cursor;
        u8* begin;
        u8* end; // null for the unbounded form
    };

    PFile() = default;
    // Closes a file that is still open.
    virtual ~PFile();
    PFile(const PFile&) = delete;
    PFile& operator=(const PFile&) = delete;

    bool Open(const char* name, u32 mode);
    // Unbounded form: the caller keeps reads and writes inside its buffer.
    bool OpenMemory(u32 kind, u32 direction, void* buffer);
    // Bounded form: reads and writes are clamped to [buffer, buffer + length); the part of a
    // read past the end is zero-filled.
    bool OpenMemory(u32 kind, u32 direction, void* buffer, u32 length);

    void Read(void* buffer, u32 length);
    void Write(const void* buffer, u32 length);
    // Files use the global seek hook. Memory streams use FileMemorySeek.
    i32 Seek(i32 offset, u32 code);
    bool Close();

    bool IsOpen() const { return m_handle != nullptr; }
    bool IsMemory() const { return m_handle == &m_memory; }
    // Bytes consumed from the start of a memory stream's buffer.
    u32 MemoryPosition() const;
    // True for a memory stream opened with a length.
    bool IsBoundedMemory() const { return IsMemory() && m_memory.end != nullptr; }
    // Bytes a bounded memory stream can still read or write; 0 for any other stream.
    u32 MemoryRemaining() const;

    static void SetReadWriteHooks(PFileReadFn read, PFileWriteFn write);
    static void SetOpenCloseHooks(PFileOpenFn open, PFileCloseFn close);
    static void SetSeekHook(PFileSeekFn seek);
    static void SetExistsHook(PFileExistsFn exists);
    static void SetSpareHooks(PFileSpareFn a, PFileSpareFn b);

private:
    PFileHandle m_handle = nullptr;
    MemoryStream m_memory = {};
    u32 m_reserved = 0;
    PFileReadFn m_read = nullptr;
    PFileWriteFn m_write = nullptr;
};
