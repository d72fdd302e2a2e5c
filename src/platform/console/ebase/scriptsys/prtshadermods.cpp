// Modification lines of the shader script: a stage vector or matrix set, added to, scaled,
// turned or moved by constants and generation function calls.
#include "prtshader.h"
#include "prtshaderparse.h"
#include "prtshaderscript.h"

#include <cstdlib>
#include <cstring>

namespace shaderscript
{
namespace
{
// Turns one modification line into a record on a stage, together with the variables and generation
// calls that feed it. ParseLine finds the target, reserves a run of variables for the inputs and
// passes the arguments to Fill, which calls itself for nested generation calls. Parse wraps this
// and takes everything back on failure. Records refer to variables by index, so the stage's three
// counters tie the steps together. IsModification has to accept a line before RunModification gets
// it, because ParseLine uses the table row of the first name without checking that one was found.
struct ModFunction
{
    const char* name;
    u8 vectorInputs;
    u8 matrixInputs;
};
// The row index is stored as the function number in the stage's record, so reordering rows changes
// what a record means. Raising the count without adding a row leaves a null name for strcmp to
// read.
const ModFunction kModFunctions[RTSHADER_MOD_COUNT] = {
    {"set", 4, 16},      {"add", 4, 16},     {"mult", 4, 16},   {"rotate", 4, 4},   {"scale", 4, 4},
    {"translate", 4, 4}, {"identity", 0, 0}, {"stretch", 0, 1}, {"texRotate", 0, 1}};

// A generation function reads `arguments` variables of its own and writes `outputs` consecutive
// variables among the inputs of whatever it is nested in.
struct GenFunction
{
    const char* name;
    u8 arguments;
    u8 outputs;
};
const GenFunction kGenFunctions[RTSHADER_GEN_COUNT] = {
    {"uvector", 1, 4},  {"umatrix", 1, 16},    {"linear", 1, 1},
    {"sine", 4, 1},     {"triangle", 4, 1},    {"square", 4, 1},
    {"sawtooth", 4, 1}, {"invSawtooth", 4, 1}, {"random", 2, 1}};

class Modification
{
public:
    Modification(PRTShaderStage& stage, PRTShaderLog& log) : m_stage(stage), m_log(log) {}

    // A line that fails leaves the stage as it found it: a kept record would apply its
    // unfilled inputs (zeros) to the target on every update.
    bool Parse(char* line)
    {
        // ParseLine only appends to the stage, so these three counts are enough to undo it.
        const u8 modifications = m_stage.modificationCount;
        const u8 generations = m_stage.generationCount;
        const u8 variables = m_stage.variablesUsed;
        if (ParseLine(line))
            return true;
        for (u32 i = modifications; i < m_stage.modificationCount; ++i)
            m_stage.modifications[i] = {};
        for (u32 i = generations; i < m_stage.generationCount; ++i)
            m_stage.generations[i] = {};
        // Inputs without an argument are never written, so values left here would show up in the
        // next line that reserves the same variables.
        for (u32 i = variables; i < m_stage.variablesUsed; ++i)
            m_stage.variables[i] = 0.0f;
        m_stage.modificationCount = modifications;
        m_stage.generationCount = generations;
        m_stage.variablesUsed = variables;
        return false;
    }

private:
    bool ParseLine(char* line)
    {
        Item items[kMaxTokens];
        const u32 count = SplitItems(line, items);
        u32 function = 0;
        while (function < RTSHADER_MOD_COUNT &&
               (count == 0 || std::strcmp(kModFunctions[function].name, items[0].name) != 0))
            ++function;
        if (m_stage.modificationCount >= RTSHADER_MAX_MODIFICATIONS)
        {
            m_log.Message("too many modifictions functions in stage, the limit is '%i' ",
                          static_cast<int>(RTSHADER_MAX_MODIFICATIONS));
            return false;
        }
        if (items[0].group == nullptr)
        {
            m_log.Message("modification function missing arguments");
            return false;
        }
        Item args[kMaxTokens];
        // The items point into the line itself, which is cut up in place; nested groups are split
        // later in the same buffer.
        const u32 argCount = SplitItems(items[0].group, args);
        u8 kind = 0;
        const char* digits = "";
        int index = -1;
        // The character after the word becomes the index: "vector3" gives 3. Any failure leaves
        // -1, which the range check below rejects.
        if (argCount > 0 && ParseTarget(args[0].name, kind, digits) && *digits >= '0' &&
            *digits <= '9')
            index = *digits - '0';
        const int limit = kind == RTSHADER_TARGET_VECTOR ? RTSHADER_VECTORS : RTSHADER_MATRICES;
        if (index < 0 || index >= limit)
        {
            m_log.Message("invalid modifiction target '%s' ", argCount > 0 ? args[0].name : "");
            return false;
        }
        const ModFunction& f = kModFunctions[function];
        // The same function can take a different number of inputs per target: "set" reserves 4
        // variables for a vector and 16 for a matrix, "stretch" none for a vector and 1 for a
        // matrix.
        const u32 inputs = kind == RTSHADER_TARGET_VECTOR ? f.vectorInputs : f.matrixInputs;
        u32 first;
        if (!Reserve(inputs, first))
            return false;
        // The record is added before its inputs are filled, so a failure in Fill relies on Parse
        // to remove it.
        m_stage.modifications[m_stage.modificationCount++] = {
            static_cast<u8>(function), static_cast<u8>(index), kind, static_cast<u8>(first)};
        return Fill(args + 1, argCount - 1, first, inputs);
    }

    // A run of n fresh variables.
    bool Reserve(u32 n, u32& first)
    {
        first = m_stage.variablesUsed;
        // The run must end below the limit, which also keeps the new count within the u8 it is
        // stored in.
        if (first + n >= RTSHADER_VARIABLES)
        {
            m_log.Message("too many variables used in stage, the limit is '%i' \n",
                          static_cast<int>(RTSHADER_VARIABLES));
            return false;
        }
        m_stage.variablesUsed = static_cast<u8>(first + n);
        return true;
    }

    // Fills the inputs from `first` on with the arguments: constants, or generation
    // function calls whose outputs take the next inputs.
    bool Fill(Item* args, u32 count, u32 first, u32 inputs)
    {
        // On an empty stage, set(vector0, sine(0 1 0 1), 1) has inputs 0 to 3. The sine call
        // reserves 4 to 7 for its arguments and writes its result to 0, the constant 1 goes to 1,
        // and 2 and 3 stay unfilled.
        u32 next = first;
        u32 left = inputs;
        for (u32 i = 0; i < count; ++i)
        {
            Item& arg = args[i];
            if (StartsConstant(arg.name))
            {
                // Constants past the inputs have no variable to go to.
                if (left > 0)
                {
                    m_stage.variables[next++] = static_cast<f32>(std::atof(arg.name));
                    --left;
                }
                continue;
            }
            u32 g = 0;
            while (g < RTSHADER_GEN_COUNT && std::strcmp(kGenFunctions[g].name, arg.name) != 0)
                ++g;
            if (g == RTSHADER_GEN_COUNT)
            {
                m_log.Message("unknown argument '%s' in mod function parameter list \n", arg.name);
                return false;
            }
            if (arg.group == nullptr)
            {
                m_log.Message("function '%s' missing arguments", arg.name);
                return false;
            }
            const GenFunction& f = kGenFunctions[g];
            // Unlike a surplus constant, a call that doesn't fit fails the line, as its outputs
            // would run into variables reserved for something else. A umatrix call with its 16
            // outputs can't feed a vector's 4 inputs.
            if (f.outputs > left)
            {
                m_log.Message("geration function '%s' had to many outputs for specifed use \n",
                              arg.name);
                return false;
            }
            u32 own;
            // The arguments get their own run behind everything reserved so far, so the caller's
            // remaining inputs stay consecutive.
            if (!Reserve(f.arguments, own))
                return false;
            Item inner[kMaxTokens];
            const u32 innerCount = SplitItems(arg.group, inner);
            if (!Fill(inner, innerCount, own, f.arguments))
                return false;
            // Appended after its arguments, so nested calls are evaluated first.
            if (m_stage.generationCount >= RTSHADER_MAX_GENERATIONS)
            {
                m_log.Message("too many generation functions in stage, limit is %i \n",
                              static_cast<int>(RTSHADER_MAX_GENERATIONS));
                return false;
            }
            // Stored as function, first argument variable, first output variable.
            m_stage.generations[m_stage.generationCount++] = {
                static_cast<u8>(g), static_cast<u8>(own), static_cast<u8>(next)};
            next += f.outputs;
            left -= f.outputs;
        }
        return true;
    }

    PRTShaderStage& m_stage;
    PRTShaderLog& m_log;
};

} // namespace

// The whole name has to match, including case: "settle" and "Set" are both refused although "set"
// is in the table. Leading separators are not skipped.
bool IsModification(const char* line)
{
    size_t n = 0;
    while (line[n] != '\0' && !IsExpressionSeparator(line[n]) && line[n] != '(')
        ++n;
    for (const ModFunction& f : kModFunctions)
        if (std::strlen(f.name) == n && std::strncmp(f.name, line, n) == 0)
            return true;
    return false;
}

bool RunModification(char* line, PRTShaderStage& stage, PRTShaderLog& log)
{
    Modification modification(stage, log);
    return modification.Parse(line);
}
} // namespace shaderscript
