/*
 * Serves one fixed body over a loopback TCP socket from a background thread. The constructor binds
 * and listens before it starts the thread, so a client can connect as soon as it returns. Run
 * takes connections one at a time and either passes them to Serve, which sends the reply through
 * SendAll, or holds them open unanswered. The loops poll for 20 ms at a time and look at stop_ in
 * between, which is how the destructor ends the thread.
 */
#include "io_httpserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace iotest
{
IcyServer::IcyServer(Mode mode, std::vector<std::uint8_t> body, std::string station,
                     std::string title, int metaInterval, std::string contentType)
    : mode_(mode), body_(std::move(body)), station_(std::move(station)), title_(std::move(title)),
      metaInterval_(metaInterval), contentType_(std::move(contentType))
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    {
        ::close(fd);
        // listener_ is still -1 here, so Ok() is false, no thread exists and the destructor has
        // nothing to join or close.
        return;
    }
    listener_ = fd;
    // Binding to port 0 let the kernel pick a free port; getsockname has put the chosen one into
    // addr.
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
}

IcyServer::~IcyServer()
{
    stop_ = true;
    // Joined before the listener is closed, since Run polls that descriptor until it ends.
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
}

std::string IcyServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void IcyServer::Run()
{
    std::vector<int> held;
    while (!stop_)
    {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        ++connections_;
        if (mode_ == Mode::Silent)
        {
            // Kept open until the thread stops: closing it would show the client an end of stream
            // instead of a time-out.
            held.push_back(client);
            continue;
        }
        Serve(client);
        ::close(client);
    }
    for (int c : held)
        ::close(c);
}

bool IcyServer::SendAll(int client, const std::uint8_t* data, std::size_t size)
{
    while (size > 0 && !stop_)
    {
        pollfd p{client, POLLOUT, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        // MSG_NOSIGNAL makes a connection the client has closed an error return, not a SIGPIPE
        // that would end the test process. Only part of the data may be taken, so the loop moves
        // on by n.
        const ssize_t n = ::send(client, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return size == 0;
}

void IcyServer::Serve(int client)
{
    std::string request;
    char buffer[1024];
    for (int tries = 0; tries < 250 && request.find("\r\n\r\n") == std::string::npos &&
                        request.size() < 8192 && !stop_;
         ++tries)
    {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // The body is interleaved with metadata only for a client that asked for it.
    const bool wantsMeta = ::strcasestr(request.c_str(), "icy-metadata: 1") != nullptr;
    std::string head = "HTTP/1.0 200 OK\r\nContent-Type: " + contentType_ + "\r\n";
    if (!station_.empty())
        head += "icy-name: " + station_ + "\r\n";
    if (wantsMeta)
        head += "icy-metaint: " + std::to_string(metaInterval_) + "\r\n";
    head += "\r\n";
    if (!SendAll(client, reinterpret_cast<const std::uint8_t*>(head.data()), head.size()))
        return;
    std::vector<std::uint8_t> out;
    bool titleSent = false;
    for (std::size_t pos = 0; pos < body_.size();)
    {
        // With an interval of 4096, a body of 10000 bytes goes out as 4096, 4096 and 1808; the
        // short last chunk gets no metadata block.
        const std::size_t chunk = wantsMeta
                                      ? std::min<std::size_t>(metaInterval_, body_.size() - pos)
                                      : body_.size() - pos;
        out.assign(body_.begin() + static_cast<long>(pos),
                   body_.begin() + static_cast<long>(pos + chunk));
        pos += chunk;
        if (wantsMeta && chunk == static_cast<std::size_t>(metaInterval_))
        {
            if (!titleSent)
            {
                std::string meta = "StreamTitle='" + title_ + "';";
                // Blocks are counted in units of 16 bytes: the title "Song" makes 19 characters,
                // padded with zeros to 32, so the length byte is 2.
                meta.resize((meta.size() + 15) / 16 * 16, '\0');
                out.push_back(static_cast<std::uint8_t>(meta.size() / 16));
                out.insert(out.end(), meta.begin(), meta.end());
                titleSent = true;
            }
            else
            {
                // A zero length byte means no new title.
                out.push_back(0);
            }
        }
        if (!SendAll(client, out.data(), out.size()))
            return;
    }
}
} // namespace iotest
