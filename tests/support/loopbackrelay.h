#pragma once
// A relay on the loopback address between clients and a server at
// 127.0.0.1:port, in threads of the program that owns it: one accepts, two
// per connection carry, each forwarding what it read once the delay from its
// arrival is over, in order. With a delay a round trip costs what it costs on
// an office network instead of the loopback's microseconds; with none the
// relay only passes.
//
// It counts the round trips it carried: every burst of a client's data that
// follows an answer of the server (or opens the connection) is one.
//
// Whoever owns it may arm it for one connection's failure, as a network or
// a server fails under a client: the answer to a request lost after the
// server did its work, or a request held, never reaching the server, while
// something else happens (the server killed), and then the connection cut
// on both sides. The relay cannot read what it carries (the wire may be
// enciphered): it goes by the order and the sizes of the bursts alone.
// Every connection accepted afterwards passes again.
//
// It also counts exchanges as they arrive: a client's burst that opens a
// connection or follows an answer of the server starts one. A test counts
// an action's exchanges in a clean run and then arms the failure at the
// N-th exchange from now, for each N in turn: the answer to that request
// lost and the connection cut, or the request held while the test kills
// the server and then the connection cut.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class LoopbackRelay
{
public:
    // Listens on a port of its own for clients of the server at
    // 127.0.0.1:ServerPort; Port() is 0 when it could not.
    explicit LoopbackRelay(int serverPort, std::chrono::microseconds delay = std::chrono::microseconds(0))
        : FServerPort(serverPort)
        , FDelay(delay)
    {
        FListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(FListener, 64) != 0
            || ::getsockname(FListener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        FPort = ntohs(address.sin_port);
        FAcceptor = std::thread([this] { Accept(); });
    }

    ~LoopbackRelay()
    {
        FStopping = true;
        if (FAcceptor.joinable())
            FAcceptor.join();
        std::vector<std::thread> carriers;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            carriers.swap(FCarriers);
        }
        for (std::thread &carrier : carriers)
            carrier.join();
        if (FListener >= 0)
            ::close(FListener);
    }

    LoopbackRelay(const LoopbackRelay &) = delete;
    LoopbackRelay &operator=(const LoopbackRelay &) = delete;

    int Port() const { return FPort; }
    std::int64_t RoundTrips() const { return FRoundTrips.load(); }

    // The next burst a client sends reaches the server, and so does what
    // that client sends after it; whatever the server answers is lost, and
    // once the server has answered and then been quiet for a moment (it may
    // answer a request in pieces) that connection is cut on both sides: the
    // server did the work, the client never hears of it.
    void LoseNextAnswer() { Arm(TArmed::LoseAnswer, 0, {}); }

    // Bursts of clients of up to Size bytes pass (small requests such as a
    // check of the connection); the first larger one is held: Held runs, in
    // a thread of the relay, and then that connection is cut on both sides,
    // the burst never reaching the server.
    void CutAtFirstBurstOver(std::size_t size, std::function<void()> held)
    {
        Arm(TArmed::CutOver, size, std::move(held));
    }

    // The request that opens the N-th round trip from now (1: the next one,
    // on whichever connection it comes) is held: Held runs, in a thread of
    // the relay, and then that connection is cut on both sides, the request
    // never reaching the server. Counted as Exchanges counts, which in a run
    // without a failure is what RoundTrips counts, so that an action's
    // count, read once without a failure, names each of its exchanges.
    void CutAtRoundTrip(std::int64_t n, std::function<void()> held) { CutAtExchange(n, std::move(held)); }

    // Whether the failure armed last has happened.
    bool Failed() const { return FFailed.load(); }

    // The exchanges begun through the relay so far, on every connection.
    std::int64_t Exchanges() const { return FExchanges.load(); }

    // The request that begins the N-th exchange from now (N >= 1) reaches
    // the server; its answer is lost and the connection cut once the server
    // has been quiet, as LoseNextAnswer.
    void LoseAnswerAtExchange(std::int64_t n) { ArmAt(TArmed::LoseAnswer, n, {}); }

    // The request that begins the N-th exchange from now is held: Held runs
    // in a thread of the relay (the test kills the server there), then that
    // connection is cut, the request never reaching the server.
    void CutAtExchange(std::int64_t n, std::function<void()> held) { ArmAt(TArmed::CutAt, n, std::move(held)); }

    // Nothing armed any more (a failure armed beyond the action's last
    // exchange would otherwise strike the next action).
    void Disarm() { Arm(TArmed::Nothing, 0, {}); }

private:
    enum class TArmed { Nothing, LoseAnswer, CutOver, CutAt };

    // Both sockets of a connection, closed when neither direction carries
    // any more.
    struct TLink
    {
        int Client = -1;
        int Server = -1;
        // Whether the last data carried went to the server.
        std::atomic<bool> ToServerLast{false};
        // Whether the server's answers are to be lost.
        std::atomic<bool> LoseAnswer{false};
        // Whether the server has answered since the client's last burst
        // arrived (or nothing came yet): the next burst begins an exchange.
        std::atomic<bool> Answered{true};
        // Both directions end: what either side sends or waits for is gone.
        void Cut()
        {
            for (const int fd : {Client, Server})
                ::shutdown(fd, SHUT_RDWR);
        }
        ~TLink()
        {
            for (const int fd : {Client, Server}) {
                if (fd >= 0)
                    ::close(fd);
            }
        }
    };

    static sockaddr_in Loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(std::uint16_t(port));
        return address;
    }

    // Waits up to a tenth of a second for Fd to be readable.
    static bool Readable(int fd)
    {
        pollfd wait{fd, POLLIN, 0};
        return ::poll(&wait, 1, 100) > 0;
    }

    static void NoDelay(int fd)
    {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }

    void Arm(TArmed armed, std::size_t size, std::function<void()> held)
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FArmed = armed;
        FOver = size;
        FHeld = std::move(held);
        FFailed = false;
        FAt = 0;
    }

    void ArmAt(TArmed armed, std::int64_t n, std::function<void()> held)
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FArmed = armed;
        FOver = 0;
        FHeld = std::move(held);
        FFailed = false;
        FAt = FExchanges.load() + std::max<std::int64_t>(n, 1);
    }

    void Accept()
    {
        while (!FStopping) {
            if (!Readable(FListener))
                continue;
            const int client = ::accept(FListener, nullptr, nullptr);
            if (client < 0)
                continue;
            auto link = std::make_shared<TLink>();
            link->Client = client;
            link->Server = ::socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in server = Loopback(FServerPort);
            if (link->Server < 0
                || ::connect(link->Server, reinterpret_cast<const sockaddr *>(&server), sizeof server) != 0)
                continue;
            NoDelay(link->Client);
            NoDelay(link->Server);
            const std::lock_guard<std::mutex> lock(FMutex);
            FCarriers.emplace_back([this, link] { Carry(*link, true); });
            FCarriers.emplace_back([this, link] { Carry(*link, false); });
        }
    }

    enum class TFate { Forward, Lose, Cut };

    // What becomes of a burst of Size bytes that arrived on Link in the
    // direction ToServer.
    TFate Fate(TLink &link, bool toServer, std::size_t size)
    {
        if (!toServer) {
            link.Answered = true;
            return link.LoseAnswer ? TFate::Lose : TFate::Forward;
        }
        std::function<void()> held;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            const bool begins = link.Answered.exchange(false);
            const std::int64_t exchange = begins ? ++FExchanges : FExchanges.load();
            // A failure armed at an exchange strikes the request that
            // begins it, never a later piece of the same request.
            const bool due = FAt > 0 && begins && exchange == FAt;
            if (FArmed == TArmed::LoseAnswer && (FAt == 0 || due)) {
                FArmed = TArmed::Nothing;
                FAt = 0;
                link.LoseAnswer = true;
                return TFate::Forward;
            }
            if (FArmed == TArmed::CutAt) {
                if (!due)
                    return TFate::Forward;
                FAt = 0;
            } else if (FArmed != TArmed::CutOver || size <= FOver) {
                return TFate::Forward;
            }
            FArmed = TArmed::Nothing;
            held.swap(FHeld);
        }
        // Set first: the client may hear of the failure while Held runs.
        FFailed = true;
        if (held)
            held();
        return TFate::Cut;
    }

    // One direction of a link, until its sender ends the connection or the
    // relay stops. What arrives is read at once and forwarded when its delay
    // is over, so that data sent in several pieces is delayed once, as on a
    // network, not once for each piece.
    void Carry(TLink &link, bool toServer)
    {
        const int from = toServer ? link.Client : link.Server;
        const int to = toServer ? link.Server : link.Client;
        struct TPiece
        {
            std::chrono::steady_clock::time_point Due;
            std::vector<char> Data;
        };
        std::deque<TPiece> waiting;
        bool open = true;
        // Whether an answer of the server was lost: the link is cut once the
        // server has been quiet since.
        bool lost = false;
        std::vector<char> buffer(65536);
        while (!FStopping && (open || !waiting.empty())) {
            const auto now = std::chrono::steady_clock::now();
            // Until the next piece is due, or a tenth of a second.
            auto wait = std::chrono::nanoseconds(std::chrono::milliseconds(100));
            if (!waiting.empty())
                wait = std::max(std::chrono::nanoseconds(0), waiting.front().Due - now);
            if (open) {
                pollfd readable{from, POLLIN, 0};
                const timespec timeout{time_t(wait.count() / 1000000000), long(wait.count() % 1000000000)};
                if (::ppoll(&readable, 1, &timeout, nullptr) > 0) {
                    const ssize_t got = ::recv(from, buffer.data(), buffer.size(), 0);
                    if (got <= 0) {
                        open = false;
                        continue;
                    }
                    switch (Fate(link, toServer, std::size_t(got))) {
                    case TFate::Cut:
                        link.Cut();
                        return;
                    case TFate::Lose:
                        lost = true;
                        break;
                    case TFate::Forward:
                        waiting.push_back({std::chrono::steady_clock::now() + FDelay,
                                           std::vector<char>(buffer.begin(), buffer.begin() + got)});
                        break;
                    }
                    continue;
                }
                if (lost && waiting.empty()) {
                    FFailed = true;
                    link.Cut();
                    return;
                }
            } else {
                std::this_thread::sleep_for(wait);
            }
            while (!waiting.empty() && waiting.front().Due <= std::chrono::steady_clock::now()) {
                if (toServer && !link.ToServerLast.exchange(true))
                    ++FRoundTrips;
                if (!toServer)
                    link.ToServerLast = false;
                const std::vector<char> &data = waiting.front().Data;
                for (std::size_t sent = 0; sent < data.size();) {
                    const ssize_t put = ::send(to, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
                    if (put <= 0)
                        return;
                    sent += std::size_t(put);
                }
                waiting.pop_front();
            }
        }
        ::shutdown(to, SHUT_WR);
    }

    const int FServerPort;
    const std::chrono::microseconds FDelay;
    int FListener = -1;
    int FPort = 0;
    std::atomic<bool> FStopping{false};
    std::atomic<std::int64_t> FRoundTrips{0};
    std::atomic<bool> FFailed{false};
    std::atomic<std::int64_t> FExchanges{0};
    std::thread FAcceptor;
    // Guards the carriers and what is armed.
    std::mutex FMutex;
    std::vector<std::thread> FCarriers;
    TArmed FArmed = TArmed::Nothing;
    std::size_t FOver = 0;
    std::function<void()> FHeld;
    // The exchange a failure is armed at (counted as Exchanges counts);
    // 0 for a failure armed at the next burst.
    std::int64_t FAt = 0;
};
