// Package archives: a 64-byte header, 84-byte directory entries and entries stored raw or
// packed with RLE, LZO1X or LZSS; read from a file or from a whole package in memory.
#pragma once

#include "pfile.h"
#include "phashtable.h"
#include "pstring.h"
#include "ptypes.h"

// One directory entry as kept in memory.
struct PPackageRecord
{
    u32 unpackedSize = 0;
    u32 storedSize = 0;
    u32 offset = 0;
    u32 reserved = 0;
    u32 method = 0;
    char name[64] = {};
    // Path of an entry added from an outside file, else null.
    char* outsidePath = nullptr;
    // The entry's bytes in memory, or null.
    u8* data = nullptr;
};

class PPackage
{
public:
    static constexpr u32 kHeaderSize = 64;
    static constexpr u32 kEntrySize = 84;
    static constexpr u32 kNameSize = 64;
    static constexpr u32 kSlotAlignment = 64;

    enum Mode : u32
    {
        MODE_DIRECTORY = 0,
        MODE_READ_ALL = 1,
        MODE_IMAGE = 2,
    };

    enum Error : u32
    {
        ERROR_NO_FILE_NAME = 0,
        ERROR_NAME_TOO_LONG = 1,
        ERROR_OPEN = 2,
        ERROR_ALLOC = 3,
        ERROR_SOURCE = 4,
        ERROR_CREATE = 5,
        ERROR_NOT_OPEN = 6,
        ERROR_OUTSIDE_FILE = 7,
        ERROR_HEADER = 8,
    };

    // The slot an entry of size bytes takes: (size AND NOT 63) + 64.
    static u32 SlotSize(u32 size) { return (size & ~(kSlotAlignment - 1)) + kSlotAlignment; }

    PPackage() = default;
    PPackage(const char* path, u32 mode, u32 writeMethod);
    ~PPackage();
    PPackage(const PPackage&) = delete;
    PPackage& operator=(const PPackage&) = delete;

    bool Open(const char* path, u32 mode);
    // A whole package in memory (mode 2); with owns the package frees the image (a block from
    // the memory tracker) when it is done with it.
    bool OpenImage(u8* image, u32 size, bool owns);
    // header: 16 words. Stored sum within word 0, word 0 equal to the file (image) size and, in
    // mode 2, slots of 64; the directory must fit in the file as well.
    bool CheckHeader(const u32* header) const;

    bool Exists(const char* name);
    // The unpacked size and the bytes in *data; 0 when the name is absent. In mode 0 the buffer
    // belongs to the caller (free it through the memory tracker); in modes 1 and 2 to the package.
    u32 Load(const char* name, u8** data);
    bool First(PPackageRecord& out);
    bool Next(PPackageRecord& out);
    bool AddFile(const char* path, PPackageRecord* out);
    void Unload(const char* name);
    bool Remove(const char* name);

    bool Extract(const PPackageRecord& record, PFile* out, bool pad, u32 method);
    u32 LoadCompressed(const char* name, u32 method);
    bool ExtractToPath(const char* name, const char* directory);
    // Writes the package anew with the write compression method; true when it was written.
    bool Rebuild(const char* path);

    void Destruct();

    bool IsOpen() const { return m_open != 0; }
    u32 Mode() const { return m_mode; }
    u32 LastError() const { return m_error; }
    u32 FileSize() const { return m_fileSize; }
    u32 DataAreaSize() const { return m_dataAreaSize; }
    const u8* DataArea() const { return m_dataArea; }
    u32 EntryCount() const { return m_directory.Count(); }
    void SetWriteMethod(u32 method) { m_writeMethod = static_cast<u8>(method); }

private:
    struct Header
    {
        u32 words[16];
    };

    bool Fail(u32 error);
    void Release();
    // Checks the directory's sums against the header and the file's size.
    bool CheckDirectory(const Header& header, const u8* directory, u32 directoryBase) const;
    void ReadDirectory(const Header& header, const u8* directory, const u8* packed, u32 packedSize);
    bool LoadRecord(PPackageRecord& record, u8** data);
    bool Unpack(const u8* in, u32 inSize, u32 method, u8* out, u32 unpackedSize);
    u8* Work();
    // A buffer the package took for a record (not part of the data area or the image).
    bool OwnsRecordBuffer(const u8* data) const;
    bool AllocateDataArea(const Header& header, const u8* directory);
    // Compressed bytes of a loaded entry into out (sized by CodecMaxEncodedSize); the size.
    u32 Compress(const u8* in, u32 size, u32 method, u8* out);

    u8 m_open = 0;
    u8 m_ownsImage = 0;
    u8 m_mode = MODE_DIRECTORY;
    u8 m_writeMethod = 0;
    u32 m_dataAreaSize = 0;
    u32 m_error = 0;
    u32 m_fileSize = 0;
    PString m_path;
    PFile m_file;
    u8* m_image = nullptr;
    u32 m_imageSize = 0;
    u8* m_dataArea = nullptr;
    // Bytes records may point into from m_dataArea.
    u32 m_dataAreaBytes = 0;
    // Whether m_dataArea was allocated by the package (not a part of the image).
    bool m_ownsDataArea = false;
    u8* m_work = nullptr;
    PHashTable<PString, PPackageRecord> m_directory;
};
