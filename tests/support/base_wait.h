// Waiting on a condition another thread brings about: polled until it holds or a deadline in
// seconds passes, generous enough for the busiest machine, so a result never rests on how fast
// that thread is.
#pragma once

#include <chrono>
#include <thread>

namespace qxtest
{

inline constexpr double kPatienceSeconds = 30.0;

// True once `holds()` is true; false when it still is not after `seconds`.
template <class Condition> bool WaitUntil(Condition&& holds, double seconds = kPatienceSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!holds())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace qxtest
