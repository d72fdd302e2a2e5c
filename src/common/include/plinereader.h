// Line readers over files and over text in memory.
#pragma once

#include "ptypes.h"

class PFile;

// Clears the buffer and reads one line (the "\n" consumed, not stored; a "\r" consumed with the
// byte after it) of at most size - 1 characters. Returns the number stored, -1 when no byte
// could be read. Works on files and on bounded memory streams (both know their size).
i32 ReadLineFile(PFile& file, char* buffer, i32 size);
// The same over text in memory; the cursor and the remaining count advance. -1 when nothing
// remains.
i32 ReadLineMemory(const char** cursor, char* buffer, i32 size, i32* remaining);
// Copies the next line of a NUL-terminated text: leading blanks skipped when asked, "\r"
// dropped, cut at the comment and at size - 1 characters. False when this was the last line,
// and also when there is no text or no buffer.
bool NextTextLine(const char** cursor, char* buffer, i32 size, const char* comment,
                  bool skipBlanks);
