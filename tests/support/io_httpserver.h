// A small HTTP server on 127.0.0.1 for stream tests: it serves one body with ICY metadata, or
// accepts and never answers (to test time-outs). Runs on its own thread until destroyed.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace iotest
{
class IcyServer
{
public:
    enum class Mode
    {
        Serve,
        Silent,
    };

    IcyServer(Mode mode, std::vector<std::uint8_t> body = {}, std::string station = {},
              std::string title = {}, int metaInterval = 4096,
              std::string contentType = "audio/mpeg");
    ~IcyServer();
    IcyServer(const IcyServer&) = delete;
    IcyServer& operator=(const IcyServer&) = delete;

    bool Ok() const { return listener_ >= 0; }
    int Port() const { return port_; }
    std::string Url(const std::string& path = "/stream") const;
    int Connections() const { return connections_; }

private:
    void Run();
    void Serve(int client);
    bool SendAll(int client, const std::uint8_t* data, std::size_t size);

    Mode mode_;
    std::vector<std::uint8_t> body_;
    std::string station_;
    std::string title_;
    int metaInterval_;
    std::string contentType_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};
} // namespace iotest
