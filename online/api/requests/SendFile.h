#pragma once
// Uploads a local file to the player's files on the service ("/sendplayerfile"), as a
// multipart body of the fields "file" (the file's bytes) and "filename" (the name it is
// stored under). On success storedPath holds where the service keeps it.

#include <string>

#include "online/api/ApiRequest.h"

namespace qz::api::requests::files {

class SendFile : public ApiRequest {
public:
    SendFile(std::string localPath, std::string fileName, std::string contentType);

    // The file belongs to a world (its map or thumbnail): the upload carries the world's
    // revision ("revision") and, when known, the revision of the copy it replaces
    // ("cloud_revision"), and the service refuses it (HTTP 409) when another installation
    // wrote the file since. Negative: not sent.
    void setRevisions(int32_t revision, int32_t cloudRevision);

    std::string localPath;
    std::string fileName;
    std::string contentType;
    int32_t revision = -1;
    int32_t cloudRevision = -1;
    // Filled from the answer's "path".
    std::string storedPath;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

} // namespace qz::api::requests::files
