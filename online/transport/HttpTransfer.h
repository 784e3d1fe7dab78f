#pragma once
// One HTTP exchange over libcurl: a fresh easy handle per exchange, nothing shared between
// exchanges but two files on disk, the cookie jar (read before every exchange, written back
// after it) and the certificate bundle that TLS trusts. Peer and host verification stay on;
// when the configured bundle is missing the system's certificate store is used.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/transport/HttpRequestData.h"
#include "online/transport/Response.h"

struct curl_slist;

namespace qz::api {

// The libcurl handle of one transfer with its header list and error text.
struct CurlHolder {
    void* handle = nullptr;
    curl_slist* headerList = nullptr;
    char errorText[256] = {};
};

class HttpTransfer {
public:
    // Largest answer kept: an answer beyond it ends the exchange, which then counts as
    // unanswered (status 0), never as a success with a cut body.
    static constexpr std::size_t MAX_ANSWER_BYTES = std::size_t(64) << 20;

    HttpTransfer();
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // One header line per entry in name order: "Name: value", or "Name;" when the value is empty.
    void setHeaders(const HeaderMap& headers);
    // Drops the cookies the handle holds and sends these instead, in name order, each name and
    // value percent-encoded (the handshake's exchanges).
    void setCookies(const std::map<std::string, std::string>& cookies);
    void setVerbose(bool verbose);
    void setTimeoutMs(long milliseconds);

    // GET, POST, or the method libcurl chooses; each performs the exchange once.
    Response get();
    Response post();
    Response send();

    std::string url;
    std::string query;
    // URL scheme to proxy; nothing fills it, so no proxy is ever used (not even one the
    // environment names).
    std::map<std::string, std::string> proxies;
    std::vector<FormPart> parts;
    std::string body;

    // ---- process-wide files -------------------------------------------------------------
    // The certificate bundle TLS trusts; empty, or a path where no file is: the system store.
    static void setCertificatePath(const std::string& path);
    static std::string getCertificatePath();
    // The cookie jar every exchange reads and writes; made readable by its owner only before
    // the first exchange writes it.
    static void setCookieJarPath(const std::string& path);
    static std::string getCookieJarPath();

    // ---- stopping -----------------------------------------------------------------------
    // Every running exchange ends at once (status 0) and new ones end before connecting, until
    // allowTransfers(). The program calls it as it exits.
    static void stopTransfers();
    static void allowTransfers();
    static bool transfersStopped();

private:
    void chooseMethod(bool post);
    Response perform();

    std::unique_ptr<CurlHolder, void (*)(CurlHolder*)> holder;
    bool postBody = false;
};

// One exchange of a request record through a new HttpTransfer.
Response performHttpRequest(const HttpRequestData& record);

// Letters, digits and "-._~" stay; every other byte becomes '%' and two lower-case hex digits.
std::string urlEncode(const std::string& text);
// Percent sequences decoded ('+' stays).
std::string urlDecode(const std::string& text);
// Header lines of one or more answers into a map: a status line ("HTTP/...") starts afresh, so
// after redirects only the last answer's headers remain; "Name: value" lines keep the last
// value of a repeated name, without the line's carriage return.
HeaderMap parseHeaders(const std::string& text);

} // namespace qz::api
