// Named entity sets: the member list in insertion order and the name table beside it.
#include "prtentityset.h"

#include "prtentity.h"

#include <new>

// Keeps entities under unique names in a doubly linked list, for delivery in insertion order, and
// in a name table, for lookup. Add and Remove change both together, and the table's values are the
// list members themselves. The set owns its members but not the entities, which the destructor
// leaves alone. Broadcast shares m_cursor with Remove, so a message handler may remove members
// while it runs.
PRTEntitySet::~PRTEntitySet()
{
    while (m_head != nullptr)
    {
        Member* next = m_head->next;
        delete m_head;
        m_head = next;
    }
}

PRTEntitySet::Member* PRTEntitySet::Find(const char* name) const
{
    Member* member = nullptr;
    if (name == nullptr || name[0] == '\0' || !m_names.Find(PString(name), member))
        return nullptr;
    return member;
}

bool PRTEntitySet::Add(Entity* entity)
{
    if (entity == nullptr || entity->GetName().Length() <= 0 ||
        Find(entity->GetName().CStr()) != nullptr)
        return false;
    auto* member = new (std::nothrow) Member{m_tail, nullptr, entity};
    if (member == nullptr)
        return false;
    // The table comes before the list, so a failed insert only has to delete the member and no
    // links need undoing.
    if (!m_names.Insert(entity->GetName(), member, false))
    {
        delete member;
        return false;
    }
    if (m_tail != nullptr)
        m_tail->next = member;
    else
        m_head = member;
    m_tail = member;
    ++m_count;
    return true;
}

void PRTEntitySet::Broadcast(const void* message)
{
    for (Member* member = m_head; member != nullptr; member = m_cursor)
    {
        // Saved before the call, because the handler may remove this very member and so free it.
        m_cursor = member->next;
        member->entity->HandleMessage(message);
    }
    m_cursor = nullptr;
}

void PRTEntitySet::Send(const void* message, const char* name)
{
    if (Member* member = Find(name))
        member->entity->HandleMessage(message);
}

void PRTEntitySet::Remove(const char* name)
{
    Member* member = Find(name);
    if (member == nullptr)
        return;
    m_names.Remove(PString(name));
    // A running broadcast was about to visit this member. With A, B and C listed and A's handler
    // removing B, the cursor moves on to C.
    if (m_cursor == member)
        m_cursor = member->next;
    if (member->previous != nullptr)
        member->previous->next = member->next;
    else
        m_head = member->next;
    if (member->next != nullptr)
        member->next->previous = member->previous;
    else
        m_tail = member->previous;
    --m_count;
    delete member;
}

bool PRTEntitySet::Contains(const char* name) const
{
    return Find(name) != nullptr;
}
