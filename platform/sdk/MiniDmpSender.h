#pragma once
// Inert crash reporter. The game creates one sender at start-up and never releases it; nothing
// is ever sent from this platform. The settings are kept so tests can read them back.

#include <cstdint>
#include <string>

class MiniDmpSender {
public:
    MiniDmpSender(const char* database, const char* application, const char* version, const char* appIdentifier,
                  uint32_t flags);
    ~MiniDmpSender();
    MiniDmpSender(const MiniDmpSender&) = delete;
    MiniDmpSender& operator=(const MiniDmpSender&) = delete;

    void setDefaultUserName(const char* name);
    void setDefaultUserEmail(const char* email);

    const std::string& database() const { return _database; }
    const std::string& application() const { return _application; }
    const std::string& version() const { return _version; }
    const std::string& appIdentifier() const { return _appIdentifier; }
    uint32_t flags() const { return _flags; }
    const std::string& defaultUserName() const { return _userName; }
    const std::string& defaultUserEmail() const { return _userEmail; }

    // The most recently constructed sender, or null.
    static MiniDmpSender* instance();

private:
    std::string _database;
    std::string _application;
    std::string _version;
    std::string _appIdentifier;
    uint32_t _flags = 0;
    std::string _userName;
    std::string _userEmail;
};
