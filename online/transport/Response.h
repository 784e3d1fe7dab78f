#pragma once
// What one HTTP exchange of the REST client gave back.

#include <map>
#include <string>
#include <utility>

namespace qz::api {

// Header names compare without regard to ASCII case: 'A' to 'Z' count as 'a' to 'z', other
// bytes as they are, and at equal prefixes the shorter name comes first.
bool caseInsensitiveLess(const std::string& a, const std::string& b);

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const { return caseInsensitiveLess(a, b); }
};

// Header lines by name, in case-insensitive name order: a lookup of "content-length" finds the
// header whatever letter case the service used.
using HeaderMap = std::map<std::string, std::string, CaseInsensitiveLess>;

struct Response {
    Response() = default;
    // An answer with a status and a body (tests and readers make them by hand).
    Response(int status, std::string body) : status(status), body(std::move(body)) {}

    // HTTP status of the last answer; 0 when no HTTP answer arrived (no connection, a refused
    // certificate, the time limit, an answer too large to keep).
    int status = 0;
    // The answer's body without one trailing line feed.
    std::string body;
    // The last answer's header lines (after redirects, only the final answer's).
    HeaderMap headers;
    std::string effectiveUrl;
    // Seconds the whole exchange took.
    double totalTime = 0.0;
    // Every cookie the transfer held afterwards, names and values percent-decoded.
    std::map<std::string, std::string> cookies;
};

} // namespace qz::api
