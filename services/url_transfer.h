#pragma once
// Fetching a file from an HTTP or FTP address into a local file, and putting a local file onto an
// FTP server. Nothing is shown and nothing is logged (user names and passwords least of all); every
// operation answers true or false.
//
// Transfers are encrypted and the server's certificate is checked against the system's
// authorities: https, ftps, and ftp with the session switched to TLS before the login. Plain http
// and plain ftp run only when the caller opts in (SetUrlTransferPolicy). An HTTP answer other than
// 2xx is a failure. A download is written to a temporary file beside the target and put in place
// only when it arrived whole (base/atomic_file.h): a failed one leaves the old file, or none.
#include <string>

struct UrlTransferPolicy
{
    // Plain http and ftp (passwords and data readable on the wire) only when set.
    bool allowPlain = false;
    // Certificate authorities to trust instead of the system's (a PEM file); empty: the system's.
    std::string caFile;
    // Connecting, and waiting for data that stopped coming, give up after this many milliseconds.
    long timeoutMs = 20000;
};
// The policy of every transfer of the process from now on.
void SetUrlTransferPolicy(const UrlTransferPolicy& policy);
UrlTransferPolicy GetUrlTransferPolicy();

// An address completed and cleaned: "ftp." gets "ftp://" in front and "www." "https://"; the scheme
// (http, https, ftp, ftps) is kept, in lower case, with the server, its port when one is given and
// the object path; a text with another scheme loses it. "%5C" becomes '\', "%20" a blank, every '\'
// a '/', and leading blanks go.
std::string NormalizeUrl(const std::string& url);
// The object path of an address, or the whole text when it is no address (a local path); "%5C"
// becomes '\', "%20" a blank, a doubled '\' a single one, and leading blanks go.
std::string GetUrlObjectPath(const std::string& text);

// Downloads create the folders of the local path first. An empty user or password leaves the
// login to the server's default (anonymous for FTP); ascii transfers FTP files as text.
bool DownloadFileFtp(const std::string& url, const std::string& localPath, const std::string& user,
                     const std::string& password, bool ascii);
bool DownloadFileFtpByRead(const std::string& url, const std::string& localPath, const std::string& user,
                           const std::string& password, bool ascii);
bool DownloadFileHttp(const std::string& url, const std::string& localPath);
// Creates the folders of the remote path on the server as needed; false when the local file cannot
// be read or the address cannot be parsed.
bool UploadFileFtp(const std::string& localPath, const std::string& url, const std::string& user,
                   const std::string& password, bool ascii);

// How a transfer of an address would run, before anything is opened: whether it may run at all,
// the address handed to the transfer, and whether the FTP session must switch to TLS.
struct UrlTransferPlan
{
    bool allowed = false;
    std::string url;
    std::string scheme;
    bool requireTls = false;
};
enum class UrlService
{
    Http,
    Ftp
};
UrlTransferPlan PlanUrlTransfer(const std::string& url, UrlService service);
