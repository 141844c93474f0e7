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
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/services/curl_http.h"
#include "local_http_server.h"

namespace topple {
namespace {

constexpr size_t kCap = 1000;  // the byte cap of the requests below

// The replies of the cases below.
struct CurlServer : test_net::TestServer {
    CurlServer() {
        using test_net::Fixed;
        using test_net::Reply;
        std::string chunked = Reply("200 OK", "Transfer-Encoding: chunked\r\n", "");
        for (int i = 0; i < 8; ++i) chunked += "200\r\n" + std::string(0x200, 'x') + "\r\n";
        SetEndless(chunked);
        chunked += "0\r\n\r\n";
        SetReply("/hello", Fixed("200 OK", "hello"));
        SetReply("/missing", Fixed("404 Not Found", "gone"));
        SetReply("/big-chunked", chunked);
        SetReply("/big-declared", Fixed("200 OK", std::string(kCap * 4, 'y')));
        SetReply("/to-hello", Reply("302 Found", "Location: /hello\r\nContent-Length: 0\r\n", ""));
        SetReply("/to-file", Reply("302 Found", "Location: file:///etc/passwd\r\nContent-Length: 0\r\n", ""));
        SetReply("/loop", Reply("302 Found", "Location: /loop\r\nContent-Length: 0\r\n", ""));
        // Plain http to another host: held to the first address's rule.
        SetReply("/to-plain", Reply("302 Found", "Location: http://promo.topple.example/x\r\nContent-Length: 0\r\n", ""));
        SetReply("/twice", Reply("307 Temporary Redirect", "Location: /to-hello\r\nContent-Length: 0\r\n", ""));
    }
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
    CurlServer server;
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
        {"two redirects followed", "/twice", 20, {HttpError::None}, 200, "hello"},
        {"redirect to plain http elsewhere", "/to-plain", 20, {HttpError::BadAddress}, 0, ""},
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
    CurlServer server;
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
    CurlServer server;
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
    CurlServer server;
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

// Whether libcurl is mapped into this process.
bool CurlMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libcurl") != std::string::npos) return true;
    return false;
}

// A game that requests nothing never maps curl and its TLS libraries; an
// address it refuses itself does not open them either.
TEST(CurlHttp, TheLibraryIsOpenedByTheFirstRequestOnly) {
    if (CurlMapped()) GTEST_SKIP() << "an earlier case in this process opened it";
    CurlServer server;
    ASSERT_TRUE(server.ok());
    Net net;
    for (int i = 0; i < 3; ++i) net.engine->Step();
    EXPECT_FALSE(CurlMapped());
    HttpRequest refused = net.engine->http.GetBytes("ftp://127.0.0.1/hello", Limits());
    net.engine->Step();
    ASSERT_TRUE(refused.Ready());
    EXPECT_EQ(refused.result().error, HttpError::BadAddress);
    EXPECT_FALSE(CurlMapped());
    HttpRequest r = net.engine->http.GetBytes(server.Url("/hello"), Limits());
    EXPECT_TRUE(CurlMapped());
    ASSERT_TRUE(net.StepUntilReady(r));
    EXPECT_EQ(r.result().text(), "hello");
}

TEST(CurlHttp, DroppingTheClientWithTransfersOpenCleansUp) {
    CurlServer server;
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
