#pragma once
// Player files kept by the service (world maps, thumbnails, avatars) besides the upload of
// SendFile: DeleteFile removes one of the current player's files, GetFileFromUser downloads a
// file any player stored and writes it into the storage folder.
//
// GetFileFromUser's errorCode: 0 file written; 1 received but the local write failed; 2 HTTP
// 404 (no such file); 3 anything else: another status, a body whose length differs from its
// "content-length", an empty target path or one that would leave the storage folder. A failed
// download writes nothing and keeps any earlier copy of the file.

#include <cstdint>
#include <string>

#include "online/api/ApiRequest.h"

namespace qz::api::requests::files {

class DeleteFile : public ApiRequest {
public:
    explicit DeleteFile(std::string fileName);

    std::string fileName;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

class GetFileFromUser : public ApiRequest {
public:
    // targetPath is relative to the storage folder. useGet: fetch "/getplayerfile/<user>/<name>"
    // (both percent-encoded); otherwise POST "/getplayerfile" with {"kivid", "filename"}.
    GetFileFromUser(std::string userId, std::string fileName, std::string targetPath, bool useGet = true);

    int32_t errorCode = 0;
    std::string userId;
    std::string targetPath;
    std::string fileName;
    bool useGet;

    // Whether a body of this many bytes is the whole file a "content-length" text announced:
    // the transfer drops one trailing line feed, so a body one byte short is whole when the
    // file ended with one (wholeBody tells whether it has to be put back). False for a value
    // that is no decimal number, for 0, and for any other length.
    static bool isWhole(const std::string& announced, std::size_t bodyLength, bool& lineFeedDropped);

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

} // namespace qz::api::requests::files
