/*
 * Turns an unlock index into a newly allocated gameplay mode: the plain Visualization for 0 and a
 * class derived from it for 1 to 15. Nothing here keeps the pointer, so the caller owns the
 * object. Null has two meanings, an index without a case or an allocation that failed, since the
 * nothrow form of new does not throw.
 */
#include "vismodes.h"

#include "visclouds.h"
#include "viscube.h"
#include "visgrid.h"
#include "vislens.h"
#include "vismotionblur.h"
#include "vismultiscreen.h"
#include "visparticles.h"
#include "vispsychedelic.h"
#include "visricochet.h"
#include "visualizations.h"
#include "visvhold.h"
#include "viswarp.h"

#include <new>

Visualization* CreateVisualization(u32 unlockIndex)
{
    // The cases must stay in step with VISUALIZATION_COUNT and with the order of the progress
    // record; moving one changes which mode an index gives.
    switch (unlockIndex)
    {
    case 0:
        return new (std::nothrow) Visualization;
    case 1:
        return new (std::nothrow) CubeVisualization;
    case 2:
        return new (std::nothrow) RicochetVisualization;
    case 3:
        return new (std::nothrow) WhirlVisualization;
    case 4:
        return new (std::nothrow) BungeeVisualization;
    case 5:
        return new (std::nothrow) TiltVisualization;
    case 6:
        return new (std::nothrow) MotionBlurVisualization;
    case 7:
        return new (std::nothrow) FisheyeVisualization;
    case 8:
        return new (std::nothrow) WarpedVisualization;
    case 9:
        return new (std::nothrow) EscherVisualization;
    case 10:
        return new (std::nothrow) StarfieldVisualization;
    case 11:
        return new (std::nothrow) HyperspaceVisualization;
    case 12:
        return new (std::nothrow) VholdVisualization;
    case 13:
        return new (std::nothrow) MultiscreenVisualization;
    case 14:
        return new (std::nothrow) PsychedelicVisualization;
    case 15:
        return new (std::nothrow) CloudsVisualization;
    default:
        return nullptr;
    }
}
