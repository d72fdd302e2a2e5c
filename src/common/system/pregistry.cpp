// Global list of named objects.
#include "pregistry.h"

#include <cstring>

namespace
{
// Keeps a singly linked list of named objects, threaded through the objects themselves, so linking
// allocates nothing. Link pushes at the head and Find walks from there, so of two linked items
// with equal names the newer one answers.
PRegistryItem* g_registryHead = nullptr;
}

PRegistryItem::~PRegistryItem()
{
    Unlink();
}

void PRegistryItem::GetValue(u32* out) const
{
    if (out)
        *out = 0;
}

void PRegistryItem::Link()
{
    if (m_linked)
        return;
    m_next = g_registryHead;
    g_registryHead = this;
    m_linked = true;
}

void PRegistryItem::Unlink()
{
    if (!m_linked)
        return;
    // Walking the links rather than the items lets the head and a middle item be removed by the
    // same assignment.
    for (PRegistryItem** link = &g_registryHead; *link; link = &(*link)->m_next)
    {
        if (*link == this)
        {
            *link = m_next;
            break;
        }
    }
    m_next = nullptr;
    m_linked = false;
}

PRegistryItem* PRegistryItem::Find(const char* name)
{
    if (!name)
        return nullptr;
    for (PRegistryItem* item = g_registryHead; item; item = item->m_next)
        if (item->m_name && std::strcmp(item->m_name, name) == 0)
            return item;
    return nullptr;
}

u32 PRegistryItem::QueryValue(const char* name)
{
    u32 value = 0;
    if (const PRegistryItem* item = Find(name))
        item->GetValue(&value);
    return value;
}
