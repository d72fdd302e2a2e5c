// The overlay manager: overlay and animation records, starting animations by name, stepping
// their curves once per pass and recording the rendered overlays.
#include "prtoverlaymgr.h"

#include "pmemorytracker.h"
#include "pnumeric.h"
#include "prtclist.h"
#include "prtresource.h"
#include "prtvertex.h"
#include "prtviewport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace
{
PString Lower(const char* text)
{
    PString s(text);
    s.ToLower();
    return s;
}

PString Lower(const PString& text)
{
    return Lower(text.CStr());
}

// The list is zeroed because a null entry is what marks a free slot. A count of 0 gives null as
// well, so callers must tell that from a failed allocation by the count.
PRTOverlay** NewList(u32 count, u32 line)
{
    if (count == 0)
        return nullptr;
    auto** list = static_cast<PRTOverlay**>(
        PMemoryTracker::Global().AllocAt(count * sizeof(PRTOverlay*), line, "prtoverlaymgr"));
    if (list)
        std::memset(list, 0, count * sizeof(PRTOverlay*));
    return list;
}

void FreeList(PRTOverlay**& list)
{
    if (list)
        PMemoryTracker::Global().Free(list);
    list = nullptr;
}

// Truncation toward zero of a script-given value; what no integer holds becomes 0 or the
// nearest end of the range.
i32 Trunc(f32 v)
{
    if (std::isnan(v))
        return 0;
    // This is the largest float below 2 to the power 31. Larger values do not fit an i32, and
    // casting them would be undefined behaviour.
    if (v >= 2147483520.0f)
        return std::numeric_limits<i32>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<i32>::min();
    return static_cast<i32>(v);
}

// Keeps the low 16 bits of the truncated value, so negative coordinates wrap: -8.5 becomes -8 and
// is stored as 65528.
u16 Low16(f32 v)
{
    return static_cast<u16>(Trunc(v));
}

// Colours past the byte range are held at its ends.
u8 ColourByte(f32 v)
{
    const i32 c = Trunc(v);
    return static_cast<u8>(c < 0 ? 0 : c > 255 ? 255 : c);
}

// Enters an overlay into a list's first free slot; an overlay already in it stays put, and a
// full list leaves it out.
void EnterList(PRTOverlay** list, u32 size, PRTOverlay& o, u32 flag, u16& slot)
{
    if (!list || (o.flags & flag))
        return;
    for (u32 i = 0; i < size; ++i)
    {
        if (!list[i])
        {
            list[i] = &o;
            slot = static_cast<u16>(i);
            o.flags |= flag;
            return;
        }
    }
}

// The entry is cleared only if it still holds this overlay, so a stale slot number cannot evict
// another one. The flag is dropped in either case, which lets the overlay enter the list again
// later.
void LeaveList(PRTOverlay** list, u32 size, PRTOverlay& o, u32 flag, u16 slot)
{
    if (list && (o.flags & flag) && slot < size && list[slot] == &o)
        list[slot] = nullptr;
    o.flags &= ~flag;
}

// The flag bits of one channel. With them the same start and step functions serve scale, colour
// and position.
struct Channel
{
    u32 hermite, linear, difference, start, final;
};
constexpr Channel SCALE = {RTOVERLAY_SCALE_HERMITE, RTOVERLAY_SCALE_LINEAR,
                           RTOVERLAY_SCALE_DIFFERENCE, RTOVERLAY_SCALESTART, RTOVERLAY_SCALEFINAL};
constexpr Channel COLOUR = {RTOVERLAY_COLOR_HERMITE, RTOVERLAY_COLOR_LINEAR,
                            RTOVERLAY_COLOR_DIFFERENCE, RTOVERLAY_COLORSTART, RTOVERLAY_COLORFINAL};
constexpr Channel POSITION = {RTOVERLAY_POSITION_HERMITE, RTOVERLAY_POSITION_LINEAR,
                              RTOVERLAY_POSITION_DIFFERENCE, RTOVERLAY_POSITIONSTART,
                              RTOVERLAY_POSITIONFINAL};

// A channel without a curve flag is inactive: its start and final values are not applied, and it
// counts as done.
bool HasCurve(u32 flags, const Channel& c)
{
    return (flags & (c.hermite | c.linear | c.difference)) != 0;
}

// Start values: with an explicit start the value jumps to it; the start is then the value;
// an explicit final sets the target.
void ApplyChannelStart(u32 flags, const Channel& c, const PRTOverlayKeys* keys, f32* value,
                       f32* start, f32* target, u32 n)
{
    if (!HasCurve(flags, c) || !keys)
        return;
    for (u32 i = 0; i < n; ++i)
    {
        if (flags & c.start)
            value[i] = keys->k[3 + i];
        // The start is taken after the jump, so without an explicit start the curve sets out from
        // wherever the value is now. Without an explicit final the earlier target stays.
        start[i] = value[i];
        if (flags & c.final)
            target[i] = keys->k[7 + i];
    }
}

// One step of a channel's curve over the components in the mask; true when it is done.
bool StepChannel(u32 flags, const Channel& c, const PRTOverlayKeys* keys, f32* value,
                 const f32* start, const f32* target, u32 n, u32 mask, f32 elapsed,
                 f32 frameSeconds)
{
    if (!HasCurve(flags, c) || !keys)
        return true;
    if (flags & (c.hermite | c.linear))
    {
        // A curve without a positive duration is over before it starts.
        const f32 duration = keys->k[0];
        const f32 t = duration > 0.0f ? elapsed / duration : 1.0f;
        // Written as a negation so that a t that is not a number also ends the curve instead of
        // keeping it running for good.
        const bool done = !(t < 1.0f);
        const bool hermite = (flags & c.hermite) != 0;
        const f32 h = hermite ? HermiteBlend(t, keys->k[1], keys->k[2]) : t;
        // The linear curve's end sets every component, masked or not.
        const u32 touched = done && !hermite ? ~0u : mask;
        // At the end the target is copied exactly, which avoids a rounding remainder. Before that
        // the value is computed from the start and not from the last value, so errors do not build
        // up: start 10, target 20 and h 0.25 give 12.5.
        for (u32 i = 0; i < n; ++i)
            if (touched & (1u << i))
                value[i] = done ? target[i] : start[i] + (target[i] - start[i]) * h;
        return done;
    }
    // The difference curve has no duration. Each step covers a share of the remaining way: with a
    // rate of 5 and a frame of 0.02 seconds the share is 0.1, so 10 moves to 11 on its way to 20.
    const f32 k = keys->k[0] * frameSeconds;
    f32 distance = 0.0f;
    for (u32 i = 0; i < n; ++i)
    {
        if (mask & (1u << i))
            value[i] += (target[i] - value[i]) * k;
        const f32 d = target[i] - value[i];
        distance += d * d;
    }
    // The distance is a sum of squares, so the curve ends once the value is within 0.1 of its
    // target.
    return distance < 0.01f;
}

// Scales the two corners about the centre and then moves them to the position. With size 64,
// centre 32, scale 2 and position 100, the edges are at 36 and 164.
void BuildQuad(PRTOverlay& o)
{
    const f32 ax = -o.centre[0], ay = -o.centre[1];
    const f32 bx = o.size[0] - o.centre[0], by = o.size[1] - o.centre[1];
    PRTSpriteQuad& q = o.quad;
    q.x0 = Low16(ax * o.scale[0] + o.position[0]);
    q.y0 = Low16(ay * o.scale[1] + o.position[1]);
    q.x1 = Low16(bx * o.scale[0] + o.position[0]);
    q.y1 = Low16(by * o.scale[1] + o.position[1]);
    q.u0 = Low16(o.uv[0]);
    q.v0 = Low16(o.uv[1]);
    q.u1 = Low16(o.uv[2]);
    q.v1 = Low16(o.uv[3]);
    for (u32 i = 0; i < 4; ++i)
        q.colour[i] = ColourByte(o.colour[i]);
}
} // namespace

PRTOverlayMgr::PRTOverlayMgr()
{
    m_pool.SetFill(1, 0);
}

PRTOverlayMgr::~PRTOverlayMgr()
{
    Destruct();
}

// Constructs a record in pool memory. Such records must go back through Delete, not through the
// delete operator, and a null result has to be checked by the caller.
template <typename T> T* PRTOverlayMgr::New()
{
    void* memory = m_pool.Alloc(sizeof(T), alignof(T));
    return memory ? new (memory) T() : nullptr;
}

// Null is accepted, so optional key blocks can be passed without a test. The destructor is called
// by hand because the pool only takes back the memory.
template <typename T> void PRTOverlayMgr::Delete(T* record)
{
    if (!record)
        return;
    record->~T();
    m_pool.Free(record);
}

// May be called again: whatever an earlier call built is destroyed first. If one allocation fails,
// all are undone, and the null tables then make lookups and creation return null.
void PRTOverlayMgr::Init(u32 maxOverlays, u32 maxActive)
{
    Destruct();
    m_maxOverlays = maxOverlays;
    m_maxActive = maxActive;
    m_slotCursor = 0;
    m_overlays = new (std::nothrow) PHashTable<PString, PRTOverlay*>;
    m_anims = new (std::nothrow) PHashTable<PString, PRTOverlayAnim*>;
    m_slots = NewList(maxOverlays, __LINE__);
    m_animating = NewList(maxActive, __LINE__);
    m_render = NewList(maxActive, __LINE__);
    if (!m_overlays || !m_anims || (maxOverlays && !m_slots) || (maxActive && !m_animating) ||
        (maxActive && !m_render))
        Destruct();
}

// The overlays go first, since freeing one still uses the slot, render and animating lists and
// their sizes. The pool is emptied last, once the destructors of its records have run.
void PRTOverlayMgr::Destruct()
{
    for (u32 i = 0; m_slots && i < m_maxOverlays; ++i)
        if (m_slots[i])
            FreeOverlay(m_slots[i]);
    delete m_overlays;
    delete m_anims;
    m_overlays = nullptr;
    m_anims = nullptr;
    FreeList(m_slots);
    FreeList(m_animating);
    FreeList(m_render);
    m_maxOverlays = 0;
    m_maxActive = 0;
    m_pool.FreeAll();
}

PRTOverlay* PRTOverlayMgr::Find(const char* overlay) const
{
    PRTOverlay* o = nullptr;
    if (!m_overlays || !overlay || !m_overlays->Find(Lower(overlay), o))
        return nullptr;
    return o;
}

// Names are compared in lower case, and a name already present returns its existing overlay, so a
// repeated block in a script changes that one. Nothing is entered in the slot table until the hash
// insert has succeeded.
PRTOverlay* PRTOverlayMgr::CreateOverlay(const PString& name)
{
    if (!m_overlays || name.IsEmpty())
        return nullptr;
    const PString key = Lower(name);
    PRTOverlay* found = nullptr;
    if (m_overlays->Find(key, found))
        return found;
    // A full slot table refuses the overlay.
    u32 slot = m_slotCursor;
    u32 tried = 0;
    // Searches from the cursor and wraps round at the end, trying each slot at most once. With no
    // slots at all the loop does not run, and the test below refuses the overlay.
    while (tried < m_maxOverlays && m_slots[slot])
    {
        slot = slot + 1 >= m_maxOverlays ? 0 : slot + 1;
        ++tried;
    }
    if (tried == m_maxOverlays)
        return nullptr;
    PRTOverlay* o = New<PRTOverlay>();
    if (!o)
        return nullptr;
    if (!m_overlays->Insert(key, o, false))
    {
        Delete(o);
        return nullptr;
    }
    m_slotCursor = slot;
    m_slots[slot] = o;
    // The id is the slot number, so after an overlay is removed its id can come to stand for a new
    // one.
    o->id = slot;
    return o;
}

// The overlay has to exist already. It holds at most MAX_ANIMS animations and frees them with
// itself; the table only finds them by key.
PRTOverlayAnim* PRTOverlayMgr::CreateAnim(const PString& overlay, const PString& anim)
{
    PRTOverlay* o = Find(overlay.CStr());
    if (!o || o->animCount >= PRTOverlay::MAX_ANIMS || !m_anims)
        return nullptr;
    PRTOverlayAnim* a = New<PRTOverlayAnim>();
    if (!a)
        return nullptr;
    a->index = o->animCount;
    a->owner = o;
    a->key = PString(Lower(overlay), Lower(anim));
    o->anims[o->animCount++] = a;
    // A key already taken keeps its first record; this one is never played.
    m_anims->Insert(a->key, a, false);
    return a;
}

// Creates a key block when it is first needed, so that several script lines can fill the same one.
// The result is null if the pool has no memory.
PRTOverlayKeys* PRTOverlayMgr::Keys(PRTOverlayKeys*& block)
{
    if (!block)
        block = New<PRTOverlayKeys>();
    return block;
}

// Each call from outside opens a new chain number, so an animation that ran before can be started
// again. Returns the overlay's id, or -1 if nothing was started.
i32 PRTOverlayMgr::StartAnim(const char* overlay, const char* anim)
{
    return StartChained(PString(overlay), PString(anim), ++m_chainCounter);
}

i32 PRTOverlayMgr::StartChained(const PString& overlay, const PString& anim, u32 chain)
{
    PRTOverlay* o = Find(overlay.CStr());
    PRTOverlayAnim* a = nullptr;
    // The owner test refuses a record that the joined key finds but that belongs to another
    // overlay.
    if (!o || !m_anims || !m_anims->Find(PString(Lower(overlay), Lower(anim)), a) || !a ||
        a->owner != o)
        return -1;
    // A chain of atstart and atfinal starts that comes back to an animation stops there.
    if (a->chain == chain)
        return -1;
    return Start(o, a, chain);
}

i32 PRTOverlayMgr::Start(PRTOverlay* o, PRTOverlayAnim* a, u32 chain)
{
    // The animation is marked before its atstart link is followed; otherwise two animations that
    // start each other would recurse without end.
    a->chain = chain;
    o->chain = chain;
    o->chainUpdate = m_updateCounter;
    o->currentAnim = static_cast<u16>(a->index);
    ApplyStartValues(*o, *a);
    EnterList(m_animating, m_maxActive, *o, RTOVERLAY_ANIMATING, o->animatingSlot);
    EnterList(m_render, m_maxActive, *o, RTOVERLAY_RENDERED, o->renderSlot);
    // Reset before the chained start, which may start another animation of this same overlay and
    // so replace the current one.
    o->elapsed = 0.0f;
    if (a->flags & RTOVERLAY_ATSTART)
        StartChained(a->atStartOverlay, a->atStartAnim, chain);
    return static_cast<i32>(o->id);
}

void PRTOverlayMgr::ApplyStartValues(PRTOverlay& o, const PRTOverlayAnim& a)
{
    ApplyChannelStart(a.flags, SCALE, a.scale, o.scale, o.scaleStart, o.scaleTarget, 3);
    ApplyChannelStart(a.flags, COLOUR, a.colour, o.colour, o.colourStart, o.colourTarget, 4);
    ApplyChannelStart(a.flags, POSITION, a.position, o.position, o.positionStart, o.positionTarget,
                      3);
}

bool PRTOverlayMgr::IsRendered(const char* overlay) const
{
    const PRTOverlay* o = Find(overlay);
    return o && (o->flags & RTOVERLAY_RENDERED);
}

// An id past the table gives false, which also covers the -1 of a failed start once it is
// converted to unsigned.
bool PRTOverlayMgr::IsAnimating(u32 id) const
{
    return id < m_maxOverlays && m_slots && m_slots[id] &&
           (m_slots[id]->flags & RTOVERLAY_ANIMATING);
}

bool PRTOverlayMgr::IsInRenderList(u32 id) const
{
    return id < m_maxOverlays && m_slots && m_slots[id] &&
           (m_slots[id]->flags & RTOVERLAY_RENDERED);
}

void PRTOverlayMgr::Remove(const char* overlay)
{
    PRTOverlay* o = Find(overlay);
    if (!o)
        return;
    // Its animations go from the table too, so that no later start reaches a freed record.
    for (u32 i = 0; i < o->animCount; ++i)
    {
        PRTOverlayAnim* entry = nullptr;
        // The entry is compared with the record because a key already taken belongs to an earlier
        // animation, which must stay in the table.
        if (o->anims[i] && m_anims->Find(o->anims[i]->key, entry) && entry == o->anims[i])
            m_anims->Remove(o->anims[i]->key);
    }
    m_overlays->Remove(Lower(overlay));
    FreeOverlay(o);
}

// Releases what the overlay owns and takes it out of the slot, render and animating lists before
// its memory goes. The name tables are not touched; Remove clears them first, and Destruct deletes
// them whole.
void PRTOverlayMgr::FreeOverlay(PRTOverlay* o)
{
    for (u32 i = 0; i < o->animCount; ++i)
    {
        PRTOverlayAnim* a = o->anims[i];
        if (!a)
            continue;
        Delete(a->scale);
        Delete(a->colour);
        Delete(a->position);
        Delete(a->delay);
        Delete(a);
    }
    if (o->texture != 0 && g_textureManager)
        g_textureManager->Release(o->texture);
    if (m_slots && o->id < m_maxOverlays && m_slots[o->id] == o)
        m_slots[o->id] = nullptr;
    LeaveList(m_render, m_maxActive, *o, RTOVERLAY_RENDERED, o->renderSlot);
    LeaveList(m_animating, m_maxActive, *o, RTOVERLAY_ANIMATING, o->animatingSlot);
    Delete(o);
}

void PRTOverlayMgr::Update(f32 frameSeconds)
{
    m_frameSeconds = frameSeconds;
    // The count tells StepOverlay whether an overlay was started during this pass or before it.
    ++m_updateCounter;
    // An overlay started during the pass is stepped in it only if it lands in a slot further on;
    // one that takes an earlier slot waits for the next update.
    for (u32 i = 0; m_animating && i < m_maxActive; ++i)
        if (PRTOverlay* o = m_animating[i])
            StepOverlay(*o);
}

void PRTOverlayMgr::StepOverlay(PRTOverlay& o)
{
    PRTOverlayAnim* a = o.currentAnim < o.animCount ? o.anims[o.currentAnim] : nullptr;
    if (!a)
    {
        LeaveList(m_animating, m_maxActive, o, RTOVERLAY_ANIMATING, o.animatingSlot);
        return;
    }
    const u32 flags = a->flags;
    const f32 elapsed = o.elapsed;
    // Bit 3 is alpha, so the mask 0x8 lets a curve that blends alpha only leave red, green and
    // blue alone while it runs.
    const u32 colourMask = (flags & RTOVERLAY_BLENDALPHA) ? 0x8u : 0xFu;
    const bool scaleDone = StepChannel(flags, SCALE, a->scale, o.scale, o.scaleStart, o.scaleTarget,
                                       3, 0x7, elapsed, m_frameSeconds);
    const bool colourDone = StepChannel(flags, COLOUR, a->colour, o.colour, o.colourStart,
                                        o.colourTarget, 4, colourMask, elapsed, m_frameSeconds);
    const bool positionDone = StepChannel(flags, POSITION, a->position, o.position, o.positionStart,
                                          o.positionTarget, 3, 0x7, elapsed, m_frameSeconds);
    // The delay does not hold back the start. It keeps the animation from finishing until that
    // time has passed, even when its curves are done.
    const bool delayDone = !(flags & RTOVERLAY_DELAY) || !a->delay || !(elapsed < a->delay->k[0]);
    BuildQuad(o);
    if (scaleDone && colourDone && positionDone && delayDone)
    {
        // The overlay leaves the list before its atfinal start. If that start names the same
        // overlay, it can then enter again; leaving afterwards would stop the new animation.
        LeaveList(m_animating, m_maxActive, o, RTOVERLAY_ANIMATING, o.animatingSlot);
        if (flags & RTOVERLAY_ATFINAL)
        {
            // Starts made by this update's chains continue them.
            const u32 chain = o.chainUpdate == m_updateCounter ? o.chain : ++m_chainCounter;
            StartChained(a->atFinalOverlay, a->atFinalAnim, chain);
        }
        if (flags & RTOVERLAY_STOPRENDER)
            LeaveList(m_render, m_maxActive, o, RTOVERLAY_RENDERED, o.renderSlot);
    }
    o.elapsed += m_frameSeconds;
}

void PRTOverlayMgr::Render(PRTViewport* viewport)
{
    if (!m_enabled || !viewport || !m_render)
        return;
    PRTCList* list = viewport->GetCurrentList();
    if (!list)
        return;
    // Overlays are recorded in slot order, not in the order they were started, because an overlay
    // entering the list takes the first free slot.
    for (u32 i = 0; i < m_maxActive; ++i)
    {
        if (PRTOverlay* o = m_render[i])
        {
            list->Texture(1, o->texture, 0);
            list->SpriteList(&o->quad, RTVERTEX_SPRITE_RU, 1, 0);
        }
    }
}
