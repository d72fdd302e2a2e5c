// A value holder of the widget family that tells callbacks of every change.
#pragma once

#include "ptypes.h"

class PRTNotifiedValue
{
public:
    using OnChange = void (*)(u8* area, u32 value);
    using Validate = bool (*)(u8* area, u32 oldValue, u32 newValue);
    using AfterChange = void (*)(u8* area, u32 oldValue, u32 newValue);

    virtual ~PRTNotifiedValue() = default;

    // Answers the value the area held (its first word) after on-change saw the new one.
    u32 SetValue(u32 value);

    u8 m_area[56] = {};
    OnChange m_onChange = nullptr;
    Validate m_validate = nullptr;
    AfterChange m_afterChange = nullptr;
};
