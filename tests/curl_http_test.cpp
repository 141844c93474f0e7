// The desktop and headless HTTP client against a small server in the test,
// on 127.0.0.1 and a port the system picks: what each kind of answer
// becomes, that results reach the game only at a service point, and that no
// frame waits for the network.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/services/curl_http.h"

namespace topple {
namespace {

constexpr size_t kCap = 1000;  // the byte cap of the requests below

void SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the client went away
        sent += static_cast<size_t>(n);
    }
}

std::string Reply(const std::string& statusLine, const std::string& headers, const std::string& body) {
    return "HTTP/1.1 " + statusLine + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

std::string Fixed(const std::string& statusLine, const std::string& body) {
    return Reply(statusLine, "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

// Answers each path with a scripted reply, one thread per connection.
// "/hang" reads the request and never answers; "/endless" sends chunks past
// the cap and then holds the connection open, its body never ending.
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

        std::string chunked = Reply("200 OK", "Transfer-Encoding: chunked\r\n", "");
        for (int i = 0; i < 8; ++i) chunked += "200\r\n" + std::string(0x200, 'x') + "\r\n";
        endless_ = chunked;
        chunked += "0\r\n\r\n";
        replies_ = {
            {"/hello", Fixed("200 OK", "hello")},
            {"/missing", Fixed("404 Not Found", "gone")},
            {"/big-chunked", chunked},
            {"/big-declared", Fixed("200 OK", std::string(kCap * 4, 'y'))},
            {"/to-hello", Reply("302 Found", "Location: /hello\r\nContent-Length: 0\r\n", "")},
            {"/to-file", Reply("302 Found", "Location: file:///etc/passwd\r\nContent-Length: 0\r\n", "")},
            {"/loop", Reply("302 Found", "Location: /loop\r\nContent-Length: 0\r\n", "")},
        };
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
        if (path == "/hang" || path == "/endless") {
            if (path == "/endless") SendAll(fd, endless_);
            while (ClientStillThere(fd)) {
            }
        } else {
            auto it = replies_.find(path);
            SendAll(fd, it != replies_.end() ? it->second : Fixed("404 Not Found", ""));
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
    std::string endless_;
    std::thread accepter_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::map<std::string, int> answered_, requested_;
};

// An engine with the curl backend and no scene: the service point still
// runs in every step.
struct Net {
    CurlHttpBackend* curl = nullptr;
    std::unique_ptr<Engine> engine;

    Net() {
        // The server is on this machine; no proxy stands between.
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        EngineOptions o;
        auto backend = std::make_unique<CurlHttpBackend>();
        curl = backend.get();
        o.http = std::move(backend);
        engine = std::make_unique<Engine>(std::move(o));
    }
    // A frame, paced a little so that a short timeout passes in a few
    // hundred of them.
    void Frame() {
        engine->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Steps until the request is Ready; a generous cap (tens of seconds).
    bool StepUntilReady(const HttpRequest& r, int cap = 15000) {
        for (int i = 0; i < cap && !r.Ready(); ++i) Frame();
        return r.Ready();
    }
};

HttpLimits Limits(double totalSeconds = 20) {
    HttpLimits l;
    l.connectTimeoutSeconds = 10;
    l.totalTimeoutSeconds = totalSeconds;
    l.maxBytes = kCap;
    return l;
}

struct AnswerCase {
    const char* name;
    std::string path;  // on the test server; "" for a refused port
    double totalSeconds;
    std::set<HttpError> errors;  // any of these
    int status;
    std::string body;
};

TEST(CurlHttp, EachKindOfAnswerBecomesItsResult) {
    TestServer server;
    ASSERT_TRUE(server.ok());
    // Bound but not listening: a connection to it is refused at once.
    const int closed = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    getsockname(closed, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/hello";

    const std::vector<AnswerCase> cases = {
        {"ok", "/hello", 20, {HttpError::None}, 200, "hello"},
        {"not found", "/missing", 20, {HttpError::None}, 404, "gone"},
        {"redirect followed", "/to-hello", 20, {HttpError::None}, 200, "hello"},
        {"chunked past the cap", "/big-chunked", 20, {HttpError::TooLarge}, 0, ""},
        {"endless past the cap", "/endless", 20, {HttpError::TooLarge}, 0, ""},
        {"declared past the cap", "/big-declared", 20, {HttpError::TooLarge}, 0, ""},
        {"redirect to a file", "/to-file", 20, {HttpError::BadAddress, HttpError::Failed}, 0, ""},
        {"endless redirects", "/loop", 20, {HttpError::Failed}, 0, ""},
        {"no answer", "/hang", 0.3, {HttpError::Timeout}, 0, ""},
        {"refused", "", 20, {HttpError::NoNetwork}, 0, ""},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Net net;
        HttpRequest r = net.engine->http.GetBytes(c.path.empty() ? refusedUrl : server.Url(c.path), Limits(c.totalSeconds));
        ASSERT_TRUE(net.StepUntilReady(r));
        const HttpResult& got = r.result();
        EXPECT_TRUE(c.errors.count(got.error)) << HttpErrorName(got.error) << ": " << got.message;
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.text(), c.body);
        EXPECT_EQ(got.text().find("root:"), std::string::npos);
        if (got.error != HttpError::None) {
            EXPECT_FALSE(got.message.empty());
        }
        EXPECT_EQ(net.curl->transferCount(), 0u);
    }
    close(closed);
}

TEST(CurlHttp, AnAnswerArrivesAtAServicePointNeverInsideGet) {
    TestServer server;
    ASSERT_TRUE(server.ok());
    Net net;
    HttpRequest r = net.engine->http.GetText(server.Url("/hello"), Limits());
    EXPECT_FALSE(r.Ready());
    EXPECT_TRUE(r.Pending());
    // Let the first frames start the transfer, then wait (without frames)
    // for the server to have sent everything: the answer sits unread until
    // the next service point.
    for (int i = 0; i < 15000 && server.Answered("/hello") == 0 && !r.Ready(); ++i) net.Frame();
    ASSERT_EQ(server.Answered("/hello"), 1);
    if (!r.Ready()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(r.Ready());
    }
    ASSERT_TRUE(net.StepUntilReady(r));
    EXPECT_TRUE(r.result().ok());
    EXPECT_EQ(r.result().text(), "hello");
}

TEST(CurlHttp, AddressesOtherThanHttpAreBadAtTheNextServicePoint) {
    for (const char* url : {"ftp://127.0.0.1/file", "javascript:alert(1)", "file:///etc/passwd", "gopher://127.0.0.1/",
                            "", "http//127.0.0.1/", "127.0.0.1/hello", "http://"}) {
        SCOPED_TRACE(url);
        Net net;
        HttpRequest r = net.engine->http.GetBytes(url, Limits());
        EXPECT_FALSE(r.Ready());
        ASSERT_TRUE(net.StepUntilReady(r));
        EXPECT_EQ(r.result().error, HttpError::BadAddress) << HttpErrorName(r.result().error);
        EXPECT_TRUE(r.result().body.empty());
    }
}

TEST(CurlHttp, ACancelledRequestNeverBecomesReady) {
    TestServer server;
    ASSERT_TRUE(server.ok());
    Net net;
    HttpRequest hung = net.engine->http.GetBytes(server.Url("/hang"), Limits(0.3));
    // One cancelled before any frame (a quick answer could otherwise arrive
    // first), one while its transfer is open.
    HttpRequest hello = net.engine->http.GetBytes(server.Url("/hello"), Limits());
    hello.Cancel();
    for (int i = 0; i < 15000 && server.Requested("/hang") == 0; ++i) net.Frame();
    ASSERT_EQ(server.Requested("/hang"), 1);
    hung.Cancel();
    EXPECT_EQ(net.curl->transferCount(), 0u);
    EXPECT_EQ(net.engine->http.pendingCount(), 0u);
    // Well past the timeout it would have met.
    for (int i = 0; i < 300; ++i) net.Frame();
    EXPECT_FALSE(hung.Ready());
    EXPECT_FALSE(hello.Ready());
}

TEST(CurlHttp, FramesGoOnWhileAServerSaysNothing) {
    TestServer server;
    ASSERT_TRUE(server.ok());
    Net net;
    HttpRequest r = net.engine->http.GetBytes(server.Url("/hang"), Limits(60));
    for (int i = 0; i < 15000 && server.Requested("/hang") == 0; ++i) net.Frame();
    ASSERT_EQ(server.Requested("/hang"), 1);
    // A step that waited for the transfer would end it with a result.
    const uint64_t before = static_cast<uint64_t>(net.engine->time.frameCount);
    for (int i = 0; i < 100; ++i) net.engine->Step();
    EXPECT_EQ(static_cast<uint64_t>(net.engine->time.frameCount), before + 100);
    EXPECT_TRUE(r.Pending());
    EXPECT_EQ(net.curl->transferCount(), 1u);
}

TEST(CurlHttp, DroppingTheClientWithTransfersOpenCleansUp) {
    TestServer server;
    ASSERT_TRUE(server.ok());
    auto net = std::make_unique<Net>();
    HttpRequest a = net->engine->http.GetBytes(server.Url("/hang"), Limits());
    HttpRequest b = net->engine->http.GetBytes(server.Url("/hello"), Limits());
    net->Frame();
    EXPECT_LE(net->curl->transferCount(), 2u);
    // The requests outlive the engine: cancelling them then does nothing.
    net.reset();
    a.Cancel();
    EXPECT_FALSE(a.Ready());
    EXPECT_FALSE(b.Ready() && !b.result().ok());
}

}  // namespace
}  // namespace topple
