// Text logger: formatted lines to standard output, standard error, a list, a ring or a
// callback, filtered by a 16-bit mask.
#pragma once

#include "pstring.h"
#include "ptypes.h"

#include <cstdio>

class PLogger
{
public:
    enum Mode : u32
    {
        LOG_STDOUT = 1,
        LOG_STDERR = 2,
        LOG_LIST = 4,
        LOG_RING = 8,
        LOG_CALLBACK = 16,
    };
    using Callback = void (*)(const char* text);
    static constexpr u32 kFormatBufferSize = 4096;

    // Mode 1 without a stream: SetMode must be called before writing.
    PLogger() = default;
    PLogger(u32 mode, u32 capacity, Callback callback);
    virtual ~PLogger();
    PLogger(const PLogger&) = delete;
    PLogger& operator=(const PLogger&) = delete;

    virtual void SetMode(u32 mode, u32 capacity, Callback callback);
    virtual void Printf(u16 mask, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;
    virtual void Write(u16 mask, const char* text);
    virtual void LastLine(PString& out) const;
    virtual void Line(u32 index, PString& out) const;
    virtual bool Reserved() const
    {
        return false;
    }
    virtual void Unused() {}
    virtual u32 Count() const
    {
        return m_count;
    }
    virtual void Reset();
    virtual void SetMask(u16 mask)
    {
        m_mask = mask;
    }

    bool Wrapped() const
    {
        return m_wrapped != 0;
    }
    u32 Capacity() const
    {
        return m_capacity;
    }

private:
    void FreeLines();
    // Puts the text at the count's slot and advances the count.
    void StoreLine(const char* text);

    u32 m_count = 0;
    u32 m_capacity = 0;
    u16 m_mask = 0xFFFF;
    u32 m_mode = LOG_STDOUT;
    PString** m_lines = nullptr;
    std::FILE* m_stream = nullptr;
    u8 m_wrapped = 0;
    Callback m_callback = nullptr;
};

// Prints the formatted text to standard output when flag is set.
void DebugPrint(bool flag, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// Formats and hands the text to logger's Write; nothing without a logger.
void LogPrint(PLogger* logger, u16 mask, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
