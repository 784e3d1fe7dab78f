// Accounts: e-mail accounts with a password the service mails, logging in with them, the
// account change, password recovery and the tie between a social identity and an account.

#include "server/Crypto.h"
#include "server/JsonFields.h"
#include "server/Service.h"

#include "foundation/Log.h"
#include "foundation/SignedTicket.h"
#include "foundation/Strings.h"

#include <httplib.h>

#include <unistd.h>

using qz::tools::JSONNode;
using qz::tools::strings::toLower;

namespace service {

namespace {

constexpr size_t kNicknameBytes = 48;
constexpr size_t kEmailBytes = 254;
constexpr size_t kPasswordBytes = 128;
constexpr size_t kSocialIdBytes = 64;
constexpr int64_t kRecoveryLifetimeMs = 24LL * 3600 * 1000;
// One recovery mail per address in this time.
constexpr int64_t kRecoverySpacingMs = 10LL * 60 * 1000;
constexpr uint32_t kLoginAttemptsPerMinute = 10;
// The one answer to a login that fails, whatever failed.
constexpr const char* kWrongLogin = "Password does not match!";

std::string trimmed(std::string text)
{
    return qz::tools::strings::trim(text);
}

std::string nicknameOf(const JSONNode* body)
{
    const std::string nickname = trimmed(fields::text(body, "nickname", kNicknameBytes));
    if (nickname.empty()) throw ApiError(400, "bad member \"nickname\": empty");
    return nickname;
}

std::string emailOf(const JSONNode* body)
{
    const std::string email = trimmed(fields::text(body, "email", kEmailBytes));
    const size_t at = email.find('@');
    const bool shaped = at != std::string::npos && at > 0 && at + 1 < email.size() &&
                        email.find('@', at + 1) == std::string::npos && email.find(' ') == std::string::npos &&
                        email.find('.', at) != std::string::npos;
    if (!shaped) throw ApiError(400, "bad member \"email\": not an e-mail address");
    return email;
}

// The refusal when another account has the nickname or the address; empty when both are free.
std::string takenBy(SqlSession& sql, const std::string& nickname, const std::string& email, const std::string& account)
{
    if (sql.queryOne("SELECT id FROM accounts WHERE nickname_key = ? AND id <> ?", {toLower(nickname), account})) {
        return "nickname already exists";
    }
    if (sql.queryOne("SELECT id FROM accounts WHERE email_key = ? AND id <> ?", {toLower(email), account})) {
        return "email already exists";
    }
    return std::string();
}

} // namespace

void Service::addAccountRoutes()
{
    post("/checkemail", Needs::Account, Body::Json, [this](Call& call) { return checkEmail(call); });
    post("/createaccount", Needs::Account, Body::Json, [this](Call& call) { return createAccount(call); });
    post("/login", Needs::Account, Body::Json, [this](Call& call) { return login(call); });
    post("/loginkiv", Needs::Account, Body::Json, [this](Call& call) { return loginWithAccountId(call); });
    post("/changeaccount", Needs::Account, Body::Json, [this](Call& call) { return changeAccount(call); });
    post("/sendpassword", Needs::Account, Body::Json, [this](Call& call) { return sendPassword(call); });
    post("/updatesocialinfos", Needs::Account, Body::Json,
         [this](Call& call) { return associateSocialIdentity(call); });
}

void Service::switchAccount(SqlSession& sql, const Session& session, const std::string& account)
{
    sql.execute("UPDATE sessions SET account_id = ?, conflict_account = '' WHERE id = ?", {account, session.key});
    // The installation's next handshake opens the same account.
    if (!session.device.empty()) {
        sql.execute("UPDATE devices SET account_id = ? WHERE gappid = ?", {account, session.device});
    }
}

std::string Service::queueMail(SqlSession& sql, const std::string& to, const std::string& subject,
                               const std::string& text, int64_t now)
{
    const std::string id = crypto::randomHex(8);
    sql.execute("INSERT INTO mail_queue (id, recipient, subject, content, created) VALUES (?, ?, ?, ?, ?)",
                {id, to, subject, text, now});
    return id;
}

void Service::deliverQueuedMail(const std::string& id)
{
    struct Mail {
        std::string id, to, subject, text;
        int64_t created = 0;
    };
    std::vector<Mail> queued;
    try {
        database->transaction(Database::Access::Read, [&](SqlSession& sql) {
            queued.clear();
            const std::vector<SqlRow> rows =
                id.empty()
                    ? sql.query("SELECT id, recipient, subject, content, created FROM mail_queue")
                    : sql.query("SELECT id, recipient, subject, content, created FROM mail_queue WHERE id = ?", {id});
            for (const SqlRow& row : rows)
                queued.push_back({row.getText(0), row.getText(1), row.getText(2), row.getText(3), row.getInt(4)});
        });
        for (const Mail& mail : queued) {
            // A message written twice (by two processes at a start) is one file: its name is its id.
            if (!outbox.deliver(mail.id, mail.created, mail.to, mail.subject, mail.text)) {
                qz::tools::log("[service] a mail could not be written to the outbox; it stays queued");
                continue;
            }
            database->transaction(Database::Access::Write, [&](SqlSession& sql) {
                sql.execute("DELETE FROM mail_queue WHERE id = ?", {mail.id});
            });
        }
    } catch (const DatabaseError& error) {
        qz::tools::log("[service] mail queue: %s", error.what());
    }
}

JsonPtr Service::checkEmail(Call& call)
{
    const std::string key = toLower(emailOf(call.body.get()));
    const bool known = database->transactionValue<bool>(Database::Access::Read, [&](SqlSession& sql) {
        return sql.queryOne("SELECT id FROM accounts WHERE email_key = ?", {key}) != nullptr;
    });
    JsonPtr answer = okAnswer();
    answer->addNodeToObject("result", JSONNode::newBool(known));
    return answer;
}

JsonPtr Service::createAccount(Call& call)
{
    const std::string nickname = nicknameOf(call.body.get());
    const std::string email = emailOf(call.body.get());
    // The first password is mailed; it is hashed before the transaction (the hash is slow).
    const std::string password = crypto::randomPassword(12);
    const std::string hash = crypto::hashPassword(password, options.passwordIterations);

    std::string refusal;
    std::string mail;
    int status = 200;
    try {
        database->transaction(Database::Access::Write, [&](SqlSession& sql) {
            refusal.clear();
            mail.clear();
            auto self = sql.queryOne("SELECT email_key, password_hash FROM accounts WHERE id = ?", {call.account()});
            if (self == nullptr) {
                status = 400;
                refusal = "kivid not found in session";
                return;
            }
            if (!self->isNull(0) || !self->getText(1).empty()) {
                status = 400;
                refusal = "you are already logged";
                return;
            }
            refusal = takenBy(sql, nickname, email, call.account());
            if (!refusal.empty()) return;
            sql.execute("UPDATE accounts SET nickname = ?, nickname_key = ?, email = ?, email_key = ?,"
                        " password_hash = ?, registered = 1 WHERE id = ?",
                        {nickname, toLower(nickname), email, toLower(email), hash, call.account()});
            // The account and the mail that holds its only password are committed together.
            mail = queueMail(sql, email, "Your Pixel World account",
                             "Hello " + nickname +
                                 ",\n\nyour Pixel World account is ready. Log in with this e-mail "
                                 "address and the password\n\n    " +
                                 password + "\n\nSee you in the game!\n",
                             call.now);
        });
    } catch (const DatabaseError& error) {
        // Two accounts asking for the same name at once: the later one meets the unique key.
        if (error.getKind() != DatabaseError::Kind::Constraint) throw;
        refusal = "nickname already exists";
    }
    if (status != 200) throw ApiError(status, refusal);
    if (!refusal.empty()) return refusedAnswer(refusal);

    if (dieAfterAccountCommit) ::_exit(86);
    deliverQueuedMail(mail);
    JsonPtr answer = okAnswer();
    answer->addNodeToObject("playerid", JSONNode::newString(playerIdForm(call.account())));
    return answer;
}

JsonPtr Service::login(Call& call)
{
    const std::string email = trimmed(fields::text(call.body.get(), "email", kEmailBytes));
    const std::string password = fields::text(call.body.get(), "password", kPasswordBytes);
    const std::string key = toLower(email);
    if (!limiter.allow("login:" + key, kLoginAttemptsPerMinute, call.now)) throw ApiError(429, "too many attempts");

    struct Found {
        std::string id, nickname, email, passwordHash, recoveryHash;
        int64_t recoveryExpires = 0;
    };
    std::unique_ptr<Found> found;
    database->transaction(Database::Access::Read, [&](SqlSession& sql) {
        auto row = sql.queryOne("SELECT id, nickname, email, password_hash, recovery_hash, recovery_expires"
                                " FROM accounts WHERE email_key = ?",
                                {key});
        found.reset();
        if (row == nullptr) return;
        found = std::make_unique<Found>(
            Found{row->getText(0), row->getText(1), row->getText(2), row->getText(3), row->getText(4), row->getInt(5)});
    });
    // An unknown address and a wrong password get the same answer after the same work: two
    // hash checks (the password, then the mailed one or a decoy), so neither the text nor the
    // time tells whether the address has an account.
    std::call_once(decoyOnce, [this] {
        decoyHash = crypto::hashPassword(crypto::randomPassword(12), options.passwordIterations);
    });
    const bool known = found != nullptr && !found->passwordHash.empty();
    const bool byPassword = crypto::verifyPassword(password, known ? found->passwordHash : decoyHash) && known;
    bool byRecovery = false;
    if (!byPassword) {
        const bool recoverable = known && found->recoveryExpires > call.now;
        byRecovery = crypto::verifyPassword(password, recoverable ? found->recoveryHash : decoyHash) && recoverable;
    }
    if (!byPassword && !byRecovery) return refusedAnswer(kWrongLogin);

    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        if (byRecovery) {
            // A mailed password becomes the account's password when it is first used.
            sql.execute("UPDATE accounts SET password_hash = recovery_hash, recovery_hash = '', recovery_expires = 0"
                        " WHERE id = ? AND recovery_hash = ?",
                        {found->id, found->recoveryHash});
        }
        switchAccount(sql, call.session, found->id);
    });
    JsonPtr answer = okAnswer();
    answer->addNodeToObject("kivid", JSONNode::newString(found->id));
    answer->addNodeToObject("nickname", JSONNode::newString(found->nickname));
    answer->addNodeToObject("email", JSONNode::newString(found->email));
    return answer;
}

JsonPtr Service::loginWithAccountId(Call& call)
{
    const std::string target = accountIdFromClient(fields::text(call.body.get(), "kivid", kSocialIdBytes));
    const std::string passphrase = fields::text(call.body.get(), "passphrase", kPasswordBytes);
    const std::string password = fields::text(call.body.get(), "password", kPasswordBytes, std::string());
    // The pass phrase every copy of the game holds proves nothing. The account opens for a
    // session that met it as the holder of a social identity this installation has proven
    // (see associateSocialIdentity), or for the account's own password.
    if (!crypto::constantTimeEquals(passphrase, options.kividPassphrase) || target.empty()) {
        return refusedAnswer("auth failed");
    }
    std::string passwordHash;
    const bool exists = database->transactionValue<bool>(Database::Access::Read, [&](SqlSession& sql) {
        auto row = sql.queryOne("SELECT password_hash FROM accounts WHERE id = ?", {target});
        passwordHash = row != nullptr ? row->getText(0) : std::string();
        return row != nullptr;
    });
    const bool byConflict = exists && target == call.session.conflictAccount;
    const bool byPassword = exists && !byConflict && !password.empty() && !passwordHash.empty() &&
                            crypto::verifyPassword(password, passwordHash);
    if (!byConflict && !byPassword) return refusedAnswer("auth failed");
    database->transaction(Database::Access::Write, [&](SqlSession& sql) { switchAccount(sql, call.session, target); });
    JsonPtr answer = okAnswer();
    answer->addNodeToObject("kivid", JSONNode::newString(target));
    return answer;
}

JsonPtr Service::changeAccount(Call& call)
{
    const std::string nickname = nicknameOf(call.body.get());
    const std::string email = emailOf(call.body.get());
    std::string refusal;
    try {
        database->transaction(Database::Access::Write, [&](SqlSession& sql) {
            refusal.clear();
            refusal = takenBy(sql, nickname, email, call.account());
            if (!refusal.empty()) return;
            sql.execute("UPDATE accounts SET nickname = ?, nickname_key = ?, email = ?, email_key = ?, registered = 1"
                        " WHERE id = ?",
                        {nickname, toLower(nickname), email, toLower(email), call.account()});
        });
    } catch (const DatabaseError& error) {
        if (error.getKind() != DatabaseError::Kind::Constraint) throw;
        refusal = "nickname already exists";
    }
    return refusal.empty() ? okAnswer() : refusedAnswer(refusal);
}

JsonPtr Service::sendPassword(Call& call)
{
    const std::string email = trimmed(fields::text(call.body.get(), "email", kEmailBytes));
    const std::string key = toLower(email);
    const std::string token = crypto::randomPassword(12);
    const std::string hash = crypto::hashPassword(token, options.passwordIterations);
    std::string mail;
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        mail.clear();
        auto row = sql.queryOne("SELECT id, email, recovery_sent FROM accounts WHERE email_key = ?", {key});
        if (row == nullptr || call.now - row->getInt(2) < kRecoverySpacingMs) return;
        // The old password keeps working: whoever asks for a mail cannot lock the owner out.
        sql.execute("UPDATE accounts SET recovery_hash = ?, recovery_expires = ?, recovery_sent = ? WHERE id = ?",
                    {hash, call.now + kRecoveryLifetimeMs, call.now, row->getText(0)});
        mail = queueMail(sql, row->getText(1), "Your new Pixel World password",
                         "Hello,\n\nsomeone (we hope you) asked for a new password for your Pixel World account. "
                         "Log in within 24 hours with\n\n    " +
                             token +
                             "\n\nand it becomes your password. Your old password keeps working until then; if "
                             "you did not ask for this, ignore this mail.\n",
                         call.now);
    });
    if (!mail.empty()) deliverQueuedMail(mail);
    // The same answer whether or not the address has an account.
    return okAnswer();
}

JsonPtr Service::associateSocialIdentity(Call& call)
{
    const JSONNode* body = call.body.get();
    const std::string network = fields::text(body, "network", 32);
    const std::string id = fields::text(body, "id", kSocialIdBytes);
    const std::string name = trimmed(fields::text(body, "name", kNicknameBytes, std::string()));
    fields::text(body, "email", kEmailBytes, std::string());
    const std::string ticket = fields::text(body, "ticket", 256, std::string());
    const bool force = fields::integer(body, "force", 0, 1, 0) != 0;
    if (!fields::isPlainId(network, 32) || id.empty()) throw ApiError(400, "bad social identity");

    // A claim is no proof: Steam vouches for its user with a ticket signed with the key this
    // service shares with it. Without one the claimant is told nothing, the same whether or
    // not an account holds the identity; no other network can prove one here.
    const bool proven = network == "steam" && !steamTicketKey.empty() &&
                        qz::tools::ticket::verify(steamTicketKey, ticket, id, call.now / 1000);
    if (!proven) throw ApiError(403, "identity not proven");

    // The proven holder of the identity may open the account that holds it (by "/loginkiv",
    // after the conflict answer) or take the identity over (force).
    std::string holder;
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        holder.clear();
        auto row =
            sql.queryOne("SELECT account_id FROM social_links WHERE network = ? AND social_id = ?", {network, id});
        if (row != nullptr && row->getText(0) != call.account() && !force) {
            holder = row->getText(0);
            sql.execute("UPDATE sessions SET conflict_account = ? WHERE id = ?", {holder, call.session.key});
            return;
        }
        sql.execute("INSERT INTO social_links (network, social_id, account_id) VALUES (?, ?, ?)"
                    " ON CONFLICT (network, social_id) DO UPDATE SET account_id = excluded.account_id",
                    {network, id, call.account()});
        sql.execute("UPDATE accounts SET registered = 1 WHERE id = ?", {call.account()});
        // The social name becomes the nickname of an account that has none (when it is free).
        if (!name.empty() && !sql.queryOne("SELECT id FROM accounts WHERE nickname_key = ?", {toLower(name)})) {
            sql.execute("UPDATE accounts SET nickname = ?, nickname_key = ? WHERE id = ? AND nickname = ''",
                        {name, toLower(name), call.account()});
        }
    });
    JsonPtr answer = okAnswer();
    if (!holder.empty()) {
        answer->addNodeToObject("result", JSONNode::newBool(false));
        answer->addNodeToObject("kivid", JSONNode::newString(playerIdForm(holder)));
        return answer;
    }
    answer->addNodeToObject("kivid", JSONNode::newString(call.account()));
    return answer;
}

} // namespace service
