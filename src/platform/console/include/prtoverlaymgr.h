// Overlays: flat textured screen rectangles declared in .ovl scripts with named animations
// that move, scale and fade them, stepped once per pass and recorded as sprite quads.
#pragma once

#include "phashtable.h"
#include "ppagedallocator.h"
#include "prtprimitivebatcher.h"
#include "pstring.h"
#include "ptypes.h"

class PRTViewport;
struct PRTOverlay;

// Animation flags.
enum : u32
{
    RTOVERLAY_ATSTART = 0x1,
    RTOVERLAY_ATFINAL = 0x2,
    RTOVERLAY_REMOVE = 0x4,
    RTOVERLAY_STOPRENDER = 0x8,
    RTOVERLAY_DELAY = 0x10,
    RTOVERLAY_SCALESTART = 0x400,
    RTOVERLAY_SCALEFINAL = 0x800,
    RTOVERLAY_SCALE_HERMITE = 0x1000,
    RTOVERLAY_SCALE_LINEAR = 0x2000,
    RTOVERLAY_SCALE_DIFFERENCE = 0x4000,
    RTOVERLAY_COLORSTART = 0x8000,
    RTOVERLAY_COLORFINAL = 0x10000,
    RTOVERLAY_BLENDALPHA = 0x20000,
    RTOVERLAY_COLOR_HERMITE = 0x40000,
    RTOVERLAY_COLOR_LINEAR = 0x80000,
    RTOVERLAY_COLOR_DIFFERENCE = 0x100000,
    RTOVERLAY_POSITIONSTART = 0x200000,
    RTOVERLAY_POSITIONFINAL = 0x400000,
    RTOVERLAY_POSITION_HERMITE = 0x800000,
    RTOVERLAY_POSITION_LINEAR = 0x1000000,
    RTOVERLAY_POSITION_DIFFERENCE = 0x2000000,
};

// Overlay flags: the lists it is in.
enum : u32
{
    RTOVERLAY_ANIMATING = 0x1,
    RTOVERLAY_RENDERED = 0x2,
};

// One channel's curve: [0] duration (linear, hermite) or rate per second (difference),
// [1] and [2] the hermite tangents, [3..6] start value, [7..10] final value.
struct PRTOverlayKeys
{
    f32 k[11] = {};
};

struct PRTOverlayAnim
{
    u32 flags = 0;
    u32 index = 0;
    PString atStartOverlay, atStartAnim, atFinalOverlay, atFinalAnim;
    PRTOverlayKeys* scale = nullptr;
    PRTOverlayKeys* colour = nullptr;
    PRTOverlayKeys* position = nullptr;
    PRTOverlayKeys* delay = nullptr; // k[0]: seconds
    // The overlay that owns the record and the animation table key it was declared under.
    PRTOverlay* owner = nullptr;
    PString key;
    // The chain of starts that last started it (a chain never starts an animation twice).
    u32 chain = 0;
};

struct PRTOverlay
{
    static constexpr u32 MAX_ANIMS = 15;

    u32 flags = 0;
    u32 id = 0;
    u32 texture = 0;
    u16 animCount = 0;
    u16 currentAnim = 0;
    u16 animatingSlot = 0;
    u16 renderSlot = 0;
    f32 elapsed = 0;
    f32 size[3] = {};
    f32 centre[3] = {};
    f32 uv[4] = {};
    f32 colour[4] = {}, colourTarget[4] = {}, colourStart[4] = {};
    f32 position[3] = {}, positionTarget[3] = {}, positionStart[3] = {};
    f32 scale[3] = {}, scaleTarget[3] = {}, scaleStart[3] = {};
    PRTOverlayAnim* anims[MAX_ANIMS] = {};
    PRTSpriteQuad quad = {};
    // The chain that started the current animation and the update it happened in.
    u32 chain = 0;
    u32 chainUpdate = 0;
};

class PRTOverlayMgr
{
public:
    PRTOverlayMgr();
    PRTOverlayMgr(const PRTOverlayMgr&) = delete;
    PRTOverlayMgr& operator=(const PRTOverlayMgr&) = delete;
    // Releases every overlay's texture and frees all records.
    virtual ~PRTOverlayMgr();

    void Init(u32 maxOverlays, u32 maxActive);
    // Reads a script; overlays of several files accumulate. A missing file loads nothing.
    void Load(const char* path);
    // Reads a script held in memory (NUL-terminated); a bad line stops it, keeping what came
    // before.
    void Parse(const char* text);

    // The overlay's id, or -1 when the overlay or the animation is unknown.
    i32 StartAnim(const char* overlay, const char* anim);
    bool IsRendered(const char* overlay) const;
    void Remove(const char* overlay);
    void Update(f32 frameSeconds);
    void Render(PRTViewport* viewport);
    void SetEnabled(bool on) { m_enabled = on; }
    bool IsAnimating(u32 id) const;
    bool IsInRenderList(u32 id) const;

    // The overlay of a name, null when there is none.
    PRTOverlay* Find(const char* overlay) const;
    u32 MaxOverlays() const { return m_maxOverlays; }
    u32 MaxActive() const { return m_maxActive; }

private:
    PRTOverlay* CreateOverlay(const PString& name);
    PRTOverlayAnim* CreateAnim(const PString& overlay, const PString& anim);
    PRTOverlayKeys* Keys(PRTOverlayKeys*& block);
    i32 Start(PRTOverlay* overlay, PRTOverlayAnim* anim, u32 chain);
    i32 StartChained(const PString& overlay, const PString& anim, u32 chain);
    void ApplyStartValues(PRTOverlay& o, const PRTOverlayAnim& a);
    void StepOverlay(PRTOverlay& o);
    void FreeOverlay(PRTOverlay* o);
    void Destruct();
    void ParseLine(char* line, PRTOverlay*& openOverlay, PRTOverlayAnim*& openAnim, bool& stop);

    template <typename T> T* New();
    template <typename T> void Delete(T* record);

    u32 m_slotCursor = 0;
    u32 m_maxOverlays = 0;
    u32 m_maxActive = 0;
    u8 m_enabled = 1;
    f32 m_frameSeconds = 0;
    PRTOverlay** m_slots = nullptr;
    PRTOverlay** m_animating = nullptr;
    PRTOverlay** m_render = nullptr;
    PHashTable<PString, PRTOverlay*>* m_overlays = nullptr;
    PHashTable<PString, PRTOverlayAnim*>* m_anims = nullptr;
    PPagedAllocator m_pool{PPagedAllocator::PAGE_8K};
    u32 m_chainCounter = 0;
    u32 m_updateCounter = 0;
};
