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
    // Every address is answered as one that has an account (the game then asks for its
    // password, or mails one): nobody learns which addresses have one.
    emailOf(call.body.get());
    return okAnswer();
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
            status = 200;
            auto self =
                sql.queryOne("SELECT email_key, password_hash, nickname FROM accounts WHERE id = ?", {call.account()});
            if (self == nullptr) {
                status = 400;
                refusal = "kivid not found in session";
                return;
            }
            // An account made by its first login with a mailed password takes its nickname here.
            if (!self->isNull(0) && self->getText(0) == toLower(email) && self->getText(2).empty()) {
                if (sql.queryOne("SELECT id FROM accounts WHERE nickname_key = ? AND id <> ?",
                                 {toLower(nickname), call.account()})) {
                    refusal = "nickname already exists";
                    return;
                }
                sql.execute("UPDATE accounts SET nickname = ?, nickname_key = ? WHERE id = ?",
                            {nickname, toLower(nickname), call.account()});
                return;
            }
            if (!self->isNull(0) || !self->getText(1).empty()) {
                status = 400;
                refusal = "you are already logged";
                return;
            }
            if (sql.queryOne("SELECT id FROM accounts WHERE nickname_key = ? AND id <> ?",
                             {toLower(nickname), call.account()})) {
                refusal = "nickname already exists";
                return;
            }
            if (sql.queryOne("SELECT id FROM accounts WHERE email_key = ?", {toLower(email)})) {
                // The address has an account: the asker is answered as if one was made (the
                // nickname is theirs, and asking again says so), and the address's owner is told.
                sql.execute("UPDATE accounts SET nickname = ?, nickname_key = ?, password_hash = ?, registered = 1"
                            " WHERE id = ?",
                            {nickname, toLower(nickname), "!" + crypto::randomHex(16), call.account()});
                mail = queueMail(sql, email, "Your Pixel World account",
                                 "Hello,\n\nsomeone (we hope you) asked to make a Pixel World account with this "
                                 "address. It has one already: log in with its password, or ask the game for a new "
                                 "one (\"Forgot it?\").\n",
                                 call.now);
                return;
            }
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
    if (!mail.empty()) deliverQueuedMail(mail);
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
    // An address without an account may have been mailed a first password ("/sendpassword").
    std::unique_ptr<Found> asked;
    database->transaction(Database::Access::Read, [&](SqlSession& sql) {
        found.reset();
        asked.reset();
        auto row = sql.queryOne("SELECT id, nickname, email, password_hash, recovery_hash, recovery_expires"
                                " FROM accounts WHERE email_key = ?",
                                {key});
        if (row != nullptr) {
            found = std::make_unique<Found>(Found{row->getText(0), row->getText(1), row->getText(2), row->getText(3),
                                                  row->getText(4), row->getInt(5)});
            return;
        }
        auto signup = sql.queryOne("SELECT email, password_hash, expires FROM signups WHERE email_key = ?", {key});
        if (signup != nullptr)
            asked =
                std::make_unique<Found>(Found{"", "", signup->getText(0), "", signup->getText(1), signup->getInt(2)});
    });
    // Every login gets the same answer after the same work, whatever failed: two hash checks
    // (the password, then the mailed one or a decoy), so neither the text nor the time tells
    // whether the address has an account.
    std::call_once(decoyOnce, [this] {
        decoyHash = crypto::hashPassword(crypto::randomPassword(12), options.passwordIterations);
    });
    const bool known = found != nullptr && !found->passwordHash.empty();
    const bool byPassword = crypto::verifyPassword(password, known ? found->passwordHash : decoyHash) && known;
    bool byRecovery = false;
    bool bySignup = false;
    if (!byPassword) {
        const bool recoverable = known && found->recoveryExpires > call.now;
        const bool signable = asked != nullptr && asked->recoveryExpires > call.now;
        const std::string& second = recoverable ? found->recoveryHash : (signable ? asked->recoveryHash : decoyHash);
        const bool matches = crypto::verifyPassword(password, second);
        byRecovery = matches && recoverable;
        bySignup = matches && signable;
    }
    if (!byPassword && !byRecovery && !bySignup) return refusedAnswer(kWrongLogin);

    bool made = false;
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        made = false;
        if (bySignup) {
            // The address's account is made now, for whoever logs in with the mailed password
            // (they read the address's mail; whoever asked for the mail may not): this
            // installation's account when it has no address and no password yet, else a new one.
            // The mailed password is its password.
            if (sql.execute("DELETE FROM signups WHERE email_key = ? AND password_hash = ?",
                            {key, asked->recoveryHash}) == 0 ||
                sql.queryOne("SELECT id FROM accounts WHERE email_key = ?", {key})) {
                throw ApiError(200, kWrongLogin);
            }
            std::string account = call.account();
            auto owner = sql.queryOne("SELECT nickname FROM accounts WHERE id = ? AND email_key IS NULL"
                                      " AND password_hash = ''",
                                      {account});
            if (owner == nullptr) {
                account = crypto::randomHex(12);
                sql.execute("INSERT INTO accounts (id, created) VALUES (?, ?)", {account, call.now});
            }
            sql.execute("UPDATE accounts SET email = ?, email_key = ?, password_hash = ?, registered = 1 WHERE id = ?",
                        {asked->email, key, asked->recoveryHash, account});
            found = std::make_unique<Found>(
                Found{account, owner != nullptr ? owner->getText(0) : std::string(), asked->email, "", "", 0});
            made = true;
        } else if (byRecovery) {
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
    // The account was made by this login: the game asks for its nickname.
    if (made) answer->addNodeToObject("created", JSONNode::newBool(true));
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
    std::string mail;
    try {
        database->transaction(Database::Access::Write, [&](SqlSession& sql) {
            refusal.clear();
            mail.clear();
            if (sql.queryOne("SELECT id FROM accounts WHERE nickname_key = ? AND id <> ?",
                             {toLower(nickname), call.account()})) {
                refusal = "nickname already exists";
                return;
            }
            if (sql.queryOne("SELECT id FROM accounts WHERE email_key = ? AND id <> ?",
                             {toLower(email), call.account()})) {
                // Another account's address: answered as done, so that nobody learns it has one;
                // the address stays its owner's, who is told.
                sql.execute("UPDATE accounts SET nickname = ?, nickname_key = ? WHERE id = ?",
                            {nickname, toLower(nickname), call.account()});
                mail = queueMail(sql, email, "Your Pixel World account",
                                 "Hello,\n\nsomeone asked to give this address to another Pixel World account. "
                                 "It stays your account's; nothing was changed.\n",
                                 call.now);
                return;
            }
            sql.execute("UPDATE accounts SET nickname = ?, nickname_key = ?, email = ?, email_key = ?, registered = 1"
                        " WHERE id = ?",
                        {nickname, toLower(nickname), email, toLower(email), call.account()});
        });
    } catch (const DatabaseError& error) {
        if (error.getKind() != DatabaseError::Kind::Constraint) throw;
        refusal = "nickname already exists";
    }
    if (!mail.empty()) deliverQueuedMail(mail);
    return refusal.empty() ? okAnswer() : refusedAnswer(refusal);
}

JsonPtr Service::sendPassword(Call& call)
{
    const std::string email = emailOf(call.body.get());
    const std::string key = toLower(email);
    const std::string token = crypto::randomPassword(12);
    const std::string hash = crypto::hashPassword(token, options.passwordIterations);
    std::string mail;
    database->transaction(Database::Access::Write, [&](SqlSession& sql) {
        mail.clear();
        auto row = sql.queryOne("SELECT id, email, recovery_sent FROM accounts WHERE email_key = ?", {key});
        if (row != nullptr) {
            if (call.now - row->getInt(2) < kRecoverySpacingMs) return;
            // The old password keeps working: whoever asks for a mail cannot lock the owner out.
            sql.execute("UPDATE accounts SET recovery_hash = ?, recovery_expires = ?, recovery_sent = ? WHERE id = ?",
                        {hash, call.now + kRecoveryLifetimeMs, call.now, row->getText(0)});
            mail = queueMail(sql, row->getText(1), "Your new Pixel World password",
                             "Hello,\n\nsomeone (we hope you) asked for a new password for your Pixel World "
                             "account. Log in within 24 hours with\n\n    " +
                                 token +
                                 "\n\nand it becomes your password. Your old password keeps working until then; "
                                 "if you did not ask for this, ignore this mail.\n",
                             call.now);
            return;
        }
        // No account has the address: the mail gives the password of the account that its
        // first login makes.
        auto asked = sql.queryOne("SELECT sent FROM signups WHERE email_key = ?", {key});
        if (asked != nullptr && call.now - asked->getInt(0) < kRecoverySpacingMs) return;
        sql.execute("INSERT INTO signups (email_key, email, password_hash, expires, sent) VALUES (?, ?, ?, ?, ?)"
                    " ON CONFLICT (email_key) DO UPDATE SET email = excluded.email,"
                    " password_hash = excluded.password_hash, expires = excluded.expires, sent = excluded.sent",
                    {key, email, hash, call.now + kRecoveryLifetimeMs, call.now});
        mail = queueMail(sql, email, "Your Pixel World password",
                         "Hello,\n\nsomeone (we hope you) asked for a Pixel World account with this address. Log "
                         "in within 24 hours with\n\n    " +
                             token +
                             "\n\nand the account is made, with this password. If you did not ask for this, "
                             "ignore this mail.\n",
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
