// The intro screen.
#include "introscreen.h"

#include "cartridgetable.h"
#include "frontendapp.h"
#include "pmatrix.h"
#include "prtclist.h"
#include "prtenginecore.h"
#include "prtmovieplayer.h"
#include "prtoverlaymgr.h"
#include "prtresource.h"
#include "prtviewport.h"

namespace
{
// Asked in this order; removed in this order.
const char* const kLogos[] = {"ZTRLogo", "KVOLogo", "VYLogo"};

// Without an engine core no time passes, so the timers that end the hold and the release stand
// still.
f32 FrameTime()
{
    return g_engineCore ? g_engineCore->GetFrameTime() : 0.0f;
}
} // namespace

IntroScreen::~IntroScreen()
{
    // Update zeroes the handle when it releases the notice, so a release happens here only if the
    // intro ends sooner, for example on a quit during the clip.
    if (m_legalTexture && g_textureManager)
        g_textureManager->Release(m_legalTexture);
}

bool IntroScreen::Init(u32)
{
    m_legalTexture = g_textureManager ? g_textureManager->LoadByName("/qx/texture/legal.rtt") : 0;
    m_state = STATE_LOGOS;
    m_alpha = 0.0f;
    m_timer = 2.0f;
    m_logoTime = 0.0f;
    // SetOverlays has to come before Init for the logos to appear. With no manager LogosShown is
    // false, and the first Update moves straight on to the clip.
    if (m_overlays)
    {
        m_overlays->Load("/qx/data/intro.ovl");
        m_overlays->StartAnim("VYLogo", "ComeIn");
    }
    m_input = g_engineCore ? g_engineCore->GetInput() : nullptr;
    return true;
}

bool IntroScreen::LogosShown() const
{
    if (!m_overlays)
        return false;
    for (const char* logo : kLogos)
    {
        if (m_overlays->IsRendered(logo))
            return true;
    }
    return false;
}

void IntroScreen::RemoveLogos()
{
    if (!m_overlays)
        return;
    for (const char* logo : kLogos)
        m_overlays->Remove(logo);
}

// Runs one state per call; a new state takes effect on the next call. FRONTEND_INTRO keeps the
// screen running, FRONTEND_QUIT comes from the movie player, and FRONTEND_ROOM follows the
// release.
i32 IntroScreen::Update()
{
    switch (m_state)
    {
    case STATE_LOGOS:
        // Counted in the overlays' own steps, so a slow machine does not cut a logo short.
        m_logoTime += OVERLAY_STEP;
        if (LogosShown() && m_logoTime < LOGO_TIME_LIMIT)
            break;
        // A logo whose animation never ends is taken off rather than waited for.
        if (m_logoTime >= LOGO_TIME_LIMIT)
            RemoveLogos();
        m_state = STATE_CLIP;
        break;
    case STATE_CLIP:
    {
        // The frame limit is lifted around Play and set again before the result is tested, so a
        // quit leaves it on as well.
        if (g_engineCore)
            g_engineCore->SetFrameLimit(false, 0.0f);
        // The clock picks the clip: 3001 ms gives 3001 % 3 = 1, the second entry. Without an
        // engine core it is the first.
        const char* clip = IntroClipTable[g_engineCore ? g_engineCore->GetElapsedMs() % 3 : 0];
        // No player, or a null or empty table entry, counts as a missing file. That does not stop
        // the intro; it goes on to the notice.
        const i32 result = clip && *clip && g_moviePlayer
                               ? g_moviePlayer->Play(clip, 0, -1, -1, true)
                               : RTMOVIE_FILE_MISSING;
        if (g_engineCore)
            g_engineCore->SetFrameLimit(true, 1.0f / 60.0f);
        if (result == RTMOVIE_QUIT)
            return FRONTEND_QUIT;
        m_timer = 0.5f;
        m_state = STATE_FADE_IN;
        break;
    }
    case STATE_FADE_IN:
        // Each pass covers a fifth of the way left to 1: 0.2, 0.36, 0.488. The fifteenth gives
        // about 0.965, which passes the limit, so the length depends on passes and not on seconds.
        // The notice is then held at that value.
        m_alpha += 0.2f * (1.0f - m_alpha);
        if (m_alpha > 0.96f)
        {
            m_state = STATE_HOLD;
            m_timer = 10.0f;
        }
        break;
    case STATE_HOLD:
        m_timer -= FrameTime();
        // The timer starts at 10 and the hold ends below 5, so the notice stays for about five
        // seconds.
        if (m_timer < 5.0f)
        {
            m_state = STATE_FADE_OUT;
            // The fade-out does not count this down; it is the half second that STATE_RELEASE
            // waits with nothing drawn.
            m_timer = 0.5f;
        }
        break;
    case STATE_FADE_OUT:
        m_alpha += 0.2f * (0.0f - m_alpha);
        if (m_alpha < 0.04f)
            m_state = STATE_RELEASE;
        break;
    case STATE_RELEASE:
        m_alpha = 0.0f;
        m_timer -= FrameTime();
        if (m_timer < 0.0f)
        {
            if (m_legalTexture && g_textureManager)
                g_textureManager->Release(m_legalTexture);
            // Zeroed so that the destructor does not release the same texture again.
            m_legalTexture = 0;
            RemoveLogos();
            return FRONTEND_ROOM;
        }
        break;
    default:
        break;
    }
    return FRONTEND_INTRO;
}

void IntroScreen::Render(PRTViewport* viewport)
{
    PRTCList* list = viewport ? viewport->GetCurrentList() : nullptr;
    if (m_state == STATE_RELEASE || !list)
        return;
    // The alpha stays within 0 to 1, so the level fits a byte: 0.965 gives 246. All four channels
    // get it.
    const u8 level = static_cast<u8>(m_alpha * 255.0f);
    m_quad = {0, 0, 639, 479, 0, 0, 511, 511, {level, level, level, level}};
    static const PMatrix identity;
    list->Texture(1, m_legalTexture, 0);
    list->LoadMat(identity.m, 1);
    // The quad is a member and the matrix is static, so the pointers given to the list stay valid
    // after Render returns.
    list->SpriteList(&m_quad, 14, 1, 0);
}
