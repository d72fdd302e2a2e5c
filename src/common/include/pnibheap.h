// Unit allocator over an outside address range (memory the heap never touches itself): runs of
// whole units handed out first fit, with free neighbours joined when a request needs them.
#pragma once

#include "pallocator.h"

#include <cstdint>

class PNibHeap : public PAllocator
{
public:
    // What Alloc gives when no run fits; 0 may be a valid address of the range.
    static constexpr uintptr_t NO_RUN = ~uintptr_t(0);
    // Runs are counted in 16 bits.
    static constexpr u32 MAX_UNITS = 0xFFFF;

    PNibHeap() = default;
    ~PNibHeap() override;
    PNibHeap(const PNibHeap&) = delete;
    PNibHeap& operator=(const PNibHeap&) = delete;

    // unitCount units of 2^shift bytes from base, all free; false for 0 or more than
    // MAX_UNITS units, a shift of 32 or more, or a range past the end of the address space.
    bool Init(uintptr_t base, u32 unitCount, u32 shift);

    // A run of size bytes in whole units (a partial unit counts as one); the alignment is
    // unused, runs start on units. NO_RUN when none fits or size is 0.
    void* Alloc(u32 size, u32 alignment) override;
    // Gives back the run that starts at p's unit; anything else is ignored.
    void Free(void* p) override;
    // Does nothing: the units stay as they are.
    void FreeAll() override {}
    // Every unit free again in one run.
    void Rewind() override;
    void SetFill(u8 fillFlag, u8 fillByte) override;

    u32 FreeUnits() const { return m_freeUnits; }
    u32 UsedUnits() const { return m_usedUnits; }

private:
    enum : u16
    {
        STATE_ABSORBED = 0,
        STATE_USED = 1,
        STATE_FREE = 2,
    };

    // One per unit; a run is described by the node of its first unit.
    struct Node
    {
        u16 state;
        u16 first;
        u16 count;
        Node* next;
        Node* prev;
    };

    void Reset();
    void Release();
    void Unlink(Node*& head, Node* node);
    void PushUsed(Node* node);
    // Into the free list, which is kept in order of first unit.
    void InsertFree(Node* node);
    void Recount();

    uintptr_t m_base = 0;
    u32 m_unitCount = 0;
    u32 m_shift = 0;
    Node* m_nodes = nullptr;
    Node* m_free = nullptr;
    Node* m_used = nullptr;
    u32 m_freeUnits = 0;
    u32 m_usedUnits = 0;
    u8 m_fillFlag = 1;
    u8 m_fillByte = 0;
};
