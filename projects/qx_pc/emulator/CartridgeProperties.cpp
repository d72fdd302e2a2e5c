// Property storage and the record reader and writer of the properties text.
#include "CartridgeProperties.h"

#include <ostream>

namespace
{
constexpr u32 kInitialCapacity = 16;
constexpr i32 kLineBufferSize = 256;

// Copies the next line into buffer (at most size - 1 bytes, NUL-terminated) and returns its
// length, or -1 when nothing remains. A line ends at LF, or at CR, which also takes the byte
// after it. The rest of an over-long line is skipped.
i32 ReadLine(const char*& cursor, char* buffer, i32 size, i32& remaining)
{
    buffer[0] = 0;
    if (remaining <= 0)
        return -1;
    i32 length = 0;
    while (remaining > 0)
    {
        const char byte = *cursor++;
        --remaining;
        if (byte == '\n')
            break;
        if (byte == '\r')
        {
            // A CR at the very end has no byte after it to take.
            if (remaining > 0)
            {
                ++cursor;
                --remaining;
            }
            break;
        }
        if (length < size - 1)
            buffer[length++] = byte;
    }
    buffer[length] = 0;
    return length;
}
} // namespace

CartridgeProperties::CartridgeProperties(const CartridgeProperties* defaults)
    : mDefaults(defaults), mEntries(new Entry[kInitialCapacity]), mCapacity(kInitialCapacity)
{
}

CartridgeProperties::CartridgeProperties(const CartridgeProperties& other)
    : mDefaults(other.mDefaults), mEntries(new Entry[other.mCapacity]), mCapacity(other.mCapacity),
      mCount(other.mCount)
{
    for (u32 i = 0; i < mCount; ++i)
        mEntries[i] = other.mEntries[i];
}

CartridgeProperties& CartridgeProperties::operator=(const CartridgeProperties& other)
{
    if (this == &other)
        return *this;
    std::unique_ptr<Entry[]> entries(new Entry[other.mCapacity]);
    for (u32 i = 0; i < other.mCount; ++i)
        entries[i] = other.mEntries[i];
    mEntries = std::move(entries);
    mDefaults = other.mDefaults;
    mCapacity = other.mCapacity;
    mCount = other.mCount;
    return *this;
}

std::string CartridgeProperties::Get(std::string_view key) const
{
    for (u32 i = 0; i < mCount; ++i)
        if (mEntries[i].key == key)
            return mEntries[i].value;
    if (mDefaults)
        return mDefaults->Get(key);
    return std::string();
}

void CartridgeProperties::Set(std::string_view key, std::string_view value)
{
    for (u32 i = 0; i < mCount; ++i)
        if (mEntries[i].key == key)
        {
            mEntries[i].value = value;
            return;
        }
    if (mCount == mCapacity)
    {
        const u32 capacity = mCapacity ? mCapacity * 2 : kInitialCapacity;
        std::unique_ptr<Entry[]> entries(new Entry[capacity]);
        for (u32 i = 0; i < mCount; ++i)
            entries[i] = std::move(mEntries[i]);
        mEntries = std::move(entries);
        mCapacity = capacity;
    }
    mEntries[mCount].key = key;
    mEntries[mCount].value = value;
    ++mCount;
}

void CartridgeProperties::LoadRecord(const char*& cursor, i32& remaining)
{
    mCount = 0;
    char line[kLineBufferSize];
    while (ReadLine(cursor, line, kLineBufferSize, remaining) >= 0)
    {
        // Tabs are deleted before the line is looked at.
        i32 length = 0;
        for (i32 i = 0; line[i]; ++i)
            if (line[i] != '\t')
                line[length++] = line[i];
        line[length] = 0;

        if (length == 0 || line[0] == ';')
            continue;

        i32 quotes[4];
        i32 found = 0;
        for (i32 i = 0; i < length && found < 4; ++i)
            if (line[i] == '"')
                quotes[found++] = i;
        // The two-quote line, and any line with fewer than four quotes, ends the record.
        if (found < 4)
            return;
        Set(std::string_view(line + quotes[0] + 1, quotes[1] - quotes[0] - 1),
            std::string_view(line + quotes[2] + 1, quotes[3] - quotes[2] - 1));
    }
}

namespace
{
void WriteQuoted(std::ostream& out, const std::string& text)
{
    out << '"';
    for (char ch : text)
    {
        if (ch == '\\' || ch == '"')
            out << '\\';
        out << ch;
    }
    out << '"';
}
} // namespace

void CartridgeProperties::SaveRecord(std::ostream& out) const
{
    for (u32 i = 0; i < mCount; ++i)
    {
        WriteQuoted(out, mEntries[i].key);
        out << ' ';
        WriteQuoted(out, mEntries[i].value);
        out << '\n';
    }
    out << "\"\"\n";
}

void CartridgeProperties::Clear()
{
    mEntries.reset();
    mCapacity = 0;
    mCount = 0;
}
