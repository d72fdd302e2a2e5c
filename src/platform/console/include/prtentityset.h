// A named set of entities that passes messages to its members, found by name through the
// set's name table. The set holds its members; it does not own the entities.
#pragma once

#include "phashtable.h"
#include "pstring.h"
#include "ptypes.h"

class Entity;

class PRTEntitySet
{
public:
    PRTEntitySet() = default;
    PRTEntitySet(const PRTEntitySet&) = delete;
    PRTEntitySet& operator=(const PRTEntitySet&) = delete;
    ~PRTEntitySet();

    const PString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name; }

    // Appends the entity under its name; false for a null or unnamed entity or a name the
    // set already holds.
    bool Add(Entity* entity);
    // HandleMessage on every member in list order; a member may remove members meanwhile.
    // One broadcast at a time: a handler does not broadcast on the same set.
    void Broadcast(const void* message);
    // HandleMessage on the member of that name; nothing when there is none.
    void Send(const void* message, const char* name);
    // Unlinks the member of that name; the entity itself stays.
    void Remove(const char* name);
    bool Contains(const char* name) const;
    u32 Count() const { return m_count; }

private:
    struct Member
    {
        Member* previous;
        Member* next;
        Entity* entity;
    };

    Member* Find(const char* name) const;

    PString m_name;
    Member* m_head = nullptr;
    Member* m_tail = nullptr;
    u32 m_count = 0;
    // The member Broadcast visits next.
    Member* m_cursor = nullptr;
    PHashTable<PString, Member*> m_names;
};
