#pragma once
// What the service is started with: where it keeps its data, which database it uses, where
// it listens, its limits and the protocol constants it shares with the game.

#include <cstdint>
#include <string>
#include <vector>

namespace service {

struct ServiceOptions {
    std::string dataFolder;
    // Empty: the SQLite file "service.sqlite" in the data folder.
    std::string database;
    std::string listenAddress = "127.0.0.1";
    // 0: any free port (the start line names it).
    int port = 47443;
    // HTTPS unless plainHttp; with no files given, the self-signed pair of the data folder.
    bool plainHttp = false;
    std::string certificateFile;
    std::string keyFile;
    // More names (host names or addresses) for the self-signed certificate when it is made.
    std::vector<std::string> certificateNames;
    // Empty: "outbox" in the data folder.
    std::string outboxFolder;
    // The key Steam's tickets are signed with, shared with the Steam stand-in of the game
    // (its "steam_ticket_key.txt"); empty: "steam-ticket.key" in the data folder, made on the
    // first start. Processes sharing one database name the same file.
    std::string steamTicketKeyFile;
    // Requests handled at once: the request threads, each with a database connection of its own.
    int threads = 16;
    // Connections open at once (reading a request, waiting for the next, taking an answer).
    int connections = 2048;
    int connectionsPerAddress = 32;
    // A client's time for a request's headers, and then for its body (plus a second per 128 KiB).
    int readTimeoutSeconds = 10;
    int keepAliveSeconds = 5;

    size_t maxBodyBytes = 1 << 20;
    size_t maxUploadBytes = 16 << 20;
    // All of one account's stored files together.
    int64_t fileQuotaBytes = int64_t(256) << 20;
    uint32_t requestsPerSessionPerMinute = 600;
    uint32_t requestsPerAddressPerMinute = 300;
    uint32_t passwordIterations = 200000;
    // Versions below this one are told to update (HTTP 427); empty: every version is taken.
    std::string minimumVersion;

    // Shared with the game's API configuration; neither grants anything by itself: the salt
    // only shows that a handshake signs the session it was given, and the pass phrase is
    // taken only together with a conflict the same session met.
    std::string handshakeSalt;
    std::string kividPassphrase;

    // The game's own quest worlds, shared as daily quests at a start that has not shared them
    // yet (server/QuestWorlds.h); empty: none. The command line's default is the game's folder.
    std::string questWorldsFolder;

    // One-off administration instead of serving: "grant-editor", "revoke-editor" with an
    // account id, "maintenance" with "on"/"off", "add-daily-quest", "remove-daily-quest" with a
    // shared world's id, or "list-daily-quests".
    std::string adminCommand;
    std::string adminArgument;

    std::string databaseLocation() const;
    std::string outbox() const;
};

// The built-in protocol constants (the same as in GameResources/Config/config_api.json).
const char* defaultHandshakeSalt();
const char* defaultKividPassphrase();

// Reads the command line; false with a message in error for anything it does not know.
bool parseServiceOptions(const std::vector<std::string>& arguments, ServiceOptions& options, std::string& error);

std::string serviceUsage();

} // namespace service
