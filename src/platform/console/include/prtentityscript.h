// Entity scripts: a text describing entities line by line, split into tokens in place, with
// the token layout of an entity's SetParam (name first), and slots for the declared entities.
#pragma once

#include "ptypes.h"

#include <memory>

class Entity;

class PRTEntityScript
{
public:
    static constexpr i32 LINE_SIZE = 256; // a line's characters, its terminator included
    static constexpr const char* COMMENT = "//";
    static constexpr const char* SEPARATORS = " \t\r,;()";
    static constexpr const char* DECLARATION = "entity";

    PRTEntityScript() = default;
    PRTEntityScript(const PRTEntityScript&) = delete;
    PRTEntityScript& operator=(const PRTEntityScript&) = delete;

    // The whole file through the file layer, parsed, then one slot per declaration. False for
    // no name or a file that cannot be read.
    bool Load(const char* fileName);
    // A copy of the text (size 0: up to its terminator), cut into lines and tokens. Lines end
    // at comments and after 255 characters; lines without tokens are skipped.
    bool Parse(const char* text, u32 size);

    u32 TokenCount() const { return m_tokenCount; }
    u32 LineCount() const { return m_lineCount; }
    u32 TextSize() const { return m_textSize; }
    u32 DeclarationCount() const { return m_declarationCount; }
    // Null and 0 for a line beyond the count.
    const char* const* LineTokens(u32 line) const;
    u32 LineTokenCount(u32 line) const;

    // Puts the entity in the next free slot; ignored for null or when every slot is taken.
    void AddEntity(Entity* entity);
    void ClearEntities();
    // Nulls the slot that holds the entity.
    void RemoveEntity(const Entity* entity);
    u32 SlotCount() const { return m_slotCount; }
    u32 SlotsUsed() const { return m_slotsUsed; }
    Entity* Slot(u32 index) const { return index < m_slotCount ? m_slots[index] : nullptr; }

private:
    struct Line
    {
        char** tokens;
        u32 count;
    };

    // Counts lines and tokens, then makes the line and token arrays.
    bool Count();
    // Fills the arrays, cutting the text copy into tokens.
    void Tokenize();
    void Clear();

    u32 m_tokenCount = 0;
    u32 m_lineCount = 0;
    u32 m_textSize = 0;
    std::unique_ptr<char*[]> m_tokens;
    std::unique_ptr<char[]> m_text;
    std::unique_ptr<Line[]> m_lines;
    std::unique_ptr<Entity*[]> m_slots;
    u32 m_slotCount = 0;
    u32 m_slotsUsed = 0;
    u32 m_declarationCount = 0;
};
