#include "services/url_transfer.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

#include "base/atomic_file.h"
#include "base/numtext.h"
#include "base/textcore.h"
#include "services/vector_time.h"

namespace {

std::mutex g_policyMutex;
UrlTransferPolicy g_policy;

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const std::string p(prefix);
    return text.size() >= p.size() && qor::AsciiLower(text.substr(0, p.size())) == p;
}

// The parts of "scheme://[user[:password]@]server[:port][/path]"; nothing for a text without a
// scheme or a server (a local path).
struct Address
{
    std::string scheme;  // lower case
    std::string server;
    std::string port;
    std::string path;  // "/" when the address has none
};

std::optional<Address> ParseAddress(const std::string& text)
{
    const size_t mark = text.find("://");
    if (mark == std::string::npos || mark == 0)
        return std::nullopt;
    for (size_t i = 0; i < mark; ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return std::nullopt;
    }
    Address a;
    a.scheme = qor::AsciiLower(text.substr(0, mark));
    const size_t hostStart = mark + 3;
    // The server ends at the first '/' or '\\' (an address typed with Windows separators).
    const size_t slash = text.find_first_of("/\\", hostStart);
    std::string authority = text.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    a.path = slash == std::string::npos ? "/" : text.substr(slash);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1);  // credentials travel separately, never in the address
    size_t colon = authority.rfind(':');
    if (!authority.empty() && authority[0] == '[') {  // an IPv6 literal holds colons of its own
        const size_t close = authority.find(']');
        colon = close == std::string::npos ? std::string::npos : authority.find(':', close);
    }
    if (colon != std::string::npos && IsAllDigits(authority.substr(colon + 1))) {
        a.port = authority.substr(colon + 1);
        authority.resize(colon);
    }
    a.server = authority;
    if (a.server.empty())
        return std::nullopt;
    return a;
}

bool KnownScheme(const std::string& scheme)
{
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "ftps";
}

// The address as it goes on the wire: bytes that may not stand in an address are percent-encoded
// (a blank among them); escapes already there stay as they are.
std::string WireUrl(const std::string& url)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f || ch == '"' || ch == '<' || ch == '>' || ch == '`' || ch == '{' || ch == '}' ||
            ch == '|' || ch == '^') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

void InitCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// A session with the options every transfer shares: the address, time-outs, certificate checks,
// the protocols it may speak (a redirect never leads anywhere else), credentials when given.
CurlHandle OpenSession(const UrlTransferPlan& plan, UrlService service, const std::string& user,
                       const std::string& password, bool ascii)
{
    InitCurl();
    CurlHandle curl(curl_easy_init());
    if (!curl)
        return curl;
    const UrlTransferPolicy policy = GetUrlTransferPolicy();
    CURL* c = curl.get();
    const std::string url = WireUrl(plan.url);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, policy.timeoutMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, policy.timeoutMs < 1000 ? 1L : policy.timeoutMs / 1000);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!policy.caFile.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, policy.caFile.c_str());
    // The machine's own addresses are never reached through a proxy.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "InternetSession");
    if (service == UrlService::Http) {
        const char* protocols = policy.allowPlain ? "http,https" : "https";
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    } else {
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, policy.allowPlain ? "ftp,ftps" : (plan.scheme == "ftps" ? "ftps" : "ftp"));
        curl_easy_setopt(c, CURLOPT_USE_SSL, plan.requireTls ? static_cast<long>(CURLUSESSL_ALL)
                                                             : static_cast<long>(CURLUSESSL_TRY));
        curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
        if (!user.empty())
            curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
        if (!password.empty())
            curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
    return curl;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* target)
{
    auto* file = static_cast<AtomicFile*>(target);
    // A short answer makes the transfer fail, so a file that could not be written is never placed.
    return file->Write(data, size * count) ? size * count : 0;
}

bool Download(const std::string& url, const std::string& localPath, UrlService service, const std::string& user,
              const std::string& password, bool ascii)
{
    const UrlTransferPlan plan = PlanUrlTransfer(url, service);
    if (!plan.allowed)
        return false;
    const std::string local = GetUrlObjectPath(localPath);
    if (local.empty())
        return false;
    const std::string folder = GetFolderOfPath(local);
    if (!folder.empty() && !CreateFolderTree(folder))
        return false;
    AtomicFile file(local);
    if (file.Error())
        return false;
    CurlHandle curl = OpenSession(plan, service, user, password, ascii);
    if (!curl)
        return false;
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &file);
    if (curl_easy_perform(curl.get()) != CURLE_OK)
        return false;
    if (service == UrlService::Http) {
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299)
            return false;
    }
    return file.Commit() == 0;
}

}  // namespace

void SetUrlTransferPolicy(const UrlTransferPolicy& policy)
{
    std::lock_guard lock(g_policyMutex);
    g_policy = policy;
}

UrlTransferPolicy GetUrlTransferPolicy()
{
    std::lock_guard lock(g_policyMutex);
    return g_policy;
}

std::string NormalizeUrl(const std::string& url)
{
    std::string text = url;
    if (StartsWithNoCase(text, "ftp."))
        text = "ftp://" + text;
    else if (StartsWithNoCase(text, "www."))
        text = "https://" + text;
    if (const std::optional<Address> a = ParseAddress(text)) {
        text = a->server + (a->port.empty() ? "" : ":" + a->port) + a->path;
        if (KnownScheme(a->scheme))
            text = a->scheme + "://" + text;
    }
    text = ReplaceInString(text, "%5C", "\\");
    text = ReplaceInString(text, "%5c", "\\");
    text = ReplaceInString(text, "%20", " ");
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return TrimLeadingBlanks(text);
}

std::string GetUrlObjectPath(const std::string& text)
{
    const std::optional<Address> a = ParseAddress(text);
    std::string path = a ? a->path : text;
    path = ReplaceInString(path, "%5C", "\\");
    path = ReplaceInString(path, "%5c", "\\");
    path = ReplaceInString(path, "%20", " ");
    path = ReplaceInString(path, "\\\\", "\\");
    return TrimLeadingBlanks(path);
}

UrlTransferPlan PlanUrlTransfer(const std::string& url, UrlService service)
{
    UrlTransferPlan plan;
    plan.url = NormalizeUrl(url);
    const std::optional<Address> a = ParseAddress(plan.url);
    if (!a)
        return plan;
    plan.scheme = a->scheme;
    const bool plain = GetUrlTransferPolicy().allowPlain;
    if (service == UrlService::Http)
        plan.allowed = a->scheme == "https" || (a->scheme == "http" && plain);
    else
        plan.allowed = a->scheme == "ftps" || a->scheme == "ftp";
    // Plain ftp is the same address as FTP over TLS: without the opt-in the session must switch.
    plan.requireTls = a->scheme == "ftp" && !plain;
    return plan;
}

bool DownloadFileFtp(const std::string& url, const std::string& localPath, const std::string& user,
                     const std::string& password, bool ascii)
{
    return Download(url, localPath, UrlService::Ftp, user, password, ascii);
}

bool DownloadFileFtpByRead(const std::string& url, const std::string& localPath, const std::string& user,
                           const std::string& password, bool ascii)
{
    // Both copy the remote file block by block; the difference lay in the old transfer layer.
    return Download(url, localPath, UrlService::Ftp, user, password, ascii);
}

bool DownloadFileHttp(const std::string& url, const std::string& localPath)
{
    return Download(url, localPath, UrlService::Http, "", "", false);
}

bool UploadFileFtp(const std::string& localPath, const std::string& url, const std::string& user,
                   const std::string& password, bool ascii)
{
    const UrlTransferPlan plan = PlanUrlTransfer(url, UrlService::Ftp);
    if (!plan.allowed)
        return false;
    const std::string local = GetUrlObjectPath(localPath);
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(local.c_str(), "rb"), &std::fclose);
    if (!in)
        return false;
    CurlHandle curl = OpenSession(plan, UrlService::Ftp, user, password, ascii);
    if (!curl)
        return false;
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, in.get());
    curl_easy_setopt(curl.get(), CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    return curl_easy_perform(curl.get()) == CURLE_OK;
}
