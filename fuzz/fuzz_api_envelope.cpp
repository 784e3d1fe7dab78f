// Answers of the REST service: the envelope's reader (an ok request needs HTTP 200 and a JSON
// object whose "result" is above 0), the upload and maintenance readers, and the header lines
// of an answer. The first byte picks the reader; the rest is the answer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AnswerReader.h"
#include "FuzzSupport.h"
#include "foundation/JSONNode.h"
#include "online/api/ApiRequest.h"
#include "online/api/requests/Maintenance.h"
#include "online/api/requests/SendFile.h"
#include "online/transport/HttpTransfer.h"

namespace {

template <class R>
using Reader = fuzzsupport::AnswerReader<R>;
using fuzzsupport::check;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    qz::api::Response answer;
    answer.status = 200;
    answer.body = text;
    switch (data[0] % 4) {
    case 0: {
        Reader<qz::api::ApiRequest> request("http://127.0.0.1/api/x");
        request.read(answer);
        // Ok only for a JSON object with a positive "result".
        if (request.state == qz::api::ApiRequest::OK) {
            check(request.response != nullptr && request.response->isObject());
            check(request.response->get("result")->as_double() > 0.0);
        } else {
            check(request.state == qz::api::ApiRequest::FAILED);
        }
        // Read again: an answer is parsed once and the request does not turn ok.
        request.read(answer);
        check(request.state == qz::api::ApiRequest::FAILED);
        break;
    }
    case 1: {
        Reader<qz::api::requests::files::SendFile> upload("/nowhere", "a.png", "image/png");
        upload.read(answer);
        check(upload.finished);
        check(upload.state != qz::api::ApiRequest::OK || upload.response != nullptr);
        check(upload.state == qz::api::ApiRequest::OK || upload.storedPath.empty());
        Reader<qz::api::requests::Maintenance> maintenance;
        maintenance.read(answer);
        check(maintenance.finished);
        check(maintenance.state != qz::api::ApiRequest::FAILED);
        break;
    }
    case 2: {
        const qz::api::HeaderMap headers = qz::api::parseHeaders(text);
        for (const auto& [name, value] : headers) {
            check(name.find('\n') == std::string::npos && name.find(':') == std::string::npos);
            check(value.find('\n') == std::string::npos);
            check(headers.count(name) == 1);
        }
        break;
    }
    default:
        // What goes into a cookie or a query comes back as it was.
        check(qz::api::urlDecode(qz::api::urlEncode(text)) == text);
        for (const char c : qz::api::urlEncode(text)) {
            check((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  std::string("-._~%").find(c) != std::string::npos);
        }
        break;
    }
    return 0;
}
