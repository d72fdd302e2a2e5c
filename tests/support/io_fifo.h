// A bounded wait on a call that must not block on a FIFO: tests of the readers that are given
// a FIFO (or another special file) where a data file belongs.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace iotest
{

inline bool MakeFifo(const std::string& path)
{
    return mkfifo(path.c_str(), 0644) == 0;
}

// Runs call on a thread of its own; true when it returned within the limit. When it did not,
// the FIFO's other end is opened so that the blocked call can finish.
inline bool ReturnsWithoutWaiting(const std::string& fifo, const std::function<void()>& call,
                                  std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(limit) == std::future_status::ready)
        return true;
    const int peer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    done.wait();
    if (peer >= 0)
        close(peer);
    return false;
}

} // namespace iotest
