// Reference counting for the layer's COM-style objects: one AddRef and Release serve every
// interface the class implements, and the last Release deletes the object.
#pragma once

#include <win32/windef.h>

#include <atomic>

namespace compat
{

template <class... Interfaces> class RefCounted : public Interfaces...
{
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    RefCounted() = default;

private:
    std::atomic<ULONG> m_refs{1};
};

} // namespace compat
