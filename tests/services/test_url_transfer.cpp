// Transfers against small servers of the test's own on 127.0.0.1 (ephemeral ports): an HTTP server,
// the same over TLS with a certificate of a test authority (tests/fixtures/services/tls, made for
// these tests only), and an FTP server that speaks just enough of the protocol for one client.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include "scratch.h"
#include "services/url_transfer.h"

namespace {

int Listen(int* port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd, 4);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

// Accepts one connection, giving up after two seconds (-1).
int AcceptWithin(int fd, int ms = 2000)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) == 1 ? accept(fd, nullptr, nullptr) : -1;
}

void SendAll(int fd, const std::string& data)
{
    for (size_t done = 0; done < data.size();) {
        const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// Reads up to the end of a line ("\r\n"); empty when the peer went.
std::string ReadLine(int fd)
{
    std::string line;
    char c;
    while (recv(fd, &c, 1, 0) == 1) {
        line += c;
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
            return line.substr(0, line.size() - 2);
    }
    return {};
}

class Server
{
public:
    virtual ~Server() { close(listen_); }
    // Derived servers stop the thread in their destructor, while what it serves still stands.
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    int Port() const { return port_; }
    int Connections() const { return connections_; }

protected:
    void Start()
    {
        listen_ = Listen(&port_);
        thread_ = std::thread([this] {
            while (!stop_) {
                const int fd = AcceptWithin(listen_, 50);
                if (fd < 0)
                    continue;
                ++connections_;
                // A client that sends no line (a TLS greeting) is dropped soon.
                timeval timeout{0, 300000};
                setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
                Serve(fd);
                close(fd);
            }
        });
    }
    virtual void Serve(int fd) = 0;
    std::atomic<bool> stop_{false};

private:
    int listen_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::thread thread_;
};

struct Answer
{
    int status = 200;
    std::string body;
    size_t claimedLength = 0;  // more than the body: the connection ends early
};

class HttpServer : public Server
{
public:
    explicit HttpServer(std::map<std::string, Answer> answers) : answers_(std::move(answers)) { Start(); }
    ~HttpServer() override { Stop(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }

private:
    void Serve(int fd) override
    {
        const std::string request = ReadLine(fd);
        while (!ReadLine(fd).empty()) {
        }
        const size_t a = request.find(' '), b = request.rfind(' ');
        const std::string path = a == std::string::npos || b <= a ? "" : request.substr(a + 1, b - a - 1);
        const auto it = answers_.find(path);
        const Answer answer = it != answers_.end() ? it->second : Answer{404, "nicht da"};
        const size_t length = answer.claimedLength ? answer.claimedLength : answer.body.size();
        SendAll(fd, "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Length: " + std::to_string(length) +
                        "\r\nConnection: close\r\n\r\n" + answer.body);
    }
    std::map<std::string, Answer> answers_;
};

// The HTTP server over TLS, with the certificate for 127.0.0.1 that the test authority signed.
class HttpsServer : public Server
{
public:
    HttpsServer(const std::string& tlsFolder, std::string body) : body_(std::move(body))
    {
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(ctx_, (tlsFolder + "/server.pem").c_str());
        SSL_CTX_use_PrivateKey_file(ctx_, (tlsFolder + "/server.key").c_str(), SSL_FILETYPE_PEM);
        Start();
    }
    ~HttpsServer() override
    {
        Stop();
        SSL_CTX_free(ctx_);
    }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(Port()) + path; }
    int Served() const { return served_; }

private:
    void Serve(int fd) override
    {
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            std::string request;
            char buffer[1024];
            for (int n; request.find("\r\n\r\n") == std::string::npos && (n = SSL_read(ssl, buffer, sizeof buffer)) > 0;)
                request.append(buffer, static_cast<size_t>(n));
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
                                       "\r\nConnection: close\r\n\r\n" + body_;
            SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
            SSL_shutdown(ssl);
            ++served_;
        }
        SSL_free(ssl);
    }
    SSL_CTX* ctx_ = nullptr;
    std::string body_;
    std::atomic<int> served_{0};
};

// One client at a time; passive mode only; refuses TLS as a server without a certificate would.
class FtpServer : public Server
{
public:
    FtpServer() { Start(); }
    ~FtpServer() override { Stop(); }
    std::string Url(const std::string& path) const { return "ftp://127.0.0.1:" + std::to_string(Port()) + path; }

    std::mutex mutex;
    std::map<std::string, std::string> files;
    std::string user, password, type;

private:
    void Serve(int fd) override
    {
        SendAll(fd, "220 bereit\r\n");
        std::string cwd;
        int passive = -1;
        for (;;) {
            const std::string line = ReadLine(fd);
            if (line.empty())
                break;
            const std::string verb = line.substr(0, line.find(' '));
            const std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
            std::lock_guard lock(mutex);
            if (verb == "USER") {
                user = arg;
                SendAll(fd, "331 Passwort\r\n");
            } else if (verb == "PASS") {
                password = arg;
                SendAll(fd, "230 angemeldet\r\n");
            } else if (verb == "PWD") {
                SendAll(fd, "257 \"/\"\r\n");
            } else if (verb == "CWD") {
                cwd = arg == "/" ? "" : cwd + "/" + arg;
                SendAll(fd, "250 ok\r\n");
            } else if (verb == "MKD") {
                SendAll(fd, "257 ok\r\n");
            } else if (verb == "TYPE") {
                type = arg;
                SendAll(fd, "200 ok\r\n");
            } else if (verb == "EPSV") {
                int port = 0;
                passive = Listen(&port);
                SendAll(fd, "229 Passiv (|||" + std::to_string(port) + "|)\r\n");
            } else if (verb == "SIZE") {
                const auto it = files.find(cwd + "/" + arg);
                SendAll(fd, it == files.end() ? "550 fehlt\r\n" : "213 " + std::to_string(it->second.size()) + "\r\n");
            } else if (verb == "RETR" || verb == "STOR") {
                const std::string key = cwd + "/" + arg;
                if (verb == "RETR" && !files.count(key)) {
                    SendAll(fd, "550 fehlt\r\n");
                    continue;
                }
                SendAll(fd, "150 Daten\r\n");
                const int data = AcceptWithin(passive);
                if (verb == "RETR") {
                    SendAll(data, files[key]);
                } else {
                    std::string content;
                    char buffer[4096];
                    for (ssize_t n; (n = recv(data, buffer, sizeof buffer, 0)) > 0;)
                        content.append(buffer, static_cast<size_t>(n));
                    files[key] = content;
                }
                close(data);
                close(passive);
                passive = -1;
                SendAll(fd, "226 fertig\r\n");
            } else if (verb == "QUIT") {
                SendAll(fd, "221 tschuess\r\n");
                break;
            } else {
                SendAll(fd, "502 nicht unterstuetzt\r\n");  // AUTH TLS among them
            }
        }
        if (passive >= 0)
            close(passive);
    }
};

struct UrlTransferTest : ::testing::Test
{
    UrlTransferTest() { SetUrlTransferPolicy({}); }
    ~UrlTransferTest() override { SetUrlTransferPolicy({}); }
    void AllowPlain()
    {
        UrlTransferPolicy policy;
        policy.allowPlain = true;
        policy.timeoutMs = 3000;
        SetUrlTransferPolicy(policy);
    }
    ScratchEnv env;
};

TEST(UrlText, NormalizeAndObjectPath)
{
    const std::pair<const char*, const char*> normalized[] = {
        {"www.example.de/Lasten%20neu/a.xml", "https://www.example.de/Lasten neu/a.xml"},
        {"FTP.example.de\\daten\\a.txt", "ftp://FTP.example.de/daten/a.txt"},
        {"ftp.example.de/x%5Cy", "ftp://ftp.example.de/x/y"},
        {"HTTP://user:geheim@host.de:8080/a", "http://host.de:8080/a"},
        {"https://host.de", "https://host.de/"},
        {"gopher://host.de/a", "host.de/a"},
        {"  lokale Datei", "lokale Datei"},
    };
    for (const auto& [in, out] : normalized)
        EXPECT_EQ(NormalizeUrl(in), out) << in;
    EXPECT_EQ(GetUrlObjectPath("C:\\\\Daten\\a%20b.txt"), "C:\\Daten\\a b.txt");
    EXPECT_EQ(GetUrlObjectPath("ftp://h.de/a%20b/c"), "/a b/c");
    EXPECT_EQ(GetUrlObjectPath("  /tmp/x"), "/tmp/x");
}

TEST_F(UrlTransferTest, ServicesAndPlainSchemesArePlannedBeforeAnythingOpens)
{
    EXPECT_TRUE(PlanUrlTransfer("https://h.de/a", UrlService::Http).allowed);
    EXPECT_FALSE(PlanUrlTransfer("http://h.de/a", UrlService::Http).allowed);
    EXPECT_FALSE(PlanUrlTransfer("ftp://h.de/a", UrlService::Http).allowed);
    EXPECT_FALSE(PlanUrlTransfer("https://h.de/a", UrlService::Ftp).allowed);
    EXPECT_FALSE(PlanUrlTransfer("keine Adresse", UrlService::Ftp).allowed);
    const UrlTransferPlan ftp = PlanUrlTransfer("ftp://h.de/a", UrlService::Ftp);
    EXPECT_TRUE(ftp.allowed);
    EXPECT_TRUE(ftp.requireTls);
    EXPECT_FALSE(PlanUrlTransfer("ftps://h.de/a", UrlService::Ftp).requireTls);
    AllowPlain();
    EXPECT_TRUE(PlanUrlTransfer("http://h.de/a", UrlService::Http).allowed);
    EXPECT_FALSE(PlanUrlTransfer("ftp://h.de/a", UrlService::Ftp).requireTls);
}

TEST_F(UrlTransferTest, HttpDownloadLandsWholeOrNotAtAll)
{
    const std::string body(100000, 'x');
    HttpServer server({{"/gut.txt", {200, body}},
                       {"/ordner%20a/b.txt", {200, "mit Blank"}},
                       {"/kurz.txt", {200, "abgebrochen", 5000}},
                       {"/fehler", {500, "Serverfehler"}}});
    const std::string target = env.Path("neu/tief/gut.txt");

    // Plain http without the opt-in: refused before a connection is made.
    EXPECT_FALSE(DownloadFileHttp(server.Url("/gut.txt"), target));
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_FALSE(std::filesystem::exists(target));

    AllowPlain();
    ASSERT_TRUE(DownloadFileHttp(server.Url("/gut.txt"), target));
    EXPECT_EQ(ReadFileText(target), body);
    EXPECT_TRUE(DownloadFileHttp(server.Url("/ordner a/b.txt"), env.Path("b.txt")));
    EXPECT_EQ(ReadFileText(env.Path("b.txt")), "mit Blank");

    // A 404, a 500 and a body cut short leave an earlier file as it was, and no new one.
    for (const char* path : {"/fehlt.txt", "/fehler", "/kurz.txt"}) {
        EXPECT_FALSE(DownloadFileHttp(server.Url(path), target)) << path;
        EXPECT_EQ(ReadFileText(target), body) << path;
        EXPECT_FALSE(DownloadFileHttp(server.Url(path), env.Path("nie.txt"))) << path;
        EXPECT_FALSE(std::filesystem::exists(env.Path("nie.txt"))) << path;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.Path("neu/tief")), {}), 1);
}

TEST_F(UrlTransferTest, HttpsToAPlainServerFails)
{
    HttpServer server({{"/gut.txt", {200, "x"}}});
    UrlTransferPolicy policy;
    policy.timeoutMs = 3000;
    SetUrlTransferPolicy(policy);
    std::string url = server.Url("/gut.txt");
    url.replace(0, 4, "https");
    EXPECT_FALSE(DownloadFileHttp(url, env.Path("x.txt")));
    EXPECT_FALSE(std::filesystem::exists(env.Path("x.txt")));
}

TEST_F(UrlTransferTest, HttpsChecksTheServersCertificate)
{
    const char* source = std::getenv("QOR_SOURCE_DIR");
    const std::string tls = std::string(source ? source : ".") + "/tests/fixtures/services/tls";
    const std::string body(70000, 'y');
    HttpsServer server(tls, body);
    UrlTransferPolicy policy;
    policy.timeoutMs = 3000;

    // The system's authorities do not know the test authority: refused, nothing written.
    SetUrlTransferPolicy(policy);
    EXPECT_FALSE(DownloadFileHttp(server.Url("/a.txt"), env.Path("a.txt")));
    EXPECT_FALSE(std::filesystem::exists(env.Path("a.txt")));
    EXPECT_EQ(server.Served(), 0);

    policy.caFile = tls + "/ca.pem";
    SetUrlTransferPolicy(policy);
    ASSERT_TRUE(DownloadFileHttp(server.Url("/a.txt"), env.Path("a.txt")));
    EXPECT_EQ(ReadFileText(env.Path("a.txt")), body);
}

TEST_F(UrlTransferTest, FtpWithoutTlsOnlyWhenOptedIn)
{
    FtpServer server;
    server.files["/daten/a.txt"] = "Lasten\r\n";
    const std::string target = env.Path("ftp/a.txt");
    {
        UrlTransferPolicy policy;
        policy.timeoutMs = 3000;
        SetUrlTransferPolicy(policy);
    }
    // The server cannot switch to TLS, so nothing is sent in the clear, the login least of all.
    EXPECT_FALSE(DownloadFileFtp(server.Url("/daten/a.txt"), target, "ing", "geheim", false));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(server.password.empty());
    EXPECT_FALSE(DownloadFileFtp("http://127.0.0.1/a.txt", target, "", "", false));

    AllowPlain();
    ASSERT_TRUE(DownloadFileFtp(server.Url("/daten/a.txt"), target, "ing", "geheim", false));
    EXPECT_EQ(ReadFileText(target), "Lasten\r\n");
    {
        std::lock_guard lock(server.mutex);
        EXPECT_EQ(server.user, "ing");
        EXPECT_EQ(server.password, "geheim");
        EXPECT_EQ(server.type, "I");
    }
    EXPECT_FALSE(DownloadFileFtpByRead(server.Url("/daten/fehlt.txt"), env.Path("fehlt.txt"), "", "", true));
    EXPECT_FALSE(std::filesystem::exists(env.Path("fehlt.txt")));

    WriteFileText(env.Path("hoch.txt"), "hinauf");
    ASSERT_TRUE(UploadFileFtp(env.Path("hoch.txt"), server.Url("/neu/hoch.txt"), "", "", true));
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.files["/neu/hoch.txt"], "hinauf");
    EXPECT_EQ(server.type, "A");
    EXPECT_FALSE(UploadFileFtp(env.Path("gibtsnicht.txt"), server.Url("/x.txt"), "", "", false));
}

}  // namespace
