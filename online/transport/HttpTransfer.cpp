#include "online/transport/HttpTransfer.h"

#include <cctype>

#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "foundation/FileSystem.h"
#include "foundation/Log.h"

namespace qz::api {

namespace {

struct Files {
    std::mutex mutex;
    std::string certificate;
    std::string cookieJar;
    // The jar path that has been made private already (so it is made once, before any
    // exchange of this path writes it).
    std::string privateJar;
    // Held while an exchange reads the cookie jar or writes it: exchanges run side by side on
    // threads of their own, and one that read the jar while another rewrote it went out
    // without the session cookie (and was refused as not logged in).
    std::mutex jarMutex;
};

// Never destroyed: an exchange still running while the program exits may read it.
Files& files()
{
    static Files* instance = new Files();
    return *instance;
}

std::atomic<bool> stopped{false};

void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void releaseHolder(CurlHolder* holder)
{
    if (holder == nullptr) return;
    // The jar was written (if at all) right after the exchange; cleaning up writes nothing.
    if (holder->handle != nullptr) curl_easy_cleanup(static_cast<CURL*>(holder->handle));
    if (holder->headerList != nullptr) curl_slist_free_all(holder->headerList);
    delete holder;
}

// Where the write function puts what arrives; it stops taking bytes past the answer limit.
struct Sink {
    std::string text;
    std::size_t* total;
    bool overflowed = false;
};

size_t collect(char* data, size_t size, size_t count, void* user)
{
    Sink* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (*sink->total + bytes > HttpTransfer::MAX_ANSWER_BYTES) {
        sink->overflowed = true;
        return 0;
    }
    *sink->total += bytes;
    sink->text.append(data, bytes);
    return bytes;
}

int onProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // Non-zero ends the exchange.
    return stopped.load() ? 1 : 0;
}

// The cookie jar is created readable by its owner only; libcurl then keeps that mode when it
// writes the jar again.
void makeJarPrivate(const std::string& path)
{
    if (path.empty()) return;
    Files& f = files();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (f.privateJar == path) return;
    if (!fs::exists(path) && !fs::writePrivateFile("", path)) {
        qz::tools::log("[HttpTransfer] the cookie jar could not be created");
    }
    f.privateJar = path;
}

// Whether a block of answer header lines sets a cookie.
bool setsCookies(const std::string& headers)
{
    static const std::string kName = "set-cookie:";
    size_t start = 0;
    while (start < headers.size()) {
        size_t end = headers.find('\n', start);
        if (end == std::string::npos) end = headers.size();
        if (end - start >= kName.size()) {
            bool same = true;
            for (size_t i = 0; i < kName.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(headers[start + i])) == kName[i];
            if (same) return true;
        }
        start = end + 1;
    }
    return false;
}

std::string withoutQuery(const std::string& url)
{
    const size_t mark = url.find('?');
    return mark == std::string::npos ? url : url.substr(0, mark);
}

// One line of libcurl's cookie list: domain, subdomains flag, path, secure flag, expiry,
// name, value, separated by tabs. False for a line that holds no cookie.
bool readCookieLine(const std::string& line, std::string& name, std::string& value)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    if (fields.size() >= 7) {
        // A cookie with an empty value still names itself (its value field is empty).
        name = fields[5];
        value = fields[6];
        return true;
    }
    if (fields.size() < 2) return false;
    name = fields[fields.size() - 2];
    value = fields.back();
    return true;
}

} // namespace

bool caseInsensitiveLess(const std::string& a, const std::string& b)
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::string urlEncode(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string urlDecode(const std::string& text)
{
    if (text.empty()) return text;
    initialiseLibrary();
    CURL* handle = curl_easy_init();
    int length = 0;
    char* decoded = curl_easy_unescape(handle, text.data(), static_cast<int>(text.size()), &length);
    std::string out = decoded != nullptr ? std::string(decoded, static_cast<size_t>(length)) : text;
    curl_free(decoded);
    if (handle != nullptr) curl_easy_cleanup(handle);
    return out;
}

HeaderMap parseHeaders(const std::string& text)
{
    HeaderMap headers;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.compare(0, 5, "HTTP/") == 0) {
            headers.clear();
            continue;
        }
        const size_t colon = line.find(':');
        if (line.empty() || colon == std::string::npos) continue;
        // The blanks after the colon are no part of the value, however many there are.
        size_t valueStart = colon + 1;
        while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t')) ++valueStart;
        std::string value = line.substr(valueStart);
        if (!value.empty() && value.back() == '\r') value.pop_back();
        headers[line.substr(0, colon)] = value;
    }
    return headers;
}

void HttpTransfer::setCertificatePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(files().mutex);
    files().certificate = path;
}

std::string HttpTransfer::getCertificatePath()
{
    std::lock_guard<std::mutex> lock(files().mutex);
    return files().certificate;
}

void HttpTransfer::setCookieJarPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(files().mutex);
    files().cookieJar = path;
    files().privateJar.clear();
}

std::string HttpTransfer::getCookieJarPath()
{
    std::lock_guard<std::mutex> lock(files().mutex);
    return files().cookieJar;
}

void HttpTransfer::stopTransfers()
{
    stopped = true;
}

void HttpTransfer::allowTransfers()
{
    stopped = false;
}

bool HttpTransfer::transfersStopped()
{
    return stopped.load();
}

HttpTransfer::HttpTransfer() : holder(new CurlHolder(), &releaseHolder)
{
    initialiseLibrary();
    holder->handle = curl_easy_init();
    CURL* handle = static_cast<CURL*>(holder->handle);
    if (handle == nullptr) {
        qz::tools::log("[HttpTransfer] no transfer handle could be made");
        return;
    }
    const curl_version_info_data* version = curl_version_info(CURLVERSION_NOW);
    const std::string agent = std::string("curl/") + (version != nullptr ? version->version : "");
    curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    // No progress meter is drawn: the progress function only ends exchanges the program stops.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 50L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, holder->errorText);
    // Web addresses only, redirects included (never a local file).
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // An empty name still switches the cookie engine on, so the cookie list can be read.
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, getCookieJarPath().c_str());
}

HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::setHeaders(const HeaderMap& headers)
{
    CURL* handle = static_cast<CURL*>(holder->handle);
    if (handle == nullptr || headers.empty()) return;
    for (const auto& [name, value] : headers) {
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* appended = curl_slist_append(holder->headerList, line.c_str());
        if (appended != nullptr) holder->headerList = appended;
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, holder->headerList);
}

void HttpTransfer::setCookies(const std::map<std::string, std::string>& cookies)
{
    CURL* handle = static_cast<CURL*>(holder->handle);
    if (handle == nullptr) return;
    curl_easy_setopt(handle, CURLOPT_COOKIELIST, "ALL");
    std::string text;
    for (const auto& [name, value] : cookies) text += urlEncode(name) + "=" + urlEncode(value) + "; ";
    curl_easy_setopt(handle, CURLOPT_COOKIE, text.c_str());
}

void HttpTransfer::setVerbose(bool verbose)
{
    if (holder->handle != nullptr)
        curl_easy_setopt(static_cast<CURL*>(holder->handle), CURLOPT_VERBOSE, verbose ? 1L : 0L);
}

void HttpTransfer::setTimeoutMs(long milliseconds)
{
    if (holder->handle != nullptr)
        curl_easy_setopt(static_cast<CURL*>(holder->handle), CURLOPT_TIMEOUT_MS, milliseconds);
}

void HttpTransfer::chooseMethod(bool post)
{
    CURL* handle = static_cast<CURL*>(holder->handle);
    if (handle != nullptr) {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, post ? 0L : 1L);
        curl_easy_setopt(handle, CURLOPT_POST, post ? 1L : 0L);
        curl_easy_setopt(handle, CURLOPT_NOBODY, 0L);
    }
    postBody = post;
}

Response HttpTransfer::get()
{
    chooseMethod(false);
    return perform();
}

Response HttpTransfer::post()
{
    chooseMethod(true);
    return perform();
}

Response HttpTransfer::send()
{
    postBody = false;
    return perform();
}

Response HttpTransfer::perform()
{
    Response response;
    CURL* handle = static_cast<CURL*>(holder->handle);
    if (handle == nullptr) return response;

    const std::string address = query.empty() ? url : url + "?" + query;
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    const std::string certificate = getCertificatePath();
    if (!certificate.empty() && fs::isFile(certificate)) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, certificate.c_str());
    }
    const std::string jar = getCookieJarPath();
    if (!jar.empty()) {
        makeJarPrivate(jar);
        // The jar is read whole now, never while another exchange writes it.
        std::lock_guard<std::mutex> lock(files().jarMutex);
        curl_easy_setopt(handle, CURLOPT_COOKIEFILE, jar.c_str());
        curl_easy_setopt(handle, CURLOPT_COOKIELIST, "RELOAD");
    }
    const std::string scheme = url.substr(0, url.find(':'));
    const auto proxy = proxies.find(scheme);
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy != proxies.end() ? proxy->second.c_str() : "");

    if (!body.empty()) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    } else if (postBody && parts.empty()) {
        // A POST without these would read its body from standard input.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, "");
    }
    std::unique_ptr<curl_mime, void (*)(curl_mime*)> form(nullptr, &curl_mime_free);
    if (!parts.empty()) {
        form.reset(curl_mime_init(handle));
        for (const FormPart& part : parts) {
            curl_mimepart* field = curl_mime_addpart(form.get());
            curl_mime_name(field, part.name.c_str());
            if (part.isFile) {
                curl_mime_filedata(field, part.value.c_str());
            } else {
                curl_mime_data(field, part.value.data(), part.value.size());
            }
            if (!part.contentType.empty()) curl_mime_type(field, part.contentType.c_str());
        }
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, form.get());
    }

    std::size_t received = 0;
    Sink bodySink{std::string(), &received};
    Sink headerSink{std::string(), &received};
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &bodySink);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &headerSink);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 60L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);

    const CURLcode result = curl_easy_perform(handle);

    long status = 0;
    double elapsed = 0.0;
    char* effective = nullptr;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(handle, CURLINFO_TOTAL_TIME, &elapsed);
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective);
    if (result != CURLE_OK) {
        // An exchange cut short (time limit, a stop, an answer beyond the limit) has no
        // answer to go by, whatever status line had arrived.
        qz::tools::log("[HttpTransfer] %s: %s%s", withoutQuery(url).c_str(), curl_easy_strerror(result),
                       bodySink.overflowed || headerSink.overflowed ? " (answer too large)" : "");
        status = 0;
    }
    response.status = static_cast<int>(status);
    response.totalTime = elapsed;
    response.effectiveUrl = effective != nullptr ? effective : "";

    curl_slist* cookies = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_COOKIELIST, &cookies) == CURLE_OK) {
        for (curl_slist* line = cookies; line != nullptr; line = line->next) {
            std::string name;
            std::string value;
            if (line->data != nullptr && readCookieLine(line->data, name, value)) {
                response.cookies[urlDecode(name)] = urlDecode(value);
            }
        }
        curl_slist_free_all(cookies);
    }
    // Only an answer that set cookies changes the jar; an exchange that brought none leaves it
    // as it is (it would otherwise put back what it read before a newer login wrote the jar).
    if (!jar.empty() && result == CURLE_OK && setsCookies(headerSink.text)) {
        std::lock_guard<std::mutex> lock(files().jarMutex);
        curl_easy_setopt(handle, CURLOPT_COOKIEJAR, jar.c_str());
        curl_easy_setopt(handle, CURLOPT_COOKIELIST, "FLUSH");
        curl_easy_setopt(handle, CURLOPT_COOKIEJAR, nullptr);
    }
    response.headers = parseHeaders(headerSink.text);
    response.body = std::move(bodySink.text);
    if (!response.body.empty() && response.body.back() == '\n') response.body.pop_back();
    // The form refers to nothing of the handle's after the exchange.
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, nullptr);
    return response;
}

Response performHttpRequest(const HttpRequestData& record)
{
    HttpTransfer transfer;
    if (record.verbose) transfer.setVerbose(true);
    transfer.url = record.url;
    transfer.query = record.query;
    transfer.parts = record.formParts;
    transfer.body = record.body;
    transfer.setHeaders(record.headers);
    transfer.setTimeoutMs(record.timeoutMs);
    switch (record.method) {
    case HttpRequestData::GET:
        return transfer.get();
    case HttpRequestData::POST:
        return transfer.post();
    default:
        return transfer.send();
    }
}

} // namespace qz::api
