#pragma once
// The crash-report trail and the analytics, in-app messaging and social referral SDKs. None of
// them exists on this platform: every call is an empty operation, and no callback handed to
// them is ever called.

#include <functional>
#include <map>
#include <string>

#include "foundation/Any.h"

namespace qz::sdk {

// Adds a mark to the crash-report trail.
void leaveBreadcrumb(const std::string& text);

// ---- analytics and in-app messaging ----
using ActionArguments = std::map<std::string, qz::tools::Any>;
void setKeys(const std::string& appId, const std::string& developmentKey, const std::string& productionKey);
// Called when the synced variables changed.
void onVariablesChanged(std::function<void()> callback);
// An in-app message action with the defaults of its arguments.
void defineAction(const std::string& name, const ActionArguments& defaults,
                  std::function<void(const ActionArguments&)> callback);
void start();

// ---- social referral ----
void setReferralConfiguration(const std::string& interfaceConfigPath, const std::string& appKey);

} // namespace qz::sdk
