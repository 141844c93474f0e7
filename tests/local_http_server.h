// A small HTTP server for tests, on 127.0.0.1 and a port the system picks,
// one thread per connection. Each path (with its query) is answered with a
// scripted raw reply; "/hang" (and any path set to hang) reads the request
// and never answers, and "/endless" sends its start and then holds the
// connection open.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace topple::test_net {

inline void SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the client went away
        sent += static_cast<size_t>(n);
    }
}

inline std::string Reply(const std::string& statusLine, const std::string& headers, const std::string& body) {
    return "HTTP/1.1 " + statusLine + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

inline std::string Fixed(const std::string& statusLine, const std::string& body) {
    return Reply(statusLine, "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

class TestServer {
public:
    TestServer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 16) != 0)
            return;
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);

        accepter_ = std::thread([this] { Accept(); });
    }
    ~TestServer() {
        stop_ = true;
        if (accepter_.joinable()) accepter_.join();
        std::vector<std::thread> conns;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            conns.swap(connections_);
        }
        for (std::thread& t : conns) t.join();
        if (listen_ >= 0) close(listen_);
    }
    bool ok() const { return port_ != 0; }
    // The raw reply (status line, headers and body) to requests for `path`;
    // paths without one get a 404.
    void SetReply(const std::string& path, const std::string& reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[path] = reply;
    }
    // Requests for `path` are read and never answered (or answered again).
    void SetHang(const std::string& path, bool hang) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (hang) hanging_.insert(path);
        else hanging_.erase(path);
    }
    // What "/endless" sends before it holds the connection open.
    void SetEndless(const std::string& start) {
        std::lock_guard<std::mutex> lock(mutex_);
        endless_ = start;
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // How many requests for `path` have been answered in full.
    int Answered(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return answered_[path];
    }
    int Requested(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return requested_[path];
    }

private:
    void Accept() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            connections_.emplace_back([this, fd] { Serve(fd); });
        }
    }
    // Waits up to 20 ms for the client; false once it has closed or the
    // server stops.
    bool ClientStillThere(int fd) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) return !stop_;
        char c;
        return recv(fd, &c, 1, MSG_PEEK) > 0 && !stop_;
    }
    void Serve(int fd) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        const size_t start = request.find(' ');
        const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
        const std::string path = end == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++requested_[path];
        }
        std::string reply;
        bool hang = path == "/hang" || path == "/endless";
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = replies_.find(path);
            reply = path == "/endless" ? endless_ : it != replies_.end() ? it->second : Fixed("404 Not Found", "");
            hang = hang || hanging_.count(path) != 0;
        }
        if (hang) {
            if (path == "/endless") SendAll(fd, reply);
            while (ClientStillThere(fd)) {
            }
        } else {
            SendAll(fd, reply);
            std::lock_guard<std::mutex> lock(mutex_);
            ++answered_[path];
        }
        shutdown(fd, SHUT_WR);
        close(fd);
    }

    int listen_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::map<std::string, std::string> replies_;
    std::set<std::string> hanging_;
    std::string endless_;
    std::thread accepter_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::map<std::string, int> answered_, requested_;
};

}  // namespace topple::test_net
