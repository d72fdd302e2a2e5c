#include "vismodes.h"

#include "visualizations.h"

#include <new>

Visualization* CreateVisualization(u32 unlockIndex)
{
    switch (unlockIndex)
    {
    case 0:
        return new (std::nothrow) Visualization;
    default:
        return nullptr;
    }
}
