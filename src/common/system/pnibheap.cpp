// Unit allocator implementation.
#include "pnibheap.h"

#include "pmemorytracker.h"

#include <cstring>

PNibHeap::~PNibHeap()
{
    Release();
}

// Can be called repeatedly, as the tracker's Free ignores null. Afterwards Alloc gives NO_RUN and
// Free does nothing until Init succeeds.
void PNibHeap::Release()
{
    PMemoryTracker::Global().Free(m_nodes);
    m_nodes = nullptr;
    m_free = nullptr;
    m_used = nullptr;
    m_unitCount = 0;
    m_freeUnits = 0;
    m_usedUnits = 0;
}

// Drops any earlier table first, so a failed Init leaves the heap empty rather than in its old
// state. The range at base is only described by nodes, not read or written here.
bool PNibHeap::Init(uintptr_t base, u32 unitCount, u32 shift)
{
    Release();
    if (unitCount == 0 || unitCount > MAX_UNITS || shift >= 32)
        return false;
    const u64 span = static_cast<u64>(unitCount) << shift;
    // The whole range must fit above base, or the addresses computed by Alloc would wrap.
    if (span > static_cast<u64>(UINTPTR_MAX - base))
        return false;
    m_nodes = static_cast<Node*>(PMemoryTracker::Global().AllocAt(
        unitCount * static_cast<u32>(sizeof(Node)), __LINE__, "pnibheap"));
    if (m_nodes == nullptr)
        return false;
    m_base = base;
    m_unitCount = unitCount;
    m_shift = shift;
    Reset();
    return true;
}

void PNibHeap::Reset()
{
    // Every node, not only when the fill flag asks: a stale state would let a late Free of an
    // old run unlink a node that is in no list.
    std::memset(m_nodes, 0, m_unitCount * sizeof(Node));
    m_nodes[0].state = STATE_FREE;
    m_nodes[0].count = static_cast<u16>(m_unitCount);
    m_free = &m_nodes[0];
    m_used = nullptr;
    Recount();
}

// Gives back all runs at once and keeps the node table; addresses handed out before are no longer
// valid.
void PNibHeap::Rewind()
{
    if (m_nodes != nullptr)
        Reset();
}

void PNibHeap::SetFill(u8 fillFlag, u8 fillByte)
{
    m_fillFlag = fillFlag;
    m_fillByte = fillByte;
}

// Taking the head by reference lets the free and the used list share this. The cleared links leave
// the node ready to go into the other list.
void PNibHeap::Unlink(Node*& head, Node* node)
{
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        head = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    node->next = nullptr;
    node->prev = nullptr;
}

void PNibHeap::PushUsed(Node* node)
{
    node->state = STATE_USED;
    node->prev = nullptr;
    node->next = m_used;
    if (m_used != nullptr)
        m_used->prev = node;
    m_used = node;
}

// Keeps the free list ordered by first unit, which Alloc needs to find neighbours. Adjacent runs
// are not merged here but when a request needs them.
void PNibHeap::InsertFree(Node* node)
{
    node->state = STATE_FREE;
    Node* before = nullptr;
    Node* after = m_free;
    while (after != nullptr && after->first < node->first)
    {
        before = after;
        after = after->next;
    }
    node->prev = before;
    node->next = after;
    if (before != nullptr)
        before->next = node;
    else
        m_free = node;
    if (after != nullptr)
        after->prev = node;
}

void PNibHeap::Recount()
{
    m_freeUnits = 0;
    m_usedUnits = 0;
    for (const Node* n = m_free; n != nullptr; n = n->next)
        m_freeUnits += n->count;
    for (const Node* n = m_used; n != nullptr; n = n->next)
        m_usedUnits += n->count;
}

// First fit in whole units: with a shift of 4, 33 bytes need (33 + 15) >> 4 = 3 units. Failure and
// size 0 give NO_RUN instead of null, since with base 0 the first unit's address is itself 0. The
// second argument is ignored.
void* PNibHeap::Alloc(u32 size, u32)
{
    const u64 unit = u64(1) << m_shift;
    const u64 wanted = (static_cast<u64>(size) + unit - 1) >> m_shift;
    if (m_nodes == nullptr || wanted == 0 || wanted > m_unitCount)
        return reinterpret_cast<void*>(NO_RUN);
    for (Node* run = m_free; run != nullptr; run = run->next)
    {
        // Free runs directly after it in address are its neighbours in the ordered list.
        while (run->count < wanted && run->next != nullptr &&
               run->next->first == run->first + run->count)
        {
            // With free runs 0-1 and 2-4 and 4 units wanted, the first absorbs the second to cover
            // 0-4, and unit 4 is then split off again as the rest.
            Node* absorbed = run->next;
            run->count = static_cast<u16>(run->count + absorbed->count);
            Unlink(m_free, absorbed);
            absorbed->state = STATE_ABSORBED;
        }
        if (run->count < wanted)
            continue;
        Unlink(m_free, run);
        if (run->count > wanted)
        {
            // A run is described by the node with the index of its first unit, which is how Free
            // gets from an address to its run.
            Node* rest = &m_nodes[run->first + wanted];
            rest->first = static_cast<u16>(run->first + wanted);
            rest->count = static_cast<u16>(run->count - wanted);
            run->count = static_cast<u16>(wanted);
            InsertFree(rest);
        }
        PushUsed(run);
        Recount();
        return reinterpret_cast<void*>(m_base + (static_cast<uintptr_t>(run->first) << m_shift));
    }
    return reinterpret_cast<void*>(NO_RUN);
}

// Only the first unit of a live run has STATE_USED, so an address further inside a run, or one
// already freed, is ignored. The shift drops an offset within the unit.
void PNibHeap::Free(void* p)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    if (m_nodes == nullptr || at < m_base)
        return;
    const uintptr_t index = (at - m_base) >> m_shift;
    if (index >= m_unitCount || m_nodes[index].state != STATE_USED)
        return;
    Node* run = &m_nodes[index];
    Unlink(m_used, run);
    InsertFree(run);
    Recount();
}
