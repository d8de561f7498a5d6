// Arbitrary text into the address helpers and the transfer planning: no crash, and neither an
// address nor an object path starts with a blank.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/url_transfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string url = NormalizeUrl(text);
    if (!url.empty() && url[0] == ' ')
        std::abort();
    const std::string path = GetUrlObjectPath(text);
    if (!path.empty() && path[0] == ' ')
        std::abort();
    PlanUrlTransfer(text, UrlService::Http);
    PlanUrlTransfer(text, UrlService::Ftp);
    return 0;
}
