// A network link with a fixed delay each way, made in user space (this kernel has no delaying
// queue discipline): it accepts TCP connections on the loopback and forwards each to the server,
// holding every chunk it reads until `delay` after the chunk arrived, then writing it on, in
// order. Chunks that follow one another closely (a pipeline) are each held the delay from their
// own arrival, not one after another, as a network's latency holds them: a round trip through
// the link takes twice the delay more than one without it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class DelayLink {
public:
    using Clock = std::chrono::steady_clock;

    // Forwards to the server at host and port: host an IPv4 address, or the folder of a server's
    // unix socket (as libpq names it, starting with '/').
    DelayLink(std::string host, int port, std::chrono::microseconds delay)
        : host_(std::move(host)), port_(port), delay_(delay) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0) throw std::runtime_error("the link cannot make a socket");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, SOMAXCONN) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(listener_);
            throw std::runtime_error("the link cannot listen on the loopback");
        }
        listenPort_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    DelayLink(const DelayLink&) = delete;
    DelayLink& operator=(const DelayLink&) = delete;

    // Stops accepting and ends every connection through the link.
    ~DelayLink() {
        stopping_ = true;
        acceptor_.join();
        ::close(listener_);
        std::lock_guard<std::mutex> lock(pipesMutex_);
        for (auto& pipe : pipes_)
            pipe->end();
        pipes_.clear();
    }

    // The loopback port that programs connect to in place of the server's.
    int port() const { return listenPort_; }

private:
    // One direction of one connection: what was read, each chunk with the time it is due.
    class Direction {
    public:
        Direction(int from, int to, std::chrono::microseconds delay) : from_(from), to_(to), delay_(delay) {}
        void start() {
            reader_ = std::thread([this] { read(); });
            writer_ = std::thread([this] { write(); });
        }
        void join() {
            if (reader_.joinable()) reader_.join();
            if (writer_.joinable()) writer_.join();
        }

    private:
        struct Chunk {
            Clock::time_point due;
            std::string bytes; // empty: the sender ended its side
        };
        void push(std::string bytes) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                queue_.push_back({Clock::now() + delay_, std::move(bytes)});
            }
            ready_.notify_one();
        }
        void read() {
            std::vector<char> buffer(64 * 1024);
            for (;;) {
                const ssize_t got = ::recv(from_, buffer.data(), buffer.size(), 0);
                if (got > 0) {
                    push(std::string(buffer.data(), size_t(got)));
                    continue;
                }
                if (got < 0 && errno == EINTR) continue;
                push(std::string());
                return;
            }
        }
        void write() {
            for (;;) {
                Chunk chunk;
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    ready_.wait(lock, [&] { return !queue_.empty(); });
                    // Later chunks are due later: the front one is the next to go.
                    const Clock::time_point due = queue_.front().due;
                    while (Clock::now() < due)
                        ready_.wait_until(lock, due);
                    chunk = std::move(queue_.front());
                    queue_.pop_front();
                }
                if (chunk.bytes.empty()) {
                    ::shutdown(to_, SHUT_WR);
                    return;
                }
                size_t sent = 0;
                while (sent < chunk.bytes.size()) {
                    const ssize_t put =
                        ::send(to_, chunk.bytes.data() + sent, chunk.bytes.size() - sent, MSG_NOSIGNAL);
                    if (put < 0 && errno == EINTR) continue;
                    if (put <= 0) {
                        // The far side is gone: so is the near one.
                        ::shutdown(from_, SHUT_RDWR);
                        ::shutdown(to_, SHUT_RDWR);
                        return;
                    }
                    sent += size_t(put);
                }
            }
        }

        int from_, to_;
        std::chrono::microseconds delay_;
        std::mutex mutex_;
        std::condition_variable ready_;
        std::deque<Chunk> queue_;
        std::thread reader_, writer_;
    };

    // A program's connection and the server's, joined through two directions.
    class Pipe {
    public:
        Pipe(int program, int server, std::chrono::microseconds delay)
            : program_(program), server_(server), up_(program, server, delay), down_(server, program, delay) {
            up_.start();
            down_.start();
        }
        void end() {
            ::shutdown(program_, SHUT_RDWR);
            ::shutdown(server_, SHUT_RDWR);
            up_.join();
            down_.join();
            ::close(program_);
            ::close(server_);
        }

    private:
        int program_, server_;
        Direction up_, down_;
    };

    static void noDelay(int socket) {
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }

    int connectServer() const {
        if (!host_.empty() && host_[0] == '/') {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string path = host_ + "/.s.PGSQL." + std::to_string(port_);
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return socket;
            ::close(socket);
            return -1;
        }
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port_));
        if (::inet_pton(AF_INET, host_.c_str(), &address.sin_addr) == 1 &&
            ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            noDelay(socket);
            return socket;
        }
        ::close(socket);
        return -1;
    }

    void acceptLoop() {
        while (!stopping_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 100) <= 0) continue;
            const int program = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (program < 0) continue;
            noDelay(program);
            const int server = connectServer();
            if (server < 0) {
                ::close(program);
                continue;
            }
            std::lock_guard<std::mutex> lock(pipesMutex_);
            pipes_.push_back(std::make_unique<Pipe>(program, server, delay_));
        }
    }

    std::string host_;
    int port_;
    std::chrono::microseconds delay_;
    int listener_ = -1;
    int listenPort_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex pipesMutex_;
    std::list<std::unique_ptr<Pipe>> pipes_;
};

} // namespace bench
