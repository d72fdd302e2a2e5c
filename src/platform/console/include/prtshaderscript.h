// The shader script language (.ash): the parser that turns a file's text into shaders, and the
// shader log its messages go to.
#pragma once

#include "ptypes.h"

#include <string>
#include <vector>

class PRTShader;
struct PRTShaderStage;

// The in-memory log of script messages: the last one in its buffer and, for inspection, the
// messages since the last Clear (the oldest dropped past a bound). Nothing shows or writes it.
class PRTShaderLog
{
public:
    static constexpr u32 BUFFER_SIZE = 512;
    static constexpr u32 MAX_KEPT = 256;

    void Clear();
    void Message(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void NextLine()
    {
        ++m_line;
    }

    const char* Last() const
    {
        return m_buffer;
    }
    const std::vector<std::string>& Messages() const
    {
        return m_messages;
    }
    u32 Line() const
    {
        return m_line;
    }

private:
    char m_buffer[BUFFER_SIZE] = {};
    std::vector<std::string> m_messages;
    u32 m_line = 0;
};

// The program's shader log.
PRTShaderLog& PRTShaderLogger();

// Parses the shader that begins at *cursor into shader, which gets its name and stages; on
// return *cursor is past the shader's closing brace. False when the file's parsing ends there:
// no name, no stage, or the end of the text.
bool PRTParseShader(const char** cursor, PRTShader& shader, PRTShaderLog& log);

// Runs one body line against the shader and its current stage (null outside a stage block):
// a modification line or a command. False when the command failed or is unknown.
bool PRTExecuteShaderLine(const char* line, PRTShader& shader, PRTShaderStage* stage,
                          PRTShaderLog& log);
