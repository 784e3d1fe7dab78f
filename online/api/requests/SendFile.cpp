#include "online/api/requests/SendFile.h"

#include "online/api/Api.h"

namespace qz::api::requests::files {

SendFile::SendFile(std::string localPath, std::string fileName, std::string contentType)
    : ApiRequest(getApiUrl() + "/sendplayerfile"), localPath(std::move(localPath)), fileName(std::move(fileName)),
      contentType(std::move(contentType))
{
}

void SendFile::prepare()
{
    http.formParts = {FormPart{"file", localPath, contentType, true}, FormPart{"filename", fileName, "", false}};
    http.method = HttpRequestData::POST;
}

void SendFile::onResponse(const Response& answer)
{
    state = FAILED;
    if (answer.status == 200 && response == nullptr && parseBody(answer) && isResultTrue()) {
        const qz::tools::JSONNode* stored = response->get("path");
        // A path that is no text logs "[JSONNode::as_string] ERROR" and reads as empty.
        storedPath = stored != nullptr ? stored->as_string() : std::string();
        state = OK;
    }
    finished = true;
}

} // namespace qz::api::requests::files
