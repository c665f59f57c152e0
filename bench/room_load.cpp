// Measures the room display under load for scripts/bench and prints "name value" lines. Not part of
// the product. The real window (offscreen) serves its room display on loopback; a child process holds
// the live clients (Boost.Beast, one thread) and reports when the last of them has each new state.
//
//   bench_room_load [CLIENTS]
#include "caller/board_controls.h"
#include "design/application.h"
#include "game/game_menu.h"
#include "process_figures.h"
#include "room/room_display.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace beast = boost::beast;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using process_figures::cpuMilliseconds;
using process_figures::residentKiB;

namespace {

std::int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void raiseDescriptors()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// The count in a state document, without a JSON library: "count":N.
int countIn(const std::string &json)
{
    const auto at = json.find("\"count\":");
    return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + 8);
}

// One live client: reads states forever and notes when it has seen each count.
struct Client : std::enable_shared_from_this<Client> {
    Client(net::io_context &io, std::vector<int> &seen) : ws(io), seen(seen) {}
    beast::websocket::stream<tcp::socket> ws;
    beast::flat_buffer buffer;
    std::vector<int> &seen; // per count, how many clients have it
    std::function<void()> onAll;
    void read()
    {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error)
                return;
            const int count = countIn(beast::buffers_to_string(self->buffer.data()));
            self->buffer.consume(self->buffer.size());
            if (count >= 0 && count < int(self->seen.size()))
                ++self->seen[count];
            self->onAll();
            self->read();
        });
    }
};

// The child: connects the clients, says "ready", then for each count reports when the last client had it.
// Then, told "cap N", opens N more connections and reports how many were refused with 503.
[[noreturn]] void clients(int port, int count, int report, int command)
{
    raiseDescriptors();
    net::io_context io;
    std::vector<int> seen(80, 0);
    std::vector<std::shared_ptr<Client>> all;
    int connected = 0;
    for (int i = 0; i < count; ++i) {
        auto client = std::make_shared<Client>(io, seen);
        client->onAll = [&, c = client.get()] {
            for (std::size_t n = 1; n < seen.size(); ++n) {
                if (seen[n] == count) {
                    seen[n] = count + 1; // reported once
                    char line[64];
                    const int length = std::snprintf(line, sizeof line, "%zu %lld\n", n, (long long)nowNs());
                    (void)!write(report, line, std::size_t(length));
                }
            }
            (void)c;
        };
        client->ws.next_layer().connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
        client->ws.handshake("127.0.0.1", "/live");
        beast::flat_buffer first;
        client->ws.read(first); // the whole state on connect
        ++connected;
        client->read();
        all.push_back(client);
    }
    (void)!write(report, "ready\n", 6);
    // The command pipe: closed by the parent at the end; a line "cap N" before that.
    std::string pending;
    net::posix::stream_descriptor commands(io, command);
    std::array<char, 64> chunk{};
    std::function<void()> listen = [&] {
        commands.async_read_some(net::buffer(chunk), [&](beast::error_code error, std::size_t n) {
            if (error) {
                io.stop();
                return;
            }
            pending.append(chunk.data(), n);
            if (pending.find('\n') != std::string::npos) {
                const int extra = std::atoi(pending.c_str() + 4);
                pending.clear();
                int refused = 0, accepted = 0;
                std::vector<std::unique_ptr<tcp::socket>> more;
                for (int i = 0; i < extra; ++i) {
                    auto socket = std::make_unique<tcp::socket>(io);
                    beast::error_code e;
                    socket->connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, e);
                    if (e)
                        continue;
                    beast::http::request<beast::http::empty_body> request{beast::http::verb::get, "/state.json", 11};
                    request.set(beast::http::field::host, "127.0.0.1");
                    beast::http::write(*socket, request, e);
                    beast::flat_buffer buffer;
                    beast::http::response<beast::http::string_body> response;
                    beast::http::read(*socket, buffer, response, e);
                    (response.result_int() == 503 ? refused : accepted) += 1;
                    more.push_back(std::move(socket)); // held open, so later ones meet the cap too
                }
                char line[64];
                const int length = std::snprintf(line, sizeof line, "cap %d %d\n", refused, accepted);
                (void)!write(report, line, std::size_t(length));
            }
            listen();
        });
    };
    listen();
    io.run();
    _exit(0);
}

std::string readLine(FILE *from)
{
    char line[128];
    return fgets(line, sizeof line, from) ? std::string(line) : std::string();
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

double threadCpuMs() { return cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID); }

// Presses Get Number `presses` times (a new game after 75) and returns the GUI thread's CPU per press.
std::vector<double> pressCosts(frmBingo &window, int presses)
{
    std::vector<double> costs;
    for (int i = 0; i < presses; ++i) {
        if (window.board().callCount() == 75)
            window.cmdClearBoard()->click();
        const double before = threadCpuMs();
        window.cmdGenerateNumber()->click();
        costs.push_back(threadCpuMs() - before);
        QApplication::processEvents();
    }
    return costs;
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    QApplication app(argc, argv);
    design::setUpApplication();
    frmBingo window;
    window.show();
    QApplication::processEvents();

    // The press's own cost with the room display off, as the reference.
    const std::vector<double> alone = pressCosts(window, 150);
    window.cmdClearBoard()->click();

    window.game().roomDisplayItem()->trigger();
    RoomDisplay &room = *window.game().roomDisplay();
    const int port = room.port();
    QApplication::processEvents();
    const long before = residentKiB();

    int report[2], command[2];
    if (pipe(report) != 0 || pipe(command) != 0)
        return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        close(command[1]);
        clients(port, count, report[1], command[0]);
    }
    close(report[1]);
    close(command[0]);
    FILE *reports = fdopen(report[0], "r");
    if (readLine(reports) != "ready\n")
        return 1;
    QApplication::processEvents();
    const long connected = residentKiB();
    std::printf("room_clients %d\n", int(room.counts().live));
    std::printf("room_kib_per_client %.1f\n", double(connected - before) / count);

    // Idle: nothing changes for ten seconds; the GUI thread sleeps, so what is spent is the server's.
    const double idleBefore = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    ::sleep(10);
    std::printf("room_idle_cpu_ms_per_s %.3f\n", (cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - idleBefore) / 10);

    // Press to the last client: one game of 75 calls.
    std::vector<double> latencies, costs, serverCosts;
    for (int n = 1; n <= 75; ++n) {
        const double process0 = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        const double thread0 = threadCpuMs();
        const std::int64_t pressed = nowNs();
        window.cmdGenerateNumber()->click();
        const double cost = threadCpuMs() - thread0;
        const std::string line = readLine(reports);
        long long at = 0;
        int seen = 0;
        std::sscanf(line.c_str(), "%d %lld", &seen, &at);
        if (seen != n)
            return 2;
        latencies.push_back(double(at - pressed) / 1e6);
        costs.push_back(cost);
        serverCosts.push_back(cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - process0 - cost);
        QApplication::processEvents();
        QTest::qWait(20);
    }
    std::printf("room_press_to_last_client_median_ms %.2f\n", percentile(latencies, 0.5));
    std::printf("room_press_to_last_client_p99_ms %.2f\n", percentile(latencies, 0.99));
    std::printf("room_press_gui_cpu_ms_with_clients %.3f\n", percentile(costs, 0.5));
    std::printf("room_press_gui_cpu_ms_alone %.3f\n", percentile(alone, 0.5));
    std::printf("room_press_server_cpu_ms_with_clients %.3f\n", percentile(serverCosts, 0.5));

    // At the cap: the live clients stay; connections past it get a 503.
    const int cap = 2000;
    const int extra = cap - count + 100;
    const std::string ask = "cap " + std::to_string(extra) + "\n";
    (void)!write(command[1], ask.data(), ask.size());
    int refused = 0, accepted = 0;
    std::sscanf(readLine(reports).c_str(), "cap %d %d", &refused, &accepted);
    std::printf("room_cap_extra_connections %d\n", extra);
    std::printf("room_cap_refused_503 %d\n", refused);
    std::printf("room_cap_answered %d\n", accepted);
    std::printf("room_clients_after_cap %d\n", int(room.counts().live));

    close(command[1]);
    waitpid(child, nullptr, 0);
    window.game().roomDisplayItem()->trigger();
    return 0;
}
