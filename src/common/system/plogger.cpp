// Logger destinations and the two print helpers.
#include "plogger.h"

#include "pmemorytracker.h"

#include <cstdarg>
#include <cstring>
#include <new>

PLogger::PLogger(u32 mode, u32 capacity, Callback callback)
{
    SetMode(mode, capacity, callback);
}

PLogger::~PLogger()
{
    FreeLines();
}

// Walks m_capacity slots, so it has to run while that still matches the array. Unfilled slots are
// null, which delete accepts. The strings came from new, but the array came from the memory
// tracker and goes back there.
void PLogger::FreeLines()
{
    if (!m_lines)
        return;
    for (u32 i = 0; i < m_capacity; ++i)
        delete m_lines[i];
    PMemoryTracker::Global().Free(m_lines);
    m_lines = nullptr;
}

void PLogger::SetMode(u32 mode, u32 capacity, Callback callback)
{
    FreeLines();
    m_mode = mode;
    m_count = 0;
    m_capacity = 0;
    m_wrapped = 0;
    m_stream = nullptr;
    switch (mode)
    {
    case LOG_STDOUT:
        m_stream = stdout;
        break;
    case LOG_STDERR:
        m_stream = stderr;
        break;
    case LOG_LIST:
    case LOG_RING:
        // A capacity whose array does not fit 32 bits gets no lines.
        if (capacity > 0 && static_cast<u64>(capacity) * sizeof(PString*) <= 0xFFFFFFFFu)
        {
            // The 64-bit test above keeps this product from wrapping: with 8-byte pointers,
            // 536,870,911 slots is the most that passes.
            const u32 bytes = capacity * static_cast<u32>(sizeof(PString*));
            m_lines = static_cast<PString**>(
                PMemoryTracker::Global().AllocAt(bytes, __LINE__, "plogger"));
            // If the allocation fails, the capacity stays 0 and Write drops lines in both stored
            // modes.
            if (m_lines)
            {
                std::memset(m_lines, 0, bytes);
                m_capacity = capacity;
            }
        }
        break;
    case LOG_CALLBACK:
        m_callback = callback;
        break;
    default:
        break;
    }
}

// The caller must make sure m_count is below m_capacity; afterwards the two may be equal.
void PLogger::StoreLine(const char* text)
{
    // After a Reset the slot still holds an earlier line.
    if (m_lines[m_count])
        m_lines[m_count]->Assign(text);
    else
        m_lines[m_count] = new PString(text);
    ++m_count;
}

void PLogger::Printf(u16 mask, const char* format, ...)
{
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    // Longer text is cut to fit with its terminator. A null format still sends an empty line to
    // Write.
    std::vsnprintf(buffer, sizeof(buffer), format ? format : "", args);
    va_end(args);
    Write(mask, buffer);
}

void PLogger::Write(u16 mask, const char* text)
{
    // One bit shared with m_mask is enough to let the line through.
    if ((mask & m_mask) == 0 || !text)
        return;
    switch (m_mode)
    {
    case LOG_STDOUT:
    case LOG_STDERR:
        if (m_stream)
            std::fprintf(m_stream, "%s", text);
        break;
    case LOG_LIST:
        // A full list keeps its earliest lines and drops new ones.
        if (m_count < m_capacity)
            StoreLine(text);
        break;
    case LOG_RING:
        // Without any line slots there is nothing to overwrite.
        if (m_capacity == 0)
            break;
        // The wrap waits for the next write: with capacity 3, the fourth line goes to slot 0 and
        // leaves m_count at 1.
        if (m_count >= m_capacity)
        {
            m_count = 0;
            m_wrapped = 1;
        }
        StoreLine(text);
        break;
    case LOG_CALLBACK:
        if (m_callback)
            m_callback(text);
        break;
    default:
        break;
    }
}

void PLogger::LastLine(PString& out) const
{
    // Here out keeps its old content, whereas Line empties it for a missing slot.
    if ((m_mode != LOG_LIST && m_mode != LOG_RING) || m_capacity == 0)
        return;
    const u32 index = m_count > 0 ? m_count - 1 : m_capacity - 1;
    Line(index, out);
}

// The index is a slot, not an age: once a ring has wrapped, slot 0 need not be the oldest line.
void PLogger::Line(u32 index, PString& out) const
{
    if (!m_lines || index >= m_capacity || !m_lines[index])
    {
        out.Destruct();
        return;
    }
    out.Assign(*m_lines[index]);
}

// The strings stay allocated and readable through Line until StoreLine overwrites them.
void PLogger::Reset()
{
    if (m_mode == LOG_LIST || m_mode == LOG_RING)
        m_count = 0;
}

void DebugPrint(bool flag, const char* format, ...)
{
    if (!flag || !format)
        return;
    char buffer[PLogger::kFormatBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    std::fputs(buffer, stdout);
}

void LogPrint(PLogger* logger, u16 mask, const char* format, ...)
{
    if (!logger || !format)
        return;
    char buffer[PLogger::kFormatBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // The mask is tested only here, after the formatting is done.
    logger->Write(mask, buffer);
}
