#include "online/api/AnswerFields.h"

#include <cmath>
#include <memory>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"

using qz::tools::JSONNode;

namespace qz::api::answer {

namespace {

void logWrongKind(const char* reader, const char* key, bool missing)
{
    qz::tools::log("[%s] answer %s \"%s\": answer unusable", reader, missing ? "without" : "with a wrong kind of", key);
}

} // namespace

const JSONNode* member(const JSONNode* node, const char* key)
{
    if (node == nullptr || !node->isObject() || !node->contains_node_at_key(key)) return nullptr;
    return node->get(key);
}

namespace {

// The member when it is of the kind asked for; null with the log line otherwise.
const JSONNode* memberOfKind(const JSONNode* node, const char* key, bool (JSONNode::*isKind)() const,
                             const char* reader)
{
    const JSONNode* found = member(node, key);
    if (found != nullptr && (found->*isKind)()) return found;
    logWrongKind(reader, key, found == nullptr);
    return nullptr;
}

} // namespace

bool text(const JSONNode* node, const char* key, std::string& out, const char* reader)
{
    const JSONNode* found = memberOfKind(node, key, &JSONNode::isString, reader);
    if (found != nullptr) out = found->as_string();
    return found != nullptr;
}

bool number(const JSONNode* node, const char* key, double& out, const char* reader)
{
    const JSONNode* found = memberOfKind(node, key, &JSONNode::isNumber, reader);
    if (found != nullptr) out = found->as_double();
    return found != nullptr;
}

bool integer(const JSONNode* node, const char* key, int32_t& out, const char* reader)
{
    const JSONNode* found = memberOfKind(node, key, &JSONNode::isNumber, reader);
    if (found != nullptr) out = found->as_int();
    return found != nullptr;
}

bool ranged(const JSONNode* node, const char* key, int64_t low, int64_t high, int64_t& out, const char* reader)
{
    const JSONNode* found = memberOfKind(node, key, &JSONNode::isNumber, reader);
    if (found == nullptr) return false;
    const double value = found->as_double();
    // NaN fails both comparisons; the bounds are exact in a double for every range used here.
    if (!(value >= static_cast<double>(low) && value <= static_cast<double>(high)) || std::floor(value) != value) {
        qz::tools::log("[%s] answer with \"%s\" out of range: answer unusable", reader, key);
        return false;
    }
    out = static_cast<int64_t>(value);
    return true;
}

bool serviceTime(const JSONNode* node, const char* key, int64_t& out, const char* reader)
{
    return ranged(node, key, EARLIEST_SERVICE_TIME, LATEST_SERVICE_TIME, out, reader);
}

bool optionalText(const JSONNode* node, const char* key, std::string& out, const char* reader)
{
    return member(node, key) == nullptr || text(node, key, out, reader);
}

bool optionalInteger(const JSONNode* node, const char* key, int32_t& out, const char* reader)
{
    return member(node, key) == nullptr || integer(node, key, out, reader);
}

bool optionalNumber(const JSONNode* node, const char* key, double& out, const char* reader)
{
    return member(node, key) == nullptr || number(node, key, out, reader);
}

Verdict verdictOf(const JSONNode* answer, const char* reader)
{
    const JSONNode* result = member(answer, "result");
    if (result == nullptr || !result->isNumber()) {
        logWrongKind(reader, "result", result == nullptr);
        return Verdict::None;
    }
    return result->as_double() > 0.0 ? Verdict::Yes : Verdict::No;
}

bool isAccepted(const Response& answer)
{
    if (answer.status != 200) return false;
    bool error = false;
    std::unique_ptr<JSONNode> parsed(JSONNode::parse(answer.body, &error));
    const JSONNode* result = error ? nullptr : member(parsed.get(), "result");
    return result == nullptr || !result->isNumber() || result->as_double() > 0.0;
}

} // namespace qz::api::answer
