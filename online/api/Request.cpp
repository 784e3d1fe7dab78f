#include "online/api/Request.h"

#include <system_error>
#include <filesystem>

#include "foundation/Device.h"
#include "foundation/Log.h"
#include "online/transport/HttpTransfer.h"

namespace qz::api {

namespace {

// The bytes a record would send: its body, or its form fields with their files.
bool measure(const HttpRequestData& record, std::size_t& bytes)
{
    bytes = record.body.size();
    for (const FormPart& part : record.formParts) {
        if (!part.isFile) {
            bytes += part.value.size();
            continue;
        }
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(part.value, error);
        // A file that cannot be read fails in the transfer, as an unanswered exchange.
        if (!error) bytes += static_cast<std::size_t>(size);
    }
    return bytes <= HttpRequestData::MAX_BODY_BYTES;
}

} // namespace

Request::Request()
    : completion([this](const RequestPtr& request, const Response& response) { onComplete(request, response); }),
      responseHandler([this](const Response& response) { onResponse(response); }),
      gameVersion(device::getApplicationVersion() + "(" + device::getApplicationBuildNumber() + ")")
{
}

Request::~Request() = default;

Response Request::execute()
{
    finished = false;
    if (triesLeft.load() == TRIES) prepare();
    --triesLeft;
    Response response;
    std::size_t bytes = 0;
    if (measure(http, bytes)) {
        response = performHttpRequest(http);
    } else {
        qz::tools::log("[Request::execute] %zu bytes for %s: more than the client sends; not sent", bytes,
                       http.url.c_str());
    }
    if (!cancelled.load() && responseHandler) responseHandler(response);
    return response;
}

void Request::setCallback(Completion callback)
{
    if (callback) completion = std::move(callback);
}

void Request::cancel()
{
    cancelled = true;
    // Moved out first: releasing what the completion holds may release this request's owner.
    Completion released = std::move(completion);
    completion = nullptr;
}

} // namespace qz::api
