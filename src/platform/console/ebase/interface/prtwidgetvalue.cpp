// The notified value: callbacks around a change of the value area.
#include "prtwidgetvalue.h"

#include <cstring>

u32 PRTNotifiedValue::SetValue(u32 value)
{
    if (m_onChange)
        m_onChange(m_area, value);
    u32 old = 0;
    std::memcpy(&old, m_area, sizeof old);
    if (m_validate && m_validate(m_area, old, value) && m_afterChange)
        m_afterChange(m_area, old, value);
    return old;
}
