#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace room {

// What a hostile or broken client can cost, at most.
struct ServerLimits {
    std::size_t connections = 2000;              // open at once; beyond it "503" and closed
    std::size_t headerBytes = 8 * 1024;          // request line and headers together
    std::size_t targetBytes = 1024;              // the request line's path and query
    std::chrono::milliseconds requestTime{10000}; // for a whole request to arrive, or an answer to leave
    std::size_t queuedStates = 16;               // states waiting for a live client that does not read
    std::chrono::milliseconds stateWriteTime{20000}; // for one state to leave for a live client
};

// Running totals, for tests and the benchmark; nothing is logged per request.
struct ServerCounts {
    std::uint64_t requests = 0;  // answered with a page, an asset, the state or a live channel
    std::uint64_t refused = 0;   // answered with a 4xx or 5xx
    std::uint64_t closed = 0;    // closed with no answer: too slow, or the client spoke on the live channel
    std::uint64_t dropped = 0;   // live clients dropped for not reading
    std::uint64_t open = 0;      // connections now
    std::uint64_t live = 0;      // live clients now
};

// A file the server answers with, held in memory for the server's life.
struct Asset {
    std::string contentType;
    std::string body;
};
using Assets = std::map<std::string, Asset, std::less<>>; // by path, "/" for the page

// The room display's HTTP and WebSocket server (Boost.Beast on a thread of its own). It only answers
// GET of its assets, of "/state.json" and of the live channel "/live", which sends the whole state as
// one JSON text message on connect and after every change; nothing a client sends changes anything.
// Every other call comes from the thread that made it.
class RoomServer {
public:
    explicit RoomServer(Assets assets, ServerLimits limits = {});
    ~RoomServer();
    RoomServer(const RoomServer &) = delete;
    RoomServer &operator=(const RoomServer &) = delete;

    // Listens on `address` ("" for every address, IPv6 and IPv4) at `port`, or at the first free one of
    // the `tries` - 1 ports after it. The port it listens on, or 0 when none was free.
    std::uint16_t start(const std::string &address, std::uint16_t port, int tries = 20);
    // Closes every connection and the port; returns once they are closed.
    void stop();
    bool running() const;
    std::uint16_t port() const;

    // The state every live client gets now and every client connecting later.
    void publish(std::shared_ptr<const std::string> state);

    ServerCounts counts() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace room
