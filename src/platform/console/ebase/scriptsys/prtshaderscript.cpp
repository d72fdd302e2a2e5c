// The shader script parser: shader blocks, stage blocks and the shader log.
#include "prtshaderscript.h"

#include "plinereader.h"
#include "prtshader.h"
#include "prtshaderparse.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

using namespace shaderscript;

namespace
{
// The next line with text; false at the end of the text.
bool NextLine(const char** cursor, char* line, PRTShaderLog* log)
{
    // Every line read is reported to the log, blank ones included. The counting pass gives no log,
    // because the lines it reads ahead are read again when they are run.
    while (**cursor != '\0')
    {
        char raw[kLineSize];
        NextTextLine(cursor, raw, kLineSize, "//", true);
        if (log != nullptr)
            log->NextLine();
        if (Trim(raw, line, kLineSize))
            return true;
    }
    return false;
}
} // namespace

// ---------------------------------------------------------------------------------------------

void PRTShaderLog::Clear()
{
    m_buffer[0] = '\0';
    m_messages.clear();
    m_line = 0;
}

void PRTShaderLog::Message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Text longer than the buffer is cut. The buffer keeps the latest message, while the list
    // holds copies.
    std::vsnprintf(m_buffer, sizeof m_buffer, format, args);
    va_end(args);
    // The oldest message makes room, so the list stays within MAX_KEPT.
    if (m_messages.size() >= MAX_KEPT)
        m_messages.erase(m_messages.begin());
    m_messages.emplace_back(m_buffer);
}

PRTShaderLog& PRTShaderLogger()
{
    static PRTShaderLog log;
    return log;
}

bool PRTExecuteShaderLine(const char* text, PRTShader& shader, PRTShaderStage* stage,
                          PRTShaderLog& log)
{
    // Works on a copy because parsing cuts the text up in place, and callers also pass string
    // literals.
    char line[kLineSize * 2];
    if (!Trim(text, line, sizeof line))
        return true;
    // Modifications are tested first, so their names win over commands of the same name. Outside a
    // stage they fail without a message.
    if (IsModification(line))
        return stage != nullptr && RunModification(line, *stage, log);
    return RunCommand(line, shader, stage, log);
}

// Reads one shader and leaves the cursor behind it. False means no text, a brace where the name
// belongs, or no stages; lines that fail while running do not change the result.
bool PRTParseShader(const char** cursor, PRTShader& shader, PRTShaderLog& log)
{
    if (cursor == nullptr || *cursor == nullptr)
        return false;
    char line[kLineSize];
    if (!NextLine(cursor, line, &log))
        return false;
    if (line[0] == '{' || line[0] == '}')
    {
        log.Message("unexpected %c found, shader name missing", line[0]);
        return false;
    }
    shader.name = line;

    // Count the stages without running anything: level 1 is the body, each opening at
    // level 2 a stage.
    const char* scan = *cursor;
    const char* body = nullptr;
    u32 level = 0;
    u32 stages = 0;
    while (NextLine(&scan, line, nullptr))
    {
        // Opening braces are handled before closing ones. A body with two stages takes the level
        // through 1, 2, 1, 2, 1, 0 and counts 2.
        if (std::strchr(line, '{') != nullptr)
        {
            ++level;
            if (level == 1)
                body = scan;
            else if (level == 2)
                ++stages;
            else
                log.Message("unexpected { found. Invalid level");
        }
        // The level test keeps a stray closing brace from wrapping the unsigned level.
        if (std::strchr(line, '}') != nullptr && level > 0 && --level == 0)
            break;
    }
    // The cursor still moves past what was scanned, so the caller can go on with the next shader.
    if (stages == 0 || body == nullptr)
    {
        *cursor = scan;
        return false;
    }

    shader.SetStageCount(stages);
    // The default shaders are set before the body runs, so the stage's own lines come after them.
    for (u32 i = 0; i < shader.stageCount; ++i)
    {
        PRTExecuteShaderLine("vertexShader(q3vertex)", shader, &shader.stages[i], log);
        PRTExecuteShaderLine("pixelShader(q3pixel)", shader, &shader.stages[i], log);
    }

    const char* at = body;
    // The body starts behind its opening brace, so that level is already open.
    level = 1;
    u32 nextStage = 0;
    PRTShaderStage* stage = nullptr;
    // The level is tested before reading; otherwise the line after the closing brace, such as the
    // next shader's name, would be swallowed.
    while (level >= 1 && NextLine(&at, line, &log))
    {
        if (line[0] == '{')
        {
            ++level;
            // A stage beyond the shader's count gets null, so its lines cannot write past the
            // array.
            stage = nextStage < shader.stageCount ? &shader.stages[nextStage++] : nullptr;
        }
        else if (line[0] == '}')
        {
            --level;
            stage = nullptr;
        }
        else
        {
            PRTExecuteShaderLine(line, shader, stage, log);
        }
    }
    *cursor = at;
    return true;
}
