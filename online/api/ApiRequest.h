#pragma once
// The JSON envelope of the REST service: a POST of a JSON body to a URL below the API URL,
// answered by a JSON object whose "result" decides success. A request is ok (state 1) only
// for HTTP 200 with a JSON object whose "result" is true or a number above 0; any other
// status, a body that is no JSON, or a "result" that is missing, false, zero, negative or not
// a number leaves it failed (state 2).

#include <memory>
#include <string>

#include "foundation/JSONNode.h"
#include "online/api/Request.h"

namespace qz::api {

class ApiRequest : public Request {
public:
    enum State { PENDING = 0, OK = 1, FAILED = 2 };

    // A request on a full URL (the catalogue's classes give the API URL and their endpoint).
    explicit ApiRequest(std::string url);
    // A request on a path below the API URL with a JSON body (Api::call<ApiRequest>).
    ApiRequest(const std::string& path, std::string body);
    ~ApiRequest() override;

    // Parses the answer once: false when it had been parsed already or does not parse.
    bool parseBody(const Response& answer);
    // Whether the parsed answer's "result" is a number above 0 (booleans are numbers).
    bool isResultTrue() const;

    // The request's full URL.
    std::string path;
    // The JSON text sent.
    std::string body;
    std::atomic<int> state{PENDING};
    // The parsed answer.
    std::unique_ptr<qz::tools::JSONNode> response;

protected:
    void prepare() override;
    void onComplete(const RequestPtr&, const Response&) override {}
    void onResponse(const Response& answer) override;
};

} // namespace qz::api
