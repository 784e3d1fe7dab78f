#pragma once
// The player's account on the service. Every installation starts with a temporary account
// (the login handshake makes it); these requests make it a full account or switch to another:
// Check (is an e-mail address known; read "result" with isResultTrue), Create (nickname and
// e-mail address; the service mails the password), Login (e-mail address and password),
// KivIdLogin (an account id, to settle a conflict over a social identity), Update (nickname
// and e-mail address) and Recover (mail a new password).
//
// Success of Create, Login and KivIdLogin rewrites the stored identity ("api_kivid",
// "api_player_nick", "api_player_email", "api_account_created"), Update the nickname and
// address; a failed request stores nothing.
//
// errorCode, meaningful when state is failed: Create 1 nickname taken ("nickname already
// exists"), 2 HTTP 400 "you are already logged", 3 HTTP 400 "kivid not found in session", 4
// anything else. Login 1 "Password does not match!", 2 "auth failed", 4 anything else.
// KivIdLogin 2 "auth failed", 4 anything else.

#include <cstdint>
#include <string>

#include "online/api/ApiRequest.h"

namespace qz::api::requests::account {

class Check : public ApiRequest {
public:
    explicit Check(std::string email);

    std::string email;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

class Create : public ApiRequest {
public:
    Create(std::string nickname, std::string email);

    int32_t errorCode = 0;
    std::string nickname;
    std::string email;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

class Login : public ApiRequest {
public:
    Login(std::string email, std::string password);

    std::string email;
    std::string password;
    int32_t errorCode = 4;
    // The login made the address's account (with the password mailed for it).
    bool created = false;
    // The account's nickname as the answer gives it (empty for an account made without one).
    std::string nickname;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

// The nickname is not sent: it is stored as the player's on success.
class KivIdLogin : public ApiRequest {
public:
    KivIdLogin(std::string kivId, std::string nickname);

    std::string kivId;
    std::string nickname;
    int32_t errorCode = 0;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

class Update : public ApiRequest {
public:
    Update(std::string nickname, std::string email);

    std::string nickname;
    std::string email;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

class Recover : public ApiRequest {
public:
    explicit Recover(std::string email);

    std::string email;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

} // namespace qz::api::requests::account
