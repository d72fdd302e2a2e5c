#include "vismodes.h"

#include "visclouds.h"
#include "vislens.h"
#include "visparticles.h"
#include "visualizations.h"
#include "viswarp.h"

#include <new>

Visualization* CreateVisualization(u32 unlockIndex)
{
    switch (unlockIndex)
    {
    case 0:
        return new (std::nothrow) Visualization;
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
    case 15:
        return new (std::nothrow) CloudsVisualization;
    default:
        return nullptr;
    }
}
