#include "online/api/requests/FileRequests.h"

#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "online/api/AnswerFields.h"
#include "online/api/Api.h"
#include "online/api/JsonBody.h"
#include "online/transport/HttpTransfer.h"

namespace qz::api::requests::files {

DeleteFile::DeleteFile(std::string fileName)
    : ApiRequest(getApiUrl() + "/deleteplayerfile"), fileName(std::move(fileName))
{
}

void DeleteFile::prepare()
{
    body = JsonBody().text("filename", fileName).str();
    ApiRequest::prepare();
}

void DeleteFile::onResponse(const Response& answer)
{
    state = answer::isAccepted(answer) ? OK : FAILED;
    finished = true;
}

GetFileFromUser::GetFileFromUser(std::string userId, std::string fileName, std::string targetPath, bool useGet)
    : ApiRequest(getApiUrl() + "/getplayerfile/" + urlEncode(userId) + "/" + urlEncode(fileName)),
      userId(std::move(userId)), targetPath(std::move(targetPath)), fileName(std::move(fileName)), useGet(useGet)
{
}

void GetFileFromUser::prepare()
{
    if (useGet) {
        http.method = HttpRequestData::GET;
        return;
    }
    path = getApiUrl() + "/getplayerfile";
    http.url = path;
    body = JsonBody().text("kivid", userId).text("filename", fileName).str();
    ApiRequest::prepare();
}

bool GetFileFromUser::isWhole(const std::string& announced, std::size_t bodyLength, bool& lineFeedDropped)
{
    lineFeedDropped = false;
    if (announced.empty() || announced.size() > 18) return false;
    uint64_t length = 0;
    for (const char c : announced) {
        if (c < '0' || c > '9') return false;
        length = length * 10 + static_cast<uint64_t>(c - '0');
    }
    if (length == 0) return false;
    if (length == bodyLength) return true;
    lineFeedDropped = length == static_cast<uint64_t>(bodyLength) + 1;
    return lineFeedDropped;
}

void GetFileFromUser::onResponse(const Response& answer)
{
    state = FAILED;
    errorCode = 3;
    finished = true;
    if (answer.status == 404) {
        errorCode = 2;
        return;
    }
    if (answer.status != 200) return;
    std::string content = answer.body;
    const auto announced = answer.headers.find("content-length");
    if (announced != answer.headers.end()) {
        bool lineFeedDropped = false;
        std::string length = announced->second;
        if (!isWhole(qz::tools::strings::trim(length), content.size(), lineFeedDropped)) {
            qz::tools::log("[GetFileFromUser] %s: %zu bytes where the answer announced \"%s\"; nothing written",
                           fileName.c_str(), content.size(), announced->second.c_str());
            return;
        }
        if (lineFeedDropped) content += '\n';
    }
    if (targetPath.empty() || !qz::tools::strings::isSafeResourceName(targetPath)) {
        qz::tools::log("[GetFileFromUser] %s: no target in the storage folder (\"%s\"); nothing written",
                       fileName.c_str(), targetPath.c_str());
        return;
    }
    if (!fs::writeFileToStorage(content, targetPath)) {
        qz::tools::log("[GetFileFromUser] %s could not be written", targetPath.c_str());
        errorCode = 1;
        return;
    }
    errorCode = 0;
    state = OK;
}

} // namespace qz::api::requests::files
