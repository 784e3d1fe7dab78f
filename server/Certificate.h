#pragma once
// The self-signed certificate a local service answers HTTPS with: made on the first start
// (an EC P-256 key and a certificate for "localhost" and 127.0.0.1, valid ten years) and kept
// in the service's data folder, so the game can be given the same file to trust.

#include <string>
#include <vector>

namespace service {

struct CertificateFiles {
    std::string certificate;
    std::string key;
};

// The files in folder ("cert.pem", "key.pem"), made when either is missing, for localhost,
// 127.0.0.1 and the names given. Throws when they cannot be made. The key file is readable by
// its owner only.
CertificateFiles ensureSelfSignedCertificate(const std::string& folder, const std::vector<std::string>& names = {});

} // namespace service
