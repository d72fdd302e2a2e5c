/*
 * Keeps texts and data in two parallel vectors that Clear and Add change together, so one index
 * serves both. The selection is set by Clear or Select alone and is therefore a valid index or
 * kNone.
 */
#include "listcontrol.h"

#include <strings.h>

void ListControl::Clear()
{
    m_texts.clear();
    m_data.clear();
    m_selection = kNone;
}

int ListControl::Add(const std::string& text, std::intptr_t data)
{
    m_texts.push_back(text);
    m_data.push_back(data);
    return Count() - 1;
}

std::intptr_t ListControl::Data(int index) const
{
    return index >= 0 && index < Count() ? m_data[static_cast<std::size_t>(index)] : kNone;
}

void ListControl::Select(int index)
{
    m_selection = index >= 0 && index < Count() ? index : kNone;
}

int ListControl::FindPrefix(const std::string& prefix) const
{
    for (int i = 0; i < Count(); ++i)
        if (strncasecmp(Text(i).c_str(), prefix.c_str(), prefix.size()) == 0)
            return i;
    return kNone;
}

void ListControl::SelectByData(std::intptr_t data)
{
    // With data {-1, 1, 3}, 3 selects item 2, while -1 or 7 ends at item 0.
    for (int i = Count() - 1; i >= 1; --i)
    {
        if (Data(i) == data)
        {
            Select(i);
            return;
        }
    }
    Select(0);
}
