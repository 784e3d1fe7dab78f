/*
 * Builds a multipart upload from a local file and reads back the path it was stored under. prepare
 * lays out the form from the fields as they stand at that moment, so setRevisions has to be called
 * before it.
 */
#include "online/api/requests/SendFile.h"

#include "online/api/Api.h"

namespace qz::api::requests::files {

SendFile::SendFile(std::string localPath, std::string fileName, std::string contentType)
    : ApiRequest(getApiUrl() + "/sendplayerfile"), localPath(std::move(localPath)), fileName(std::move(fileName)),
      contentType(std::move(contentType))
{
}

void SendFile::setRevisions(int32_t fileRevision, int32_t readRevision)
{
    revision = fileRevision;
    // The copy's revision counts only beside a file revision: (-1, 7) stores -1 twice and sends
    // neither field, while (0, -1) sends "revision" 0 alone.
    cloudRevision = fileRevision >= 0 ? readRevision : -1;
}

void SendFile::prepare()
{
    http.formParts = {FormPart{"file", localPath, contentType, true}, FormPart{"filename", fileName, "", false}};
    if (revision >= 0) http.formParts.push_back(FormPart{"revision", std::to_string(revision), "", false});
    if (cloudRevision >= 0)
        http.formParts.push_back(FormPart{"cloud_revision", std::to_string(cloudRevision), "", false});
    http.method = HttpRequestData::POST;
}

void SendFile::onResponse(const Response& answer)
{
    // Failure is assumed first, so a miss in any of the conditions below ends as FAILED.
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
