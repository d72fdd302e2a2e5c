// The browser cursor: position, current kind and one image per kind; the base draws nothing.
#pragma once

#include "ptypes.h"

class PRTViewport;

struct PRTCursorImage
{
    void* image = nullptr;
    i32 hotX = 0;
    i32 hotY = 0;
};

class PRTCursor
{
public:
    PRTCursor() = default;
    virtual ~PRTCursor() = default;

    virtual void Draw(PRTViewport* /*viewport*/) {}
    virtual bool SetImage(u32 /*kind*/, void* /*image*/, i32 /*hotX*/, i32 /*hotY*/)
    {
        return false;
    }

    i16 x = 0;
    i16 y = 0;
    u32 currentKind = 0;
    PRTCursorImage images[4];
};
