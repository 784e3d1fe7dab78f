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

    std::string localPath;
    std::string fileName;
    std::string contentType;
    // Filled from the answer's "path".
    std::string storedPath;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

} // namespace qz::api::requests::files
