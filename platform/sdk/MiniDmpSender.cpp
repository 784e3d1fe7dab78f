#include "platform/sdk/MiniDmpSender.h"

namespace {
MiniDmpSender* g_instance = nullptr;

std::string text(const char* s)
{
    return s ? s : "";
}
} // namespace

MiniDmpSender::MiniDmpSender(const char* database, const char* application, const char* version,
                             const char* appIdentifier, uint32_t flags)
    : _database(text(database)), _application(text(application)), _version(text(version)),
      _appIdentifier(text(appIdentifier)), _flags(flags)
{
    g_instance = this;
}

MiniDmpSender::~MiniDmpSender()
{
    if (g_instance == this) g_instance = nullptr;
}

void MiniDmpSender::setDefaultUserName(const char* name)
{
    _userName = text(name);
}

void MiniDmpSender::setDefaultUserEmail(const char* email)
{
    _userEmail = text(email);
}

MiniDmpSender* MiniDmpSender::instance()
{
    return g_instance;
}
