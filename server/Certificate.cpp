/*
 * Makes an EC key and a certificate signed with that same key, and stores both as PEM files. When
 * both files are there they are returned without being read, so the names given matter only when a
 * pair is made. Any failure throws, and the owning pointers then free the OpenSSL objects. The key
 * is written before the certificate, so a run that stops between the two leaves the certificate
 * missing or old beside the new key.
 */
#include "server/Certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace service {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct ExtFree {
    void operator()(X509_EXTENSION* ext) const { X509_EXTENSION_free(ext); }
};

// Only a regular file counts; a folder of that name is treated as missing.
bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void fail(const char* what)
{
    throw std::runtime_error(std::string("certificate: ") + what);
}

// The certificate stands as both issuer and subject in the context, as it signs itself.
// X509_add_ext stores a copy, so the extension made here is still freed here.
void addExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, ExtFree> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    if (!extension || X509_add_ext(cert, extension.get(), -1) != 1) fail("extension");
}

// Writes through a temporary file renamed into place, so a half-written file never stays.
template <class Write>
void writePem(const std::string& path, mode_t mode, Write write)
{
    const std::string temporary = path + ".tmp";
    // The temporary file starts out readable by its owner only, so the key is not exposed before
    // chmod runs. The mask belongs to the whole process and is put back right after the open.
    const mode_t previous = ::umask(0077);
    FILE* file = std::fopen(temporary.c_str(), "wb");
    ::umask(previous);
    if (file == nullptr) fail("cannot write in the data folder");
    const bool written = write(file) == 1;
    // Buffered bytes may reach the disk only at the close, so its result counts as much as that of
    // the write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || ::chmod(temporary.c_str(), mode) != 0 ||
        std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        fail("cannot write in the data folder");
    }
}

} // namespace

CertificateFiles ensureSelfSignedCertificate(const std::string& folder, const std::vector<std::string>& names)
{
    CertificateFiles files{folder + "/cert.pem", folder + "/key.pem"};
    if (exists(files.certificate) && exists(files.key)) return files;

    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key) fail("key generation");
    std::unique_ptr<X509, CertFree> cert(X509_new());
    if (!cert) fail("new");
    // The field counts from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(std::time(nullptr)));
    // Starts an hour back, so a client whose clock runs slightly behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Pixel World local service"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    std::string alternatives = "DNS:localhost,IP:127.0.0.1,IP:::1";
    for (const std::string& name : names) {
        // An address when it reads as one, a host name otherwise.
        unsigned char address[16];
        // The parsed bytes are not used, only whether parsing worked: "::1" adds ",IP:::1" and
        // "box" adds ",DNS:box".
        const bool isAddress =
            inet_pton(AF_INET, name.c_str(), address) == 1 || inet_pton(AF_INET6, name.c_str(), address) == 1;
        alternatives += (isAddress ? ",IP:" : ",DNS:") + name;
    }
    addExtension(cert.get(), NID_subject_alt_name, alternatives.c_str());
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    // Signing comes last because the signature covers every field set above.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) fail("signing");

    writePem(files.key, 0600,
             [&](FILE* file) { return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    writePem(files.certificate, 0644, [&](FILE* file) { return PEM_write_X509(file, cert.get()); });
    return files;
}

} // namespace service
