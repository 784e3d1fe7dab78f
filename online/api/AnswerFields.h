#pragma once
// Reading the members of a service answer. Every reader of an answer goes through these: a
// member that a reader needs and that is missing, or a member of the wrong kind, makes the
// answer unusable (the reader fails its request) with one log line that names the reader and
// the member, never the member's value.

#include <cstdint>
#include <string>

#include "online/transport/Response.h"

namespace qz::tools {
class JSONNode;
}

namespace qz::api::answer {

// The member of an object; null (and no log line) when the node is no object or lacks it.
const qz::tools::JSONNode* member(const qz::tools::JSONNode* node, const char* key);

// A required member of the given kind: true and out set, or false with a log line.
bool text(const qz::tools::JSONNode* node, const char* key, std::string& out, const char* reader);
bool number(const qz::tools::JSONNode* node, const char* key, double& out, const char* reader);
// A number truncated toward zero (values beyond 32 bits clamped).
bool integer(const qz::tools::JSONNode* node, const char* key, int32_t& out, const char* reader);
// An optional member: true when it is absent (out unchanged) or of the given kind (out set);
// false with a log line when it is there with another kind.
bool optionalText(const qz::tools::JSONNode* node, const char* key, std::string& out, const char* reader);
bool optionalInteger(const qz::tools::JSONNode* node, const char* key, int32_t& out, const char* reader);
bool optionalNumber(const qz::tools::JSONNode* node, const char* key, double& out, const char* reader);

// A whole number within [low, high] (a count, a price, a revision): true and out set, or false
// with a log line when it is missing, of another kind, not finite, has a fraction or lies
// outside the range. Nothing is converted before the check, so no value from the network
// reaches an undefined conversion.
bool ranged(const qz::tools::JSONNode* node, const char* key, int64_t low, int64_t high, int64_t& out,
            const char* reader);
// The service's clock in seconds since 1970, within the years 2001 to 2199.
constexpr int64_t EARLIEST_SERVICE_TIME = 978307200;
constexpr int64_t LATEST_SERVICE_TIME = 7258118400;
bool serviceTime(const qz::tools::JSONNode* node, const char* key, int64_t& out, const char* reader);

// The service's verdict: "result" a number (booleans are numbers) above 0. A missing or
// non-numeric "result" is no verdict and is logged.
enum class Verdict { Yes, No, None };
Verdict verdictOf(const qz::tools::JSONNode* answer, const char* reader);

// For readers that do not read the answer's members: HTTP 200, and no body that says
// "result" false (a body that is not JSON, or has no "result", is taken as it comes).
bool isAccepted(const Response& answer);

} // namespace qz::api::answer
