#include "platform/sdk/Sdk.h"

namespace qz::sdk {

void leaveBreadcrumb(const std::string&) {}

void setKeys(const std::string&, const std::string&, const std::string&) {}

void onVariablesChanged(std::function<void()>) {}

void defineAction(const std::string&, const ActionArguments&, std::function<void(const ActionArguments&)>) {}

void start() {}

void setReferralConfiguration(const std::string&, const std::string&) {}

} // namespace qz::sdk
