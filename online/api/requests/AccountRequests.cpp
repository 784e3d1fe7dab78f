/*
 * Sends the account requests and turns each answer into a state, for some also an error code, and
 * the identity kept in the preferences. prepare() writes the JSON body before
 * ApiRequest::prepare() runs. onResponse() starts from FAILED, so an early return means failure,
 * and sets OK only once what it stores has been stored. parseBody() has to succeed before response
 * is read. finished is set on failed answers too.
 */
#include "online/api/requests/AccountRequests.h"

#include "foundation/Log.h"
#include "foundation/Preferences.h"
#include "online/api/AnswerFields.h"
#include "online/api/Api.h"
#include "online/api/Identity.h"
#include "online/api/JsonBody.h"

namespace qz::api::requests::account {

namespace {

using identity::Kind;

// The account's identity from an answer, all of it or (a member of no usable shape) none.
bool storeAccount(std::initializer_list<identity::Entry> entries, const char* reader)
{
    // The account is marked as created only after the identity has been stored, so a refused
    // answer leaves the mark as it was.
    if (!identity::storeAll(entries, reader)) return false;
    preferences::saveInPreferences(KEY_ACCOUNT_CREATED, "true", true);
    return true;
}

// The refusal text of an answer; empty when it has none (logged).
std::string accountRefusalOf(const qz::tools::JSONNode* answer, const char* reader)
{
    // Stays empty without an "err" text; empty equals none of the texts the readers compare it
    // with, so they report 4.
    std::string err;
    answer::text(answer, "err", err, reader);
    return err;
}

} // namespace

Check::Check(std::string email) : ApiRequest(getApiUrl() + "/checkemail"), email(std::move(email)) {}

void Check::prepare()
{
    body = JsonBody().text("email", email).str();
    ApiRequest::prepare();
}

// A verdict of No is a successful check too: it says that the address has no account. A status
// other than 200, an unreadable body or no verdict fails.
void Check::onResponse(const Response& answer)
{
    state = FAILED;
    // "result" is the answer itself: whether the address has an account.
    if (answer.status == 200 && parseBody(answer) &&
        answer::verdictOf(response.get(), "account::Check") != answer::Verdict::None) {
        state = OK;
    }
    finished = true;
}

Create::Create(std::string nickname, std::string email)
    : ApiRequest(getApiUrl() + "/createaccount"), nickname(std::move(nickname)), email(std::move(email))
{
}

void Create::prepare()
{
    body = JsonBody().text("nickname", nickname).text("email", email).str();
    ApiRequest::prepare();
}

void Create::onResponse(const Response& answer)
{
    state = FAILED;
    finished = true;
    // 400 passes this test because its body can carry the reason, which is read below; any other
    // status but 200 ends here with 4.
    if (answer.status != 200 && answer.status != 400) {
        errorCode = 4;
        return;
    }
    errorCode = 4;
    if (!parseBody(answer)) return;
    const answer::Verdict verdict = answer::verdictOf(response.get(), "account::Create");
    if (answer.status == 400) {
        // A 400 counts as a refusal only with the verdict No; then "kivid not found in session"
        // gives 3 and an unlisted text 4.
        if (verdict != answer::Verdict::No) return;
        const std::string err = accountRefusalOf(response.get(), "account::Create");
        errorCode = err == "you are already logged" ? 2 : err == "kivid not found in session" ? 3 : 4;
        return;
    }
    if (verdict == answer::Verdict::No) {
        errorCode = accountRefusalOf(response.get(), "account::Create") == "nickname already exists" ? 1 : 4;
        return;
    }
    std::string playerId;
    if (verdict != answer::Verdict::Yes || !answer::text(response.get(), "playerid", playerId, "account::Create")) {
        return;
    }
    // The id comes from the answer, the nickname and address from what was sent. If one of the
    // three has a bad shape, none is stored and the request fails with 4.
    if (!storeAccount({{KEY_KIVID, Kind::Account, playerId},
                       {KEY_PLAYER_NICK, Kind::Nickname, nickname},
                       {KEY_PLAYER_EMAIL, Kind::Email, email}},
                      "account::Create")) {
        return;
    }
    errorCode = 0;
    state = OK;
}

Login::Login(std::string email, std::string password)
    : ApiRequest(getApiUrl() + "/login"), email(std::move(email)), password(std::move(password))
{
}

void Login::prepare()
{
    body = JsonBody().text("email", email).text("password", password).str();
    ApiRequest::prepare();
}

void Login::onResponse(const Response& answer)
{
    state = FAILED;
    errorCode = 4;
    finished = true;
    if (answer.status != 200 || !parseBody(answer)) return;
    const answer::Verdict verdict = answer::verdictOf(response.get(), "account::Login");
    if (verdict == answer::Verdict::No) {
        const std::string err = accountRefusalOf(response.get(), "account::Login");
        errorCode = err == "auth failed" ? 2 : err == "Password does not match!" ? 1 : 4;
        return;
    }
    // Read into locals first: the members change only once the whole identity is stored, so a
    // failed login leaves nickname and created as they were.
    std::string kivid;
    std::string nick;
    std::string address;
    if (verdict != answer::Verdict::Yes || !answer::text(response.get(), "kivid", kivid, "account::Login") ||
        !answer::text(response.get(), "nickname", nick, "account::Login") ||
        !answer::text(response.get(), "email", address, "account::Login")) {
        return;
    }
    if (!storeAccount({{KEY_KIVID, Kind::Account, kivid},
                       {KEY_PLAYER_NICK, Kind::Nickname, nick},
                       {KEY_PLAYER_EMAIL, Kind::Email, address}},
                      "account::Login")) {
        return;
    }
    // Optional: without a "created" number the login still succeeds and created is false.
    const qz::tools::JSONNode* made = answer::member(response.get(), "created");
    created = made != nullptr && made->isNumber() && made->as_bool();
    nickname = nick;
    state = OK;
}

KivIdLogin::KivIdLogin(std::string kivId, std::string nickname)
    : ApiRequest(getApiUrl() + "/loginkiv"), kivId(std::move(kivId)), nickname(std::move(nickname))
{
}

void KivIdLogin::prepare()
{
    body = JsonBody().text("kivid", kivId).text("passphrase", getKivIdPassphrase()).str();
    ApiRequest::prepare();
}

void KivIdLogin::onResponse(const Response& answer)
{
    state = FAILED;
    errorCode = 4;
    finished = true;
    if (answer.status != 200 || !parseBody(answer)) return;
    const answer::Verdict verdict = answer::verdictOf(response.get(), "account::KivIdLogin");
    if (verdict == answer::Verdict::No) {
        errorCode = accountRefusalOf(response.get(), "account::KivIdLogin") == "auth failed" ? 2 : 4;
        return;
    }
    std::string kivid;
    if (verdict != answer::Verdict::Yes || !answer::text(response.get(), "kivid", kivid, "account::KivIdLogin")) {
        return;
    }
    // Two entries only: the stored e-mail address stays as it is. The nickname is the one given to
    // the constructor; the id is the one the service answers with, not the one sent.
    if (!storeAccount({{KEY_KIVID, Kind::Account, kivid}, {KEY_PLAYER_NICK, Kind::Nickname, nickname}},
                      "account::KivIdLogin")) {
        return;
    }
    errorCode = 0;
    state = OK;
}

Update::Update(std::string nickname, std::string email)
    : ApiRequest(getApiUrl() + "/changeaccount"), nickname(std::move(nickname)), email(std::move(email))
{
}

void Update::prepare()
{
    body = JsonBody().text("nickname", nickname).text("email", email).str();
    ApiRequest::prepare();
}

void Update::onResponse(const Response& answer)
{
    state = FAILED;
    // The order matters: storeAll() writes, so it comes last and runs only after a 200 with the
    // verdict Yes. It is called directly, not through storeAccount(), so the created mark is not
    // touched.
    if (answer.status == 200 && parseBody(answer) &&
        answer::verdictOf(response.get(), "account::Update") == answer::Verdict::Yes &&
        identity::storeAll({{KEY_PLAYER_NICK, Kind::Nickname, nickname}, {KEY_PLAYER_EMAIL, Kind::Email, email}},
                           "account::Update")) {
        state = OK;
    }
    finished = true;
}

Recover::Recover(std::string email) : ApiRequest(getApiUrl() + "/sendpassword"), email(std::move(email)) {}

void Recover::prepare()
{
    body = JsonBody().text("email", email).str();
    ApiRequest::prepare();
}

void Recover::onResponse(const Response& answer)
{
    // No identity is read or stored here; isAccepted() alone decides.
    state = answer::isAccepted(answer) ? OK : FAILED;
    finished = true;
}

} // namespace qz::api::requests::account
