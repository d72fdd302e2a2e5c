// The state of a drop-down list as the dialogs drive it: item texts with their item data, the
// selection and whether the list takes input. The views show it as it stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ListControl
{
public:
    // What an item's data and the selection read as when there is none.
    static constexpr int kNone = -1;

    void Clear();
    int Add(const std::string& text, std::intptr_t data);
    int Count() const { return static_cast<int>(m_texts.size()); }
    const std::string& Text(int index) const { return m_texts.at(static_cast<std::size_t>(index)); }
    // kNone for an index that names no item.
    std::intptr_t Data(int index) const;

    int Selection() const { return m_selection; }
    // An index that names no item clears the selection.
    void Select(int index);
    // The first item whose text begins with `prefix`, ignoring ASCII case; kNone when none does.
    int FindPrefix(const std::string& prefix) const;
    // Selects the last item whose data is `data`, looking no further than the second item; the
    // first item when none of those has it.
    void SelectByData(std::intptr_t data);

    bool Enabled() const { return m_enabled; }
    void Enable(bool enabled) { m_enabled = enabled; }

    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    std::vector<std::string> m_texts;
    std::vector<std::intptr_t> m_data;
    int m_selection = kNone;
    bool m_enabled = true;
};
