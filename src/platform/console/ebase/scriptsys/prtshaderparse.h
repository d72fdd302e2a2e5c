// Internals of the shader script parser shared by its files: line limits, the expression
// splitter and the command and modification entry points.
#pragma once

#include "ptypes.h"

class PRTShader;
class PRTShaderLog;
struct PRTShaderStage;

namespace shaderscript
{
constexpr i32 kLineSize = 256;
constexpr u32 kMaxTokens = 32;

// Expression form: a name with an optional parenthesised group that stays whole.
struct Item
{
    char* name;
    char* group; // null when the item has no group
};

bool IsExpressionSeparator(char c);
// Splits at blanks, tabs, carriage returns, commas and semicolons outside parentheses; the
// first opening parenthesis ends a name and its group is kept whole (without its parentheses).
u32 SplitItems(char* text, Item items[kMaxTokens]);
// A token that begins with "-", "." or a digit.
bool StartsConstant(const char* token);
// "vector3" or "matrix2": the kind and the text after the word; false for anything else.
bool ParseTarget(const char* text, u8& kind, const char*& digits);
// Copies the text without leading and trailing blanks; false when nothing is left.
bool Trim(const char* in, char* out, size_t size);

// A command line: looked up ignoring case, checked for its arguments and run.
bool RunCommand(char* line, PRTShader& shader, PRTShaderStage* stage, PRTShaderLog& log);
// Whether the line's first name is a modification function.
bool IsModification(const char* line);
bool RunModification(char* line, PRTShaderStage& stage, PRTShaderLog& log);
} // namespace shaderscript
