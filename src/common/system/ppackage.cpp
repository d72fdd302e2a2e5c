// Package reading (from a file or an image), entry loading and the writers.
#include "ppackage.h"

#include "pcodec.h"
#include "pendian.h"
#include "pmemorytracker.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Far above any package of the game: an entry claiming more is damaged, and a data area
// beyond it is refused as a failed allocation.
constexpr u64 kMaxUnpacked = 256u << 20;

// A size of 0 is raised to 1 so that a null result can only mean failure.
u8* Allocate(u32 size, u32 alignment, u32 line)
{
    return static_cast<u8*>(
        PMemoryTracker::Global().Alloc(size ? size : 1, alignment, line, "ppackage"));
}

void FreeBlock(void* p)
{
    // Null is allowed, which lets Release and Open pass pointers that were not set.
    PMemoryTracker::Global().Free(p);
}

// A view of one directory entry. The name points into the directory bytes, so it is valid only
// while that buffer lives; ReadDirectory copies it into the record.
struct Entry
{
    u32 stored;
    u32 offset;
    u32 unpacked;
    u32 reserved;
    u32 method;
    const char* name; // 64 bytes, not necessarily terminated
};

Entry ParseEntry(const u8* p)
{
    return {LoadLe32(p),      LoadLe32(p + 4),  LoadLe32(p + 8),
            LoadLe32(p + 12), LoadLe32(p + 16), reinterpret_cast<const char*>(p + 20)};
}

// The padded slot of a directory size, without the wrap to 0 that SlotSize has near 4 GiB.
u64 DirectorySlot(u32 size)
{
    // A size that is already a multiple still gets one more slot. With 64-byte slots 100 gives
    // 128, 128 gives 192 and 0 gives 64, so even an empty entry has an address of its own.
    return (static_cast<u64>(size) & ~static_cast<u64>(PPackage::kSlotAlignment - 1)) +
           PPackage::kSlotAlignment;
}

// Whether the entry's method can give its unpacked size from its stored bytes.
bool SizePlausible(const Entry& e)
{
    return e.unpacked <= kMaxUnpacked && e.unpacked <= CodecMaxDecodedSize(e.method, e.stored);
}

// The entry's room in the data area: a stored package's slots are the file's layout; in a
// packed one an entry claiming more than it can give gets none, as it is left out.
u64 DataAreaSlot(const Entry& e, u32 packageMethod)
{
    if (packageMethod != PCODEC_NONE && !SizePlausible(e))
        return 0;
    return DirectorySlot(e.unpacked);
}

// Requires a terminator within the field, so that later code can treat the name as a C string
// without reading into the next entry.
bool NameUsable(const char* name)
{
    return name[0] != '\0' && std::memchr(name, 0, PPackage::kNameSize) != nullptr;
}

// Names written below a directory must stay below it.
bool NameSafeAsPath(const char* name)
{
    // Refuses absolute paths, backslash separators and drive letters, any of which could lead out
    // of the target directory on some platform.
    if (name[0] == '/' || std::strchr(name, '\\') || std::strchr(name, ':'))
        return false;
    const char* p = name;
    while (*p)
    {
        const char* end = std::strchr(p, '/');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        // Only a whole component of two dots is refused: "a/../b" fails, while "a..b" and "..x"
        // pass.
        if (n == 2 && p[0] == '.' && p[1] == '.')
            return false;
        if (!end)
            break;
        p = end + 1;
    }
    return true;
}
} // namespace

PPackage::PPackage(const char* path, u32 mode, u32 writeMethod)
{
    m_writeMethod = static_cast<u8>(writeMethod);
    // A constructor can't return the result, so a failure shows only in m_error and in m_open
    // staying 0.
    Open(path, mode);
}

PPackage::~PPackage()
{
    Destruct();
}

// Returns false so that a caller can set the error and leave in one statement.
bool PPackage::Fail(u32 error)
{
    m_error = error;
    return false;
}

// The codecs' scratch memory is allocated on first need and shared by packing and unpacking until
// Release. Null means the allocation failed, and the next call tries again.
u8* PPackage::Work()
{
    if (!m_work)
        m_work = Allocate(kCodecWorkSize, 16, __LINE__);
    return m_work;
}

// A record's data lies either inside the data area, inside the image or in a block of its own.
// Only the last kind may be freed alone; the other two go with the memory around them.
bool PPackage::OwnsRecordBuffer(const u8* data) const
{
    if (!data)
        return false;
    if (m_dataArea && data >= m_dataArea && data < m_dataArea + m_dataAreaBytes)
        return false;
    if (m_image && data >= m_image && data < m_image + m_imageSize)
        return false;
    return true;
}

void PPackage::Release()
{
    if (m_file.IsOpen())
        m_file.Close();
    PString key;
    PPackageRecord record;
    // The records must be freed while m_dataArea and m_image are still set, because
    // OwnsRecordBuffer compares against their ranges. Clearing those first would make every
    // pointer look like a separate block.
    for (bool more = m_directory.First(key, record); more; more = m_directory.Next(key, record))
    {
        if (OwnsRecordBuffer(record.data))
            FreeBlock(record.data);
        FreeBlock(record.outsidePath);
    }
    m_directory.Clear();
    // For an image with stored entries the data area points into the image and is not owned, so
    // the memory is freed once, through m_image.
    if (m_ownsDataArea)
        FreeBlock(m_dataArea);
    if (m_ownsImage)
        FreeBlock(m_image);
    FreeBlock(m_work);
    m_work = nullptr;
    m_dataArea = nullptr;
    m_dataAreaBytes = 0;
    m_ownsDataArea = false;
    m_image = nullptr;
    m_imageSize = 0;
    m_ownsImage = 0;
    m_open = 0;
    m_mode = MODE_DIRECTORY;
    m_dataAreaSize = 0;
    m_fileSize = 0;
    m_path.Destruct();
}

void PPackage::Destruct()
{
    Release();
}

// Needs m_fileSize and m_mode set beforehand. Word 0 is the file size, 1 the entry count, 2 the
// sum of stored sizes, 3 of unpacked sizes, 5 the method, 7 the slot alignment and 8 the sum of
// padded stored sizes, as Rebuild writes them.
bool PPackage::CheckHeader(const u32* header) const
{
    if (!header)
        return false;
    if (header[2] > header[0] || header[0] != m_fileSize)
        return false;
    // Only the image mode depends on the slot layout; the other modes find each entry by its
    // offset.
    if (m_mode == MODE_IMAGE && header[7] != kSlotAlignment)
        return false;
    if (header[5] > PCODEC_LZSS)
        return false;
    // Computed in 64 bits so that a huge entry count can't wrap to a small directory. Once it
    // holds, the u32 directory sizes computed in Open and OpenImage can't overflow either.
    return kHeaderSize + static_cast<u64>(header[1]) * kEntrySize <= m_fileSize;
}

// Adds up all entries and compares the sums with the header. The sums are 64-bit, so a total that
// passes 4 GiB can't wrap round to a matching value. The directory must hold all entries that word
// 1 announces.
bool PPackage::CheckDirectory(const Header& header, const u8* directory, u32 directoryBase) const
{
    const u32* w = header.words;
    u64 stored = 0, unpacked = 0, storedSlots = 0, unpackedSlots = 0;
    for (u32 i = 0; i < w[1]; ++i)
    {
        const Entry e = ParseEntry(directory + i * kEntrySize);
        stored += e.stored;
        unpacked += e.unpacked;
        storedSlots += DirectorySlot(e.stored);
        unpackedSlots += DirectorySlot(e.unpacked);
    }
    if (stored != w[2] || unpacked != w[3] || storedSlots != w[8])
        return false;
    if (m_mode != MODE_IMAGE)
        return true;
    // Stored data occupies whole slots after the directory, while packed data follows without
    // padding, so the room the data must have differs.
    const u64 dataBytes = w[5] == PCODEC_NONE ? unpackedSlots : w[2];
    return directoryBase + dataBytes <= m_fileSize;
}

// Adds up the same DataAreaSlot values by which ReadDirectory moves its cursor. The two must stay
// in step, or entries would be unpacked outside the area.
bool PPackage::AllocateDataArea(const Header& header, const u8* directory)
{
    u64 bytes = 0;
    for (u32 i = 0; i < header.words[1]; ++i)
        bytes += DataAreaSlot(ParseEntry(directory + i * kEntrySize), header.words[5]);
    if (bytes > kMaxUnpacked)
        return Fail(ERROR_ALLOC);
    // No entry gets any room, so m_dataArea stays null and this still counts as success.
    if (bytes == 0)
        return true;
    m_dataArea = Allocate(static_cast<u32>(bytes), 64, __LINE__);
    if (!m_dataArea)
        return Fail(ERROR_ALLOC);
    // The padding behind each entry reads as zeros.
    std::memset(m_dataArea, 0, static_cast<size_t>(bytes));
    m_dataAreaBytes = static_cast<u32>(bytes);
    m_ownsDataArea = true;
    return true;
}

// Succeeds only if exactly unpackedSize bytes come out; a short result counts as damage. An empty
// entry succeeds without calling a decoder.
bool PPackage::Unpack(const u8* in, u32 inSize, u32 method, u8* out, u32 unpackedSize)
{
    if (unpackedSize == 0)
        return true;
    switch (method)
    {
    case PCODEC_NONE:
        // Stored bytes beyond the unpacked size are allowed and left uncopied.
        if (inSize < unpackedSize)
            return false;
        std::memcpy(out, in, unpackedSize);
        return true;
    case PCODEC_RLE:
        return RleDecode(out, in, static_cast<i32>(unpackedSize), static_cast<i32>(inSize)) ==
               static_cast<i32>(unpackedSize);
    case PCODEC_LZO1X:
    {
        // Holds the expected size for the call and is compared with it again afterwards, to catch
        // a stream that ends early.
        u32 n = unpackedSize;
        return Work() && Lzo1xDecompress(in, inSize, out, &n, m_work) && n == unpackedSize;
    }
    case PCODEC_LZSS:
        return Work() && LzssDecode(out, in, m_work, inSize, unpackedSize) == unpackedSize;
    default:
        return false;
    }
}

// Builds the records with two cursors: slot moves through the data area and packedAt through the
// packed bytes. With 64-byte slots and a first entry of 10 stored and 30 unpacked bytes, the
// second one is unpacked from packed + 10 to m_dataArea + 64. The packed pointer is null for a
// stored package and outside image mode.
void PPackage::ReadDirectory(const Header& header, const u8* directory, const u8* packed,
                             u32 packedSize)
{
    const u32* w = header.words;
    const u64 base = kHeaderSize + static_cast<u64>(w[1]) * kEntrySize;
    u64 slot = 0;
    u64 packedAt = 0;
    for (u32 i = 0; i < w[1]; ++i)
    {
        const Entry e = ParseEntry(directory + i * kEntrySize);
        // Damaged entries are left out; the cursors still step over them. The size check
        // comes before any room is made for the entry (a record's buffer is a SlotSize block).
        bool usable = NameUsable(e.name) && e.method <= PCODEC_LZSS && e.offset >= base &&
                      static_cast<u64>(e.offset) + e.stored <= m_fileSize && SizePlausible(e);
        PPackageRecord record;
        record.unpackedSize = e.unpacked;
        record.storedSize = e.stored;
        record.offset = e.offset;
        record.reserved = e.reserved;
        record.method = e.method;
        if (usable)
            std::memcpy(record.name, e.name, kNameSize);
        if (m_mode == MODE_IMAGE && usable)
        {
            u8* target = m_dataArea + slot;
            // In a stored package the data is already in its slot, so the record just points
            // there. That works only for an entry that is itself stored and whose two sizes agree.
            if (w[5] == PCODEC_NONE)
                usable = e.method == PCODEC_NONE && e.stored == e.unpacked;
            else
                usable = packed && packedAt + e.stored <= packedSize &&
                         Unpack(packed + packedAt, e.stored, e.method, target, e.unpacked);
            record.data = target;
        }
        slot += DataAreaSlot(e, w[5]);
        packedAt += e.stored;
        if (usable)
            m_directory.Insert(PString(record.name), record, false);
    }
}

// Reads and checks the header, then the directory, then in image mode all data, and sets m_open
// last, so each failure leaves it 0. Image mode closes the file afterwards; the other modes keep
// it open because LoadRecord reads entries from it.
bool PPackage::Open(const char* path, u32 mode)
{
    const u8 writeMethod = m_writeMethod;
    Release();
    m_writeMethod = writeMethod;
    if (!path || !m_file.Open(path, PFile::MODE_RB))
        return Fail(ERROR_OPEN);
    // An unknown mode above MODE_IMAGE is treated as MODE_DIRECTORY.
    m_mode = static_cast<u8>(mode > MODE_IMAGE ? MODE_DIRECTORY : mode);
    m_path.Assign(path);
    const i32 size = m_file.Seek(0, PFile::SEEK_CODE_SIZE);
    // A failed or negative size becomes 0 and is then refused as too short for a header.
    m_fileSize = size > 0 ? static_cast<u32>(size) : 0;

    Header header{};
    u8 raw[kHeaderSize];
    if (m_fileSize < kHeaderSize)
    {
        m_file.Close();
        return Fail(ERROR_HEADER);
    }
    m_file.Read(raw, kHeaderSize);
    for (u32 i = 0; i < 16; ++i)
        header.words[i] = LoadLe32(raw + i * 4);
    if (!CheckHeader(header.words))
    {
        m_file.Close();
        return Fail(ERROR_HEADER);
    }

    const u32 n = header.words[1];
    const u32 base = kHeaderSize + n * kEntrySize;
    u8* directory = Allocate(n * kEntrySize, 4, __LINE__);
    if (!directory)
    {
        m_file.Close();
        return Fail(ERROR_ALLOC);
    }
    m_file.Read(directory, n * kEntrySize);
    if (!CheckDirectory(header, directory, base))
    {
        FreeBlock(directory);
        m_file.Close();
        return Fail(ERROR_HEADER);
    }

    u8* packed = nullptr;
    if (m_mode == MODE_IMAGE)
    {
        if (!AllocateDataArea(header, directory))
        {
            FreeBlock(directory);
            m_file.Close();
            return false;
        }
        m_dataAreaSize = header.words[8];
        if (header.words[5] == PCODEC_NONE)
        {
            // The slots in the file have the same layout as the data area, so one read fills all
            // entries.
            m_file.Read(m_dataArea, m_dataAreaBytes);
        }
        else
        {
            packed = Allocate(header.words[2], 4, __LINE__);
            if (!packed)
            {
                FreeBlock(directory);
                m_file.Close();
                return Fail(ERROR_ALLOC);
            }
            m_file.Read(packed, header.words[2]);
        }
        m_file.Close();
    }

    ReadDirectory(header, directory, packed, header.words[2]);
    FreeBlock(packed);
    FreeBlock(directory);
    m_open = 1;

    if (m_mode == MODE_READ_ALL)
    {
        // The names are collected before loading, since LoadRecord writes to the directory and
        // would disturb the walk over it.
        std::vector<PString> names;
        PString key;
        PPackageRecord record;
        for (bool more = m_directory.First(key, record); more; more = m_directory.Next(key, record))
            names.push_back(key);
        for (const PString& name : names)
        {
            u8* data = nullptr;
            // The result is not needed: the buffer is kept in the record, and an entry that fails
            // stays without data, so a later Load tries it again.
            Load(name.CStr(), &data);
        }
    }
    return true;
}

// With stored entries the records point into the image, so an image the caller keeps must outlive
// the package or its next Release. Packed entries are unpacked into a data area, and the image is
// not used after the call.
bool PPackage::OpenImage(u8* image, u32 size, bool owns)
{
    // With no image given, this only tells whether a package is already open.
    if (!image)
        return m_open != 0;
    const u8 writeMethod = m_writeMethod;
    Release();
    m_writeMethod = writeMethod;
    // Taken over before the checks, so an owned image that is then refused is still freed, by the
    // next Release.
    m_ownsImage = owns ? 1 : 0;
    m_image = image;
    m_imageSize = size;
    m_mode = MODE_IMAGE;
    m_fileSize = size;

    if (size < kHeaderSize)
        return Fail(ERROR_HEADER);
    Header header{};
    for (u32 i = 0; i < 16; ++i)
        header.words[i] = LoadLe32(image + i * 4);
    if (!CheckHeader(header.words))
        return Fail(ERROR_HEADER);
    const u32 base = kHeaderSize + header.words[1] * kEntrySize;
    const u8* directory = image + kHeaderSize;
    if (!CheckDirectory(header, directory, base))
        return Fail(ERROR_HEADER);

    m_dataAreaSize = header.words[8];
    if (header.words[5] == PCODEC_NONE)
    {
        // The data area is a view into the image and m_ownsDataArea stays false, which keeps
        // Release from freeing a pointer into the middle of a block.
        m_dataArea = image + base;
        m_dataAreaBytes = size - base;
        ReadDirectory(header, directory, nullptr, 0);
    }
    else
    {
        if (!AllocateDataArea(header, directory))
            return false;
        ReadDirectory(header, directory, image + base, header.words[2]);
        // Every entry now lives in the data area.
        if (m_ownsImage)
            FreeBlock(m_image);
        // Cleared so that Release does not free the image again.
        m_image = nullptr;
        m_imageSize = 0;
        m_ownsImage = 0;
    }
    m_open = 1;
    return true;
}

// Looks only in the directory; an entry that is listed can still fail to load.
bool PPackage::Exists(const char* name)
{
    PPackageRecord record;
    return name && m_directory.Find(PString(name), record);
}

// Makes a buffer for one entry and fills it from its outside file or from the open package. In
// MODE_DIRECTORY the buffer is not kept and belongs to the caller; in the other modes it goes into
// the record and belongs to the package.
bool PPackage::LoadRecord(PPackageRecord& record, u8** data)
{
    u8* buffer = Allocate(SlotSize(record.unpackedSize), 64, __LINE__);
    if (!buffer)
        return Fail(ERROR_ALLOC);
    // The padding, and the tail of an outside file that has become shorter, read as zeros.
    std::memset(buffer, 0, SlotSize(record.unpackedSize));
    bool ok = false;
    if (record.outsidePath)
    {
        PFile outside;
        if (!outside.Open(record.outsidePath, PFile::MODE_RB))
        {
            FreeBlock(buffer);
            return Fail(ERROR_OUTSIDE_FILE);
        }
        // The file may have changed since it was added: read no more than it holds now.
        const i32 now = outside.Seek(0, PFile::SEEK_CODE_SIZE);
        const u32 n = now < 0 ? 0
                              : (static_cast<u32>(now) < record.unpackedSize ? static_cast<u32>(now)
                                                                             : record.unpackedSize);
        outside.Read(buffer, n);
        outside.Close();
        ok = true;
    }
    else if (!m_file.IsOpen())
    {
        FreeBlock(buffer);
        return Fail(ERROR_NOT_OPEN);
    }
    else if (m_file.Seek(static_cast<i32>(record.offset), PFile::SEEK_CODE_START) != 0)
    {
        FreeBlock(buffer);
        return Fail(ERROR_SOURCE);
    }
    else if (record.method == PCODEC_NONE)
    {
        // Reads no more than the entry has stored; if that is less than the unpacked size, the
        // next line turns it into a failure.
        m_file.Read(buffer, record.unpackedSize < record.storedSize ? record.unpackedSize
                                                                    : record.storedSize);
        ok = record.storedSize >= record.unpackedSize;
    }
    else
    {
        u8* packed = Allocate(record.storedSize, 4, __LINE__);
        if (!packed)
        {
            FreeBlock(buffer);
            return Fail(ERROR_ALLOC);
        }
        m_file.Read(packed, record.storedSize);
        ok = Unpack(packed, record.storedSize, record.method, buffer, record.unpackedSize);
        FreeBlock(packed);
    }
    if (!ok)
    {
        FreeBlock(buffer);
        return false;
    }
    if (m_mode != MODE_DIRECTORY)
    {
        record.data = buffer;
        // The record here is a copy, so it has to be written back over the one in the directory
        // for the next Load to find the buffer.
        m_directory.Insert(PString(record.name), record, true);
    }
    *data = buffer;
    return true;
}

// Returns the unpacked size, which is 0 for an empty entry as well as for a failure, so callers
// test *data instead. In MODE_DIRECTORY the caller must free the buffer through the tracker;
// otherwise it stays valid until Unload, Remove or Release.
u32 PPackage::Load(const char* name, u8** data)
{
    if (data)
        *data = nullptr;
    PPackageRecord record;
    if (!name || !data || !m_directory.Find(PString(name), record))
        return 0;
    if (!record.data && !LoadRecord(record, data))
        return 0;
    // In MODE_DIRECTORY LoadRecord has set *data itself and left record.data null, so it must not
    // be overwritten here.
    if (record.data)
        *data = record.data;
    return record.unpackedSize;
}

// The position of the walk is kept in m_directory, so only one walk can run at a time; Rebuild and
// Release start their own.
bool PPackage::First(PPackageRecord& out)
{
    PString key;
    return m_directory.First(key, out);
}

bool PPackage::Next(PPackageRecord& out)
{
    PString key;
    return m_directory.Next(key, out);
}

// Only the name and size are taken now; LoadRecord reads the contents from the path when they are
// first needed. The entry's key is the file name without its directory, so two files of the same
// name in different directories collide.
bool PPackage::AddFile(const char* path, PPackageRecord* out)
{
    PFile file;
    if (!path || !file.Open(path, PFile::MODE_RB))
        return Fail(ERROR_OPEN);
    const i32 size = file.Seek(0, PFile::SEEK_CODE_SIZE);
    file.Close();

    PString full;
    full.AssignPath(path);
    PString name;
    full.FileName(name);
    if (name.IsEmpty())
        return Fail(ERROR_NO_FILE_NAME);
    // The terminator needs a place in the field: with 64 bytes the longest name has 63 characters.
    if (name.Length() >= static_cast<i32>(kNameSize))
        return Fail(ERROR_NAME_TOO_LONG);

    const size_t pathLength = std::strlen(path);
    // The record keeps its own copy of the path, which Remove or Release frees.
    char* copy = reinterpret_cast<char*>(Allocate(static_cast<u32>(pathLength + 1), 4, __LINE__));
    if (!copy)
        return Fail(ERROR_ALLOC);
    std::memcpy(copy, path, pathLength + 1);

    PPackageRecord record;
    record.unpackedSize = size > 0 ? static_cast<u32>(size) : 0;
    record.storedSize = record.unpackedSize;
    record.method = PCODEC_NONE;
    std::memcpy(record.name, name.CStr(), static_cast<size_t>(name.Length()) + 1);
    record.outsidePath = copy;
    // An entry of that name is kept: the new path copy is dropped, the caller gets the existing
    // record, and the call still succeeds.
    if (!m_directory.Insert(name, record, false))
    {
        FreeBlock(copy);
        m_directory.Find(name, record);
    }
    if (out)
        *out = record;
    return true;
}

// Frees only a buffer of the entry's own; data in the data area or the image stays. The entry
// remains listed and can be loaded again, but pointers that Load gave out for it are dead.
void PPackage::Unload(const char* name)
{
    PPackageRecord record;
    if (!name || !m_directory.Find(PString(name), record) || !OwnsRecordBuffer(record.data))
        return;
    FreeBlock(record.data);
    record.data = nullptr;
    m_directory.Insert(PString(name), record, true);
}

// A null or empty name counts as nothing to do and gives true, while a name that is not listed
// gives false. The buffers are freed first because the record holding their addresses goes with
// the entry.
bool PPackage::Remove(const char* name)
{
    if (!name || name[0] == '\0')
        return true;
    PPackageRecord record;
    if (!m_directory.Find(PString(name), record))
        return false;
    if (OwnsRecordBuffer(record.data))
        FreeBlock(record.data);
    FreeBlock(record.outsidePath);
    return m_directory.Remove(PString(name));
}

// Returns the number of bytes written to out, which must have room for CodecMaxEncodedSize bytes,
// or for size bytes in the default case that copies.
u32 PPackage::Compress(const u8* in, u32 size, u32 method, u8* out)
{
    if (size == 0)
        return 0;
    switch (method)
    {
    case PCODEC_RLE:
        return static_cast<u32>(RleEncode(out, in, static_cast<i32>(size)));
    case PCODEC_LZO1X:
    {
        u32 n = 0;
        return (Work() && Lzo1xCompress(in, size, out, &n, m_work)) ? n : 0;
    }
    case PCODEC_LZSS:
    {
        const i32 n = Work() ? LzssEncode(out, in, m_work, static_cast<i32>(size)) : -1;
        return n > 0 ? static_cast<u32>(n) : 0;
    }
    default:
        std::memcpy(out, in, size);
        return size;
    }
}

// Writes one entry at the file's current position. The pad flag matters only for stored output, as
// packed entries follow each other without gaps.
bool PPackage::Extract(const PPackageRecord& record, PFile* out, bool pad, u32 method)
{
    if (!out)
        return false;
    u8* data = nullptr;
    const u32 size = Load(record.name, &data);
    if (!data)
        return false;
    bool ok = true;
    if (method == PCODEC_NONE)
    {
        out->Write(data, size);
        if (pad)
        {
            static const u8 zeros[kSlotAlignment] = {};
            // A slot is at least one byte larger than the data and at most a full kSlotAlignment
            // larger, so the zero block is just long enough. With 64-byte slots 100 bytes get 28
            // zeros and 128 bytes get 64.
            out->Write(zeros, SlotSize(size) - size);
        }
    }
    else
    {
        u8* packed = Allocate(CodecMaxEncodedSize(method, size), 4, __LINE__);
        if (packed)
        {
            out->Write(packed, Compress(data, size, method, packed));
            FreeBlock(packed);
        }
        else
        {
            ok = Fail(ERROR_ALLOC);
        }
    }
    // Only in this mode did Load hand over a buffer of our own; in the others it still belongs to
    // the package.
    if (m_mode == MODE_DIRECTORY)
        FreeBlock(data);
    return ok;
}

// Tells how large the entry would be with the given method; the packed bytes themselves are thrown
// away. For PCODEC_NONE this is the unpacked size without padding.
u32 PPackage::LoadCompressed(const char* name, u32 method)
{
    u8* data = nullptr;
    const u32 size = Load(name, &data);
    if (!data)
        return 0;
    u32 result = size;
    if (method != PCODEC_NONE)
    {
        u8* packed = Allocate(CodecMaxEncodedSize(method, size), 4, __LINE__);
        if (packed)
        {
            result = Compress(data, size, method, packed);
            FreeBlock(packed);
        }
        else
        {
            result = 0;
            m_error = ERROR_ALLOC;
        }
    }
    if (m_mode == MODE_DIRECTORY)
        FreeBlock(data);
    return result;
}

bool PPackage::ExtractToPath(const char* name, const char* directory)
{
    PPackageRecord record;
    if (!name || !m_directory.Find(PString(name), record))
        return Fail(ERROR_OPEN);
    if (!NameSafeAsPath(record.name))
        return Fail(ERROR_CREATE);
    PString path(directory);
    // Trailing slashes are dropped before one is added, so "out//" and "out" both lead to
    // "out/name".
    while (!path.IsEmpty() && path.CharAt(path.Length() - 1) == '/')
        path.DropLast();
    path.Append("/");
    path.Append(record.name);

    u8* data = nullptr;
    const u32 size = Load(record.name, &data);
    if (!data)
        return Fail(ERROR_SOURCE);
    PFile out;
    const bool created = out.Open(path.CStr(), PFile::MODE_WB);
    if (created)
    {
        out.Write(data, size);
        out.Close();
    }
    if (m_mode == MODE_DIRECTORY)
        FreeBlock(data);
    return created ? true : Fail(ERROR_CREATE);
}

// Works in two passes: the first loads and packs every entry to learn its size, the second packs
// again and writes. The header and directory precede the data, so all sizes must be known first,
// and both passes must pack to the same length.
bool PPackage::Rebuild(const char* path)
{
    if (!path)
        return Fail(ERROR_CREATE);
    // Writing over the package's own file would destroy the source of its entries. The old file is
    // therefore renamed within its directory and read from there, and m_path keeps pointing to it
    // afterwards.
    if (!m_path.IsEmpty() && m_path.Compare(path) == 0)
    {
        const bool wasOpen = m_file.IsOpen();
        if (wasOpen)
            m_file.Close();
        PString temp;
        m_path.Directory(temp);
        temp.Append("/~temp000.pkg");
        if (std::rename(m_path.CStr(), temp.CStr()) != 0)
        {
            // The rename failed and the file is still in its place, so reopening it keeps the
            // package usable.
            if (wasOpen)
                m_file.Open(m_path.CStr(), PFile::MODE_RB);
            return Fail(ERROR_OPEN);
        }
        m_path.Assign(temp);
        if (wasOpen && !m_file.Open(m_path.CStr(), PFile::MODE_RB))
            return Fail(ERROR_OPEN);
    }

    const u32 c = m_writeMethod;
    // Copied before any loading, because Load may write to the directory during a walk. The fixed
    // order also keeps sizes, offsets and data matched by index.
    std::vector<PPackageRecord> records;
    {
        PString key;
        PPackageRecord record;
        for (bool more = m_directory.First(key, record); more; more = m_directory.Next(key, record))
            records.push_back(record);
    }
    const u32 n = static_cast<u32>(records.size());
    std::vector<u32> stored(n);
    u64 storedSum = 0, unpackedSum = 0, paddedSum = 0, slotSum = 0;
    for (u32 i = 0; i < n; ++i)
    {
        // Every entry must be readable before anything is written.
        u8* data = nullptr;
        const u32 size = Load(records[i].name, &data);
        if (!data)
            return false;
        stored[i] = size;
        if (c != PCODEC_NONE)
        {
            u8* packed = Allocate(CodecMaxEncodedSize(c, size), 4, __LINE__);
            if (!packed)
            {
                if (m_mode == MODE_DIRECTORY)
                    FreeBlock(data);
                return Fail(ERROR_ALLOC);
            }
            stored[i] = Compress(data, size, c, packed);
            FreeBlock(packed);
        }
        if (m_mode == MODE_DIRECTORY)
            FreeBlock(data);
        storedSum += stored[i];
        unpackedSum += records[i].unpackedSize;
        slotSum += SlotSize(stored[i]);
        // The slot sum is padded whatever the method, as CheckDirectory compares it with word 8;
        // this one is the real length of the data. With 64-byte slots, stored sizes of 100 and 10
        // give a slot sum of 192 but only 110 bytes of packed data.
        paddedSum += c == PCODEC_NONE ? SlotSize(stored[i]) : stored[i];
    }
    const u64 fileSize = static_cast<u64>(kEntrySize) * n + kHeaderSize + paddedSum;
    // The size and the offsets are 32-bit fields, so a larger package can't be described.
    if (fileSize > 0xFFFFFFFFu)
        return Fail(ERROR_CREATE);

    // Words not set below, such as 4 and 6, are written as 0.
    u8 header[kHeaderSize] = {};
    StoreLe32(header + 0, static_cast<u32>(fileSize));
    StoreLe32(header + 4, n);
    StoreLe32(header + 8, static_cast<u32>(storedSum));
    StoreLe32(header + 12, static_cast<u32>(unpackedSum));
    StoreLe32(header + 20, c);
    StoreLe32(header + 28, kSlotAlignment);
    StoreLe32(header + 32, static_cast<u32>(slotSum));

    PFile out;
    if (!out.Open(path, PFile::MODE_WB))
        return Fail(ERROR_CREATE);
    out.Write(header, kHeaderSize);
    // Offsets count from the start of the file, and the data begins right after the last directory
    // entry.
    u32 offset = kHeaderSize + kEntrySize * n;
    for (u32 i = 0; i < n; ++i)
    {
        // The reserved field at byte 12 is not carried over from the source record and stays 0.
        u8 entry[kEntrySize] = {};
        StoreLe32(entry + 0, stored[i]);
        StoreLe32(entry + 4, offset);
        StoreLe32(entry + 8, records[i].unpackedSize);
        StoreLe32(entry + 16, c);
        std::memcpy(entry + 20, records[i].name, kNameSize);
        out.Write(entry, kEntrySize);
        // Must advance by exactly what Extract writes for the entry: a padded slot for stored
        // data, the bare bytes for packed data.
        offset += c == PCODEC_NONE ? SlotSize(stored[i]) : stored[i];
    }
    bool ok = true;
    // Runs in the same order as the directory was written, since Extract only appends and does not
    // seek to the recorded offset.
    for (u32 i = 0; i < n && ok; ++i)
        ok = Extract(records[i], &out, true, c);
    out.Close();
    return ok;
}
