// Growable array that grows by a fixed step, and the base of per-element stream hooks.
#pragma once

#include "ptypes.h"

#include <type_traits>
#include <utility>

class PFile;

// Stream hooks of an element type; the base reads and writes nothing.
class PArrayIO
{
public:
    virtual ~PArrayIO() = default;
    virtual void Read(PFile* file) { (void)file; }
    virtual void Write(PFile* file) { (void)file; }
};

template <class T> class PArray
{
public:
    static constexpr u32 DEFAULT_GROW_STEP = 256;

    PArray() = default;
    virtual ~PArray() { delete[] m_items; }
    PArray(const PArray&) = delete;
    PArray& operator=(const PArray&) = delete;
    PArray(PArray&& other) noexcept
        : m_capacity(other.m_capacity), m_count(other.m_count), m_growStep(other.m_growStep),
          m_items(other.m_items)
    {
        other.m_capacity = 0;
        other.m_count = 0;
        other.m_items = nullptr;
    }
    PArray& operator=(PArray&& other) noexcept
    {
        if (this != &other)
        {
            delete[] m_items;
            m_capacity = std::exchange(other.m_capacity, 0);
            m_count = std::exchange(other.m_count, 0);
            m_growStep = other.m_growStep;
            m_items = std::exchange(other.m_items, nullptr);
        }
        return *this;
    }

    // Makes a new item array of newCapacity elements, keeping the first elements when asked.
    // The count only shrinks when the capacity drops below it.
    void Resize(u32 newCapacity, bool keep)
    {
        if (newCapacity == m_capacity)
            return;
        if (newCapacity == 0)
        {
            delete[] m_items;
            m_items = nullptr;
            m_capacity = 0;
            m_count = 0;
            return;
        }
        T* items = new T[newCapacity];
        if (keep)
        {
            const u32 n = m_capacity < newCapacity ? m_capacity : newCapacity;
            for (u32 i = 0; i < n; i++)
                items[i] = std::move(m_items[i]);
        }
        delete[] m_items;
        m_items = items;
        m_capacity = newCapacity;
        if (m_count > m_capacity)
            m_count = m_capacity;
    }

    void Append(const T& item)
    {
        if (m_count == m_capacity)
        {
            // item may be one of our own elements, which the growth would free.
            T copy(item);
            Resize(m_capacity + m_growStep, true);
            m_items[m_count++] = std::move(copy);
            return;
        }
        m_items[m_count++] = item;
    }

    // Deletes every pointed-to object, then frees the items (arrays of object pointers).
    void DeleteAll() requires std::is_pointer_v<T>
    {
        for (u32 i = 0; i < m_count; i++)
            delete m_items[i];
        Resize(0, false);
    }

    T& operator[](u32 index) { return m_items[index]; }
    const T& operator[](u32 index) const { return m_items[index]; }
    u32 Count() const { return m_count; }
    u32 Capacity() const { return m_capacity; }
    u32 GrowStep() const { return m_growStep; }
    T* Items() { return m_items; }
    const T* Items() const { return m_items; }

private:
    u32 m_capacity = 0;
    u32 m_count = 0;
    u32 m_growStep = DEFAULT_GROW_STEP;
    T* m_items = nullptr;
};
