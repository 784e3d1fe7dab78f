#pragma once
// What one request sends: the record a request fills and the transfer turns into an HTTP
// exchange.

#include <cstddef>
#include <string>
#include <vector>

#include "online/transport/Response.h"

namespace qz::api {

// One field of a multipart/form-data body.
struct FormPart {
    std::string name;
    // The field's text, or with isFile the path of a local file whose bytes are uploaded.
    std::string value;
    // Declared for the field when not empty.
    std::string contentType;
    bool isFile = false;
};

struct HttpRequestData {
    enum Method { GET = 0, POST = 1 };

    // Largest request the client sends (a JSON body, or the fields and files of a multipart
    // upload together): the size of the service's largest player file. Anything larger is
    // refused before a connection is made.
    static constexpr std::size_t MAX_BODY_BYTES = std::size_t(16) << 20;

    std::string url;
    // One header line per entry, in name order ("Name: value", or "Name;" for an empty value).
    HeaderMap headers;
    // When not empty, the body is multipart/form-data made of these fields.
    std::vector<FormPart> formParts;
    // When not empty, appended to the URL after "?".
    std::string query;
    // When not empty (and there are no form parts), sent as the body.
    std::string body;
    // GET, POST, or any other value for the method libcurl chooses.
    int method = POST;
    // Limit for the whole exchange.
    int timeoutMs = 60000;
    // Traces the protocol exchange to standard error: for debugging only, never set by default
    // (the trace shows the session cookie).
    bool verbose = false;
};

} // namespace qz::api
