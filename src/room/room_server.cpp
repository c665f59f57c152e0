/*
 * Serves the room display over HTTP and WebSocket on one io_context run by a single thread, so
 * session state is touched only there, while counters are atomics read from the caller's thread.
 * Impl owns the acceptor. Each accepted socket becomes an HttpSession, or a Refusal once the
 * connection cap is reached. An HttpSession asked for /live hands its stream and Slot to a
 * LiveSession. Sessions stay alive through shared_ptr captures in their pending handlers. publish
 * posts each state to the server thread, which keeps it as latest and queues it on every live
 * session.
 */
#include "room/room_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>

#include <array>
#include <deque>
#include <optional>
#include <set>
#include <thread>

namespace room {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

namespace {

// Only the program's own origin, for everything the page loads or connects to.
constexpr const char *kPolicy = "default-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'self'";

// Applied to every HTTP answer and to the WebSocket handshake response; no-cache makes each reload
// fetch fresh state.
template <class Message> void secure(Message &message)
{
    message.set("Content-Security-Policy", kPolicy);
    message.set("X-Content-Type-Options", "nosniff");
    message.set("Referrer-Policy", "no-referrer");
    message.set(http::field::cache_control, "no-cache");
}

// A dead phone never says goodbye: the kernel's keepalive finds it, at no cost to this process.
void keepAlive(tcp::socket &socket)
{
    error_code ignored;
    socket.set_option(net::socket_base::keep_alive(true), ignored);
    socket.set_option(tcp::no_delay(true), ignored);
    // Probes start after 60 s of silence and repeat every 10 s; after 3 unanswered probes the
    // kernel drops the connection, about 90 s after the last traffic.
    const int idle = 60, interval = 10, count = 3;
    ::setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

// A thousand phones need a thousand descriptors, more than the usual soft limit of 1024.
void raiseDescriptorLimit(std::size_t wanted)
{
    rlimit limit{};
    // Never lowers the limit; when the hard limit is below wanted, the soft limit rises only to
    // the hard one.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = std::min<rlim_t>(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

class LiveSession;

struct RoomServer::Impl {
    Impl(Assets a, ServerLimits l) : assets(std::move(a)), limits(l) {}

    const Assets assets;
    const ServerLimits limits;
    std::shared_ptr<const std::string> published; // the caller's thread's copy, for the next start

    std::unique_ptr<net::io_context> io;
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> acceptPause;
    std::thread thread;
    std::uint16_t port = 0;

    // The server thread's own.
    std::shared_ptr<const std::string> latest;
    // Live sessions that finished their handshake; each removes itself in end() or its destructor,
    // so liveCount tracks the set's size.
    std::set<LiveSession *> live;
    // Refusals now alive, compared with 64 in accepted.
    std::size_t refusing = 0;

    // Atomic because counts() reads them from the caller's thread while the server thread changes
    // them.
    std::atomic<std::uint64_t> requests{0}, refused{0}, closed{0}, dropped{0}, open{0}, liveCount{0};

    void accept();
    void accepted(tcp::socket socket);
};

namespace {

// One connection's share of the cap, handed on from the request to the live channel.
class Slot {
public:
    // Each HttpSession takes one, it moves into the LiveSession on upgrade, and open drops only
    // when the final holder is destroyed.
    explicit Slot(RoomServer::Impl &server) : server_(&server) { ++server.open; }
    // The moved-from Slot gives up its pointer, so each connection decrements open once.
    Slot(Slot &&other) noexcept : server_(std::exchange(other.server_, nullptr)) {}
    Slot &operator=(Slot &&) = delete;
    ~Slot()
    {
        if (server_)
            --server_->open;
    }

private:
    RoomServer::Impl *server_;
};

} // namespace

// A live client: the whole state on connect and after every change. It must not speak.
class LiveSession final : public std::enable_shared_from_this<LiveSession> {
public:
    LiveSession(RoomServer::Impl &server, beast::tcp_stream stream, Slot slot)
        : server_(server), ws_(std::move(stream)), slot_(std::move(slot)), writeTimer_(ws_.get_executor())
    {
    }

    ~LiveSession()
    {
        // erase returns 0 when end() already removed this session, so liveCount drops once.
        if (server_.live.erase(this) > 0)
            --server_.liveCount;
    }

    void start(http::request<http::empty_body> request)
    {
        // Removes the HTTP deadline, which would otherwise close an idle live channel; after the
        // handshake there is no idle timeout and no pings, so dead peers are left to TCP
        // keepalive.
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = server_.limits.requestTime;
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        ws_.set_option(timeout);
        ws_.set_option(websocket::stream_base::decorator([](websocket::response_type &response) { secure(response); }));
        // Kept small because any message from the client ends the connection anyway.
        ws_.read_message_max(1024);
        ws_.text(true);
        ws_.async_accept(request, [self = shared_from_this()](error_code error) { self->accepted(error); });
    }

    void send(const std::shared_ptr<const std::string> &state)
    {
        // A client with queuedStates unsent states (16 by default) is cut off rather than queued
        // without bound.
        if (queue_.size() >= server_.limits.queuedStates) {
            ++server_.dropped;
            end();
            return;
        }
        queue_.push_back(state);
        // Only the push that makes the queue non-empty starts writing; later states wait for the
        // chain in writeFront, so one async_write is in flight at a time.
        if (queue_.size() == 1)
            writeFront();
    }

private:
    void accepted(error_code error)
    {
        // After a failed handshake the session is never added to live and is freed once this
        // handler returns.
        if (error)
            return;
        server_.live.insert(this);
        ++server_.liveCount;
        ++server_.requests;
        // A newly connected client gets the current state at once, if any has been published.
        if (server_.latest)
            send(server_.latest);
        listen();
    }

    // Anything a client says ends its connection; pings and closes Beast answers by itself.
    void listen()
    {
        // A completed read means the client sent a message, which ends the connection; on a read
        // error the session just ends as its handlers run out.
        ws_.async_read(inbox_, [self = shared_from_this()](error_code error, std::size_t) {
            if (!error) {
                ++self->server_.closed;
                self->end();
            }
        });
    }

    void writeFront()
    {
        writeTimer_.expires_after(server_.limits.stateWriteTime);
        // The timer holds a weak pointer, so a pending wait does not keep a finished session
        // alive; if it fires first, closing the socket aborts the slow write.
        writeTimer_.async_wait([weak = weak_from_this()](error_code error) {
            if (auto self = weak.lock(); self && !error) {
                ++self->server_.dropped;
                self->end();
            }
        });
        // The buffer points into the string at the queue's front, which stays queued until this
        // write completes.
        ws_.async_write(net::buffer(*queue_.front()), [self = shared_from_this()](error_code error, std::size_t) {
            self->writeTimer_.cancel();
            if (error) {
                self->end();
                return;
            }
            // Popped only after a successful write; for example, three states published quickly go
            // out one after another through this chain.
            self->queue_.pop_front();
            if (!self->queue_.empty())
                self->writeFront();
        });
    }

    void end()
    {
        error_code ignored;
        // Closing fails the pending read and write, and their handlers release the last
        // shared_ptr, destroying the session.
        beast::get_lowest_layer(ws_).socket().close(ignored);
        if (server_.live.erase(this) > 0)
            --server_.liveCount;
    }

    RoomServer::Impl &server_;
    websocket::stream<beast::tcp_stream> ws_;
    Slot slot_;
    net::steady_timer writeTimer_;
    beast::flat_buffer inbox_;
    std::deque<std::shared_ptr<const std::string>> queue_;
};

namespace {

// One connection's requests, one at a time; a refusal closes it.
class HttpSession final : public std::enable_shared_from_this<HttpSession> {
public:
    // Taking a Slot here counts the connection against the cap; the buffer leaves 1024 bytes
    // beyond the header limit.
    HttpSession(RoomServer::Impl &server, tcp::socket socket)
        : server_(server), stream_(std::move(socket)), slot_(server), buffer_(server.limits.headerBytes + 1024)
    {
    }

    void read()
    {
        // A fresh parser for each request on a kept-alive connection; its body is empty, so a
        // request that carries a body leaves is_done false below.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.limits.headerBytes));
        // One deadline covers the whole header, so a client that trickles bytes times out.
        stream_.expires_after(server_.limits.requestTime);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](error_code error, std::size_t) { self->headerRead(error); });
    }

private:
    void headerRead(error_code error)
    {
        // Too many header bytes: 414 when the request line is at fault, 431 otherwise.
        if (error == http::error::header_limit || error == http::error::buffer_overflow)
            return refuse(requestLineTooLong() ? http::status::uri_too_long
                                               : http::status::request_header_fields_too_large);
        // The client closed between requests: no answer and no count.
        if (error == http::error::end_of_stream || error == net::error::eof)
            return; // said nothing more
        if (error == beast::error::timeout) {
            ++server_.closed;
            return;
        }
        if (error)
            return refuse(http::status::bad_request);

        const http::request<http::empty_body> &request = parser_->get();
        if (request.target().size() > server_.limits.targetBytes)
            return refuse(http::status::uri_too_long);
        if (request.method() != http::verb::get)
            return refuse(http::status::method_not_allowed);
        if (!parser_->is_done())
            return refuse(http::status::payload_too_large);

        // The query is cut off, so "/live?view=stream" and "/?view=stream" match "/live" and "/".
        std::string_view path(request.target().data(), request.target().size());
        path = path.substr(0, path.find('?'));
        if (path == "/live") {
            if (!websocket::is_upgrade(request))
                return refuse(http::status::bad_request);
            // The stream and Slot move on, so this HttpSession ends when the handler returns while
            // the connection still counts as open.
            std::make_shared<LiveSession>(server_, std::move(stream_), std::move(slot_))->start(parser_->release());
            return;
        }
        if (path == "/state.json") {
            // Kept in state_ because the span body points into it; before the first publish the
            // answer is "{}".
            state_ = server_.latest ? server_.latest : std::make_shared<const std::string>("{}");
            return answer("application/json", *state_, request);
        }
        if (const auto asset = server_.assets.find(path); asset != server_.assets.end())
            return answer(asset->second.contentType, asset->second.body, request);
        refuse(http::status::not_found);
    }

    // Too much before the blank line: the path when the request line never ended or is itself too
    // long (the parser records it once the line is complete), the headers otherwise.
    bool requestLineTooLong() const
    {
        const auto target = parser_->get().target();
        // An empty target means the parser had not finished the request line when the limit
        // struck.
        return target.empty() || target.size() > server_.limits.targetBytes;
    }

    void answer(std::string_view type, const std::string &body, const http::request<http::empty_body> &request)
    {
        // A span body sends the bytes where they lie without copying them; 11 is HTTP/1.1.
        auto response = std::make_shared<http::response<http::span_body<const char>>>(http::status::ok, 11);
        response->set(http::field::content_type, beast::string_view(type.data(), type.size()));
        secure(*response);
        response->body() = {body.data(), body.size()};
        // When the client asks to close, write lingers after the answer instead of reading another
        // request.
        response->keep_alive(request.keep_alive());
        response->prepare_payload();
        ++server_.requests;
        write(response, !request.keep_alive());
    }

    void refuse(http::status status)
    {
        ++server_.refused;
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::content_type, "text/plain; charset=utf-8");
        secure(*response);
        if (status == http::status::method_not_allowed)
            response->set(http::field::allow, "GET");
        // The body is the status's reason phrase, for example "Not Found\n" for 404.
        response->body() = std::string(http::obsolete_reason(status)) + "\n";
        response->keep_alive(false);
        response->prepare_payload();
        write(response, true);
    }

    template <class Response> void write(std::shared_ptr<Response> response, bool close)
    {
        stream_.expires_after(server_.limits.requestTime);
        // Capturing response keeps it alive until the write ends; state_ is released then too.
        http::async_write(stream_, *response, [self = shared_from_this(), response, close](error_code error, std::size_t) {
            self->state_.reset();
            if (error)
                return;
            if (close)
                self->linger();
            else
                self->read();
        });
    }

    // Closing with unread bytes would reset the connection and could lose the answer on its way:
    // say we are done, then read and discard what still comes, for a short while.
    void linger()
    {
        error_code ignored;
        // Sends FIN but keeps reading; the 2 s deadline ends the connection if the client keeps
        // talking.
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(std::chrono::seconds(2));
        discard();
    }

    void discard()
    {
        stream_.async_read_some(net::buffer(scratch_), [self = shared_from_this()](error_code error, std::size_t n) {
            self->discarded_ += n;
            // Stops after 64 KiB or on any error, including the deadline or the client's close,
            // after which the session is freed.
            if (!error && self->discarded_ < 64 * 1024)
                self->discard();
        });
    }

    RoomServer::Impl &server_;
    beast::tcp_stream stream_;
    Slot slot_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    std::shared_ptr<const std::string> state_; // kept while it is being written
    std::array<char, 4096> scratch_{};
    std::size_t discarded_ = 0;
};

// Beyond the cap: a clear "503", then closed.
class Refusal final : public std::enable_shared_from_this<Refusal> {
public:
    Refusal(RoomServer::Impl &server, tcp::socket socket) : server_(server), stream_(std::move(socket))
    {
        ++server_.refusing;
    }
    ~Refusal() { --server_.refusing; }

    void send()
    {
        // Fixed bytes skip the HTTP machinery; Content-Length 26 is the length of the body line
        // with its newline.
        static const std::string kBusy = "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 10\r\nConnection: close\r\n"
                                         "Content-Type: text/plain; charset=utf-8\r\nContent-Length: 26\r\n\r\n"
                                         "Too many screens at once.\n";
        ++server_.refused;
        // Two seconds to deliver the 503; after the write only sending is shut, and the socket
        // closes when the Refusal is destroyed.
        stream_.expires_after(std::chrono::seconds(2));
        net::async_write(stream_, net::buffer(kBusy), [self = shared_from_this()](error_code error, std::size_t) {
            if (!error) {
                error_code ignored;
                self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            }
        });
    }

private:
    RoomServer::Impl &server_;
    beast::tcp_stream stream_;
};

} // namespace

void RoomServer::Impl::accept()
{
    acceptor->async_accept([this](error_code error, tcp::socket socket) {
        // An aborted accept or a closed acceptor ends the accept loop for good.
        if (error == net::error::operation_aborted || !acceptor->is_open())
            return;
        if (!error) {
            accepted(std::move(socket));
            accept();
            return;
        }
        // Out of descriptors or memory: wait a moment rather than spin.
        acceptPause->expires_after(std::chrono::milliseconds(100));
        // Retries after 100 ms; the pause timer lives in Impl so stop can destroy it.
        acceptPause->async_wait([this](error_code pause) {
            if (!pause)
                accept();
        });
    });
}

void RoomServer::Impl::accepted(tcp::socket socket)
{
    // At the cap (2000 by default) a newcomer gets a 503; with 64 refusals already pending, the
    // socket closes unanswered as it goes out of scope.
    if (open >= limits.connections) {
        if (refusing < 64)
            std::make_shared<Refusal>(*this, std::move(socket))->send();
        else
            ++refused;
        return;
    }
    keepAlive(socket);
    std::make_shared<HttpSession>(*this, std::move(socket))->read();
}

RoomServer::RoomServer(Assets assets, ServerLimits limits)
    : impl_(std::make_unique<Impl>(std::move(assets), limits))
{
}

RoomServer::~RoomServer() { stop(); }

std::uint16_t RoomServer::start(const std::string &address, std::uint16_t port, int tries)
{
    stop();
    // With the default 2000 connections this asks for 2000 + 500 + 64 = 2564 descriptors, leaving
    // room for refusals and the process's own files.
    raiseDescriptorLimit(impl_->limits.connections + impl_->limits.connections / 4 + 64);
    // Hint 1: only the single server thread runs this context.
    auto io = std::make_unique<net::io_context>(1);
    tcp::acceptor acceptor(*io);
    // Stops at the top of the port range; for example, port 65530 with 20 tries tries only 65530
    // to 65535.
    for (int i = 0; i < tries && port + i <= 65535; ++i) {
        const auto candidate = static_cast<std::uint16_t>(port + i);
        error_code error;
        if (address.empty()) {
            // Both families on one socket; IPv4 alone where IPv6 is switched off.
            acceptor.open(tcp::v6(), error);
            if (!error) {
                // With v6_only off, IPv4 clients arrive as mapped addresses on the same socket;
                // reuse_address lets a restart bind while old connections sit in TIME_WAIT.
                acceptor.set_option(net::ip::v6_only(false), error);
                acceptor.set_option(net::socket_base::reuse_address(true), error);
                acceptor.bind({net::ip::address_v6::any(), candidate}, error);
            }
            // Without IPv6 the v6 open or bind fails with these errors, and the same candidate
            // port is tried on IPv4 alone.
            if (error == net::error::address_family_not_supported || error == boost::system::errc::address_not_available) {
                acceptor.close(error);
                acceptor.open(tcp::v4(), error);
                acceptor.set_option(net::socket_base::reuse_address(true), error);
                acceptor.bind({net::ip::address_v4::any(), candidate}, error);
            }
        } else {
            const auto ip = net::ip::make_address(address, error);
            // An unparsable address returns 0 at once, without trying other ports.
            if (error)
                return 0;
            acceptor.open(ip.is_v6() ? tcp::v6() : tcp::v4(), error);
            acceptor.set_option(net::socket_base::reuse_address(true), error);
            acceptor.bind({ip, candidate}, error);
        }
        if (!error)
            acceptor.listen(net::socket_base::max_listen_connections, error);
        if (!error) {
            impl_->port = candidate;
            break;
        }
        error_code ignored;
        // Closed so the next candidate opens a fresh socket; a failed last candidate leaves the
        // acceptor closed.
        acceptor.close(ignored);
    }
    if (!acceptor.is_open())
        return 0;

    // The state published while stopped becomes the first one clients get; the thread has not
    // started yet, so latest can be written from here.
    impl_->latest = impl_->published;
    impl_->acceptor.emplace(std::move(acceptor));
    impl_->acceptPause.emplace(*io);
    impl_->io = std::move(io);
    impl_->accept();
    // accept() has already queued work, so run() keeps going until stop() stops it.
    impl_->thread = std::thread([io = impl_->io.get()] { io->run(); });
    return impl_->port;
}

void RoomServer::stop()
{
    if (!impl_->io)
        return;
    impl_->io->stop();
    // After join nothing runs on the server thread, so its objects can be destroyed from here.
    impl_->thread.join();
    // Sessions live in the handlers still queued: destroying them closes every connection.
    impl_->acceptor.reset();
    // Objects built on the io_context are destroyed before the context itself.
    impl_->acceptPause.reset();
    impl_->io.reset();
    impl_->port = 0;
}

bool RoomServer::running() const { return impl_->io != nullptr; }

std::uint16_t RoomServer::port() const { return impl_->port; }

void RoomServer::publish(std::shared_ptr<const std::string> state)
{
    impl_->published = state;
    // While stopped, only the stored copy changes; start picks it up.
    if (!impl_->io)
        return;
    // Posted so that latest and the live set change only on the server thread.
    net::post(*impl_->io, [impl = impl_.get(), state = std::move(state)] {
        impl->latest = state;
        // A session that cannot keep up closes itself; it leaves the set, so walk a copy.
        const std::vector<LiveSession *> clients(impl->live.begin(), impl->live.end());
        // Each client is checked against the set again, so one that has left it is not sent to.
        for (LiveSession *client : clients)
            if (impl->live.count(client) > 0)
                client->send(state);
    });
}

ServerCounts RoomServer::counts() const
{
    // Each atomic is read on its own, so while the server runs the totals come from slightly
    // different moments.
    return {impl_->requests, impl_->refused, impl_->closed, impl_->dropped, impl_->open, impl_->liveCount};
}

} // namespace room
