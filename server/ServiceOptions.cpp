/*
 * Turns the environment and the command line into a filled ServiceOptions, or into one error
 * message. Defaults are written first, then the arguments are applied from left to right, so a
 * later option replaces an earlier one, and rules that join several options are checked once all
 * have been read. The database and outbox paths are worked out from the data folder only when
 * asked for, which is why the place of --data on the command line does not matter. The usage text
 * is written by hand and has to be kept in step with the parser and the defaults in the header.
 */
#include "server/ServiceOptions.h"

#include "server/QuestWorlds.h"

#include <charconv>
#include <cstdlib>

namespace service {

namespace {

// Takes the text only if all of it is a number from low to high, both included, and leaves value
// untouched otherwise. std::from_chars skips no spaces and accepts no plus sign. "80x" fails
// because parsing stops before the end, an empty text fails with an error code, and a number too
// large for T is reported as an error instead of wrapping.
template <class T>
bool parseNumber(const std::string& text, T& value, T low, T high)
{
    T parsed{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

// Tries XDG_DATA_HOME, then HOME, then a folder relative to the working directory. A variable that
// is set but empty counts as not set; otherwise the path would begin at the root.
// HOME=/home/player gives /home/player/.local/share/pixelworld-service.
std::string defaultDataFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
        return std::string(data) + "/pixelworld-service";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/pixelworld-service";
    }
    return "pixelworld-service-data";
}

} // namespace

// Must stay 16 characters long, because parseServiceOptions checks the length of the built-in salt
// like that of any other.
const char* defaultHandshakeSalt()
{
    return "k3Vq8ZtR2mWx9LpD";
}

const char* defaultKividPassphrase()
{
    return "p4x8w2ld7";
}

// A location that was given is returned as it is, so a relative SQLite path is not placed under
// the data folder. With --data /srv/pw and no --database the result is /srv/pw/service.sqlite.
std::string ServiceOptions::databaseLocation() const
{
    return database.empty() ? dataFolder + "/service.sqlite" : database;
}

std::string ServiceOptions::outbox() const
{
    return outboxFolder.empty() ? dataFolder + "/outbox" : outboxFolder;
}

// The defaults named here are plain text, not taken from ServiceOptions. A changed default has to
// be changed here too, for example fileQuotaBytes, where 256 << 20 appears as 268435456.
std::string serviceUsage()
{
    return "usage: pixelworld-service [options]\n"
           "  --data DIR              data folder (database, certificate, outbox); default\n"
           "                          $XDG_DATA_HOME/pixelworld-service\n"
           "  --database LOCATION     postgresql://... connection string, or a SQLite file\n"
           "                          (default: service.sqlite in the data folder)\n"
           "  --listen ADDRESS        address to listen on (default 127.0.0.1)\n"
           "  --port N                port (default 47443; 0 picks a free one)\n"
           "  --http                  plain HTTP instead of HTTPS\n"
           "  --cert FILE --key FILE  HTTPS certificate and key (default: a self-signed pair\n"
           "                          made in the data folder on the first start)\n"
           "  --hostname NAME         a host name or address the self-signed certificate also\n"
           "                          names (besides localhost and 127.0.0.1), when it is made\n"
           "  --outbox DIR            where mail is written (default: outbox in the data folder)\n"
           "  --steam-ticket-key FILE the key Steam's tickets are signed with, shared with the\n"
           "                          game's Steam (default: steam-ticket.key in the data folder,\n"
           "                          made on the first start); a Steam id is tied to an account\n"
           "                          only with a ticket for it\n"
           "  --threads N             requests handled at once, each by a thread with a database\n"
           "                          connection of its own (default 16)\n"
           "  --connections N         connections open at once (default 2048); a new one beyond\n"
           "                          them takes the place of the one kept waiting longest\n"
           "  --connections-per-address N  open connections one address may hold (default 32);\n"
           "                          more are closed at once\n"
           "  --read-timeout SECONDS  time for a request's headers, then for its body plus a\n"
           "                          second per 128 KiB (default 10); a slower client is dropped\n"
           "  --keep-alive SECONDS    how long an idle connection is kept open (default 5)\n"
           "  Each request has at most 64 header lines and 16 KiB of headers, and a body only\n"
           "  with a Content-Length within the limits below (refused at once otherwise).\n"
           "  --max-body BYTES        largest JSON request (default 1048576)\n"
           "  --max-upload BYTES      largest player file (default 16777216)\n"
           "  --file-quota BYTES      all of one account's stored files together (default\n"
           "                          268435456); an upload past it is refused with HTTP 413\n"
           "                          \"storage quota exceeded\"; at most 5000 files an account\n"
           "  --rate-limit N          requests per session per minute (default 600)\n"
           "  --address-rate-limit N  requests without a session per address per minute (default 300)\n"
           "                          Both rate limits are counted by each service process on its\n"
           "                          own: N processes behind one address allow N times the rate.\n"
           "  --password-iterations N PBKDF2 rounds for new password hashes (default 200000)\n"
           "  --min-version X.Y.Z     older games are told to update\n"
           "  --handshake-salt TEXT   16 characters shared with the game (or $PIXELWORLD_HANDSHAKE_SALT)\n"
           "  --kivid-passphrase TEXT shared with the game (or $PIXELWORLD_KIVID_PASSPHRASE); it\n"
           "                          opens no account by itself\n"
           "  --quest-worlds DIR      the game's own quest worlds (default: GameResources/QuestWorlds\n"
           "                          of the working directory, else of the source tree); each\n"
           "                          one the database has not had is shared at the start, as the\n"
           "                          editors' account \"Pixel World\", in the gallery and as a\n"
           "                          daily quest; one an editor removes is not shared again\n"
           "  --no-quest-worlds       share none of them\n"
           "Administration (runs once on the database and exits):\n"
           "  --grant-editor ACCOUNT  --revoke-editor ACCOUNT  --maintenance on|off\n"
           "  --add-daily-quest WORLD     makes the shared world a daily quest (tag quest100)\n"
           "  --remove-daily-quest WORLD  makes it an ordinary shared world again\n"
           "  --list-daily-quests     prints each daily quest: id, difficulty, title\n"
           "  Editors mark daily quests from the game too (\"/world/editorialupdate\" with the\n"
           "  special tag quest100).\n"
           "Texts holding a NUL or text that is not UTF-8 are refused (HTTP 400). Every limit and\n"
           "refusal: docs/online-service.md.\n";
}

// Expects the arguments without the program's name, since the first entry is already read as an
// option, and expects error to be empty, since text already in it is kept as the message. After
// false, options may be partly filled and should not be used.
bool parseServiceOptions(const std::vector<std::string>& arguments, ServiceOptions& options, std::string& error)
{
    options.dataFolder = defaultDataFolder();
    // The environment replaces the built-in salt, and --handshake-salt in the loop below replaces
    // both. An empty variable counts as not set. The pass phrase follows the same order.
    if (const char* salt = std::getenv("PIXELWORLD_HANDSHAKE_SALT"); salt != nullptr && *salt != '\0') {
        options.handshakeSalt = salt;
    } else {
        options.handshakeSalt = defaultHandshakeSalt();
    }
    if (const char* phrase = std::getenv("PIXELWORLD_KIVID_PASSPHRASE"); phrase != nullptr && *phrase != '\0') {
        options.kividPassphrase = phrase;
    } else {
        options.kividPassphrase = defaultKividPassphrase();
    }

    // Remembers that one of the two quest world options was seen. An empty folder alone cannot
    // tell "share none" from "nothing said", and the default at the end would undo
    // --no-quest-worlds.
    bool questWorldsGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Takes the next argument as the option's value and moves i past it, so the loop goes on
        // with the option after it. For "--port 8080 --http", i goes from 0 to 1 here and the loop
        // then continues at 2. The value is taken whatever it looks like, even if it begins with
        // dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = name + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        bool ok = true;
        if (name == "--data") {
            ok = value(options.dataFolder);
        } else if (name == "--database") {
            ok = value(options.database);
        } else if (name == "--listen") {
            ok = value(options.listenAddress);
        } else if (name == "--port") {
            // The number is parsed only if there was a value. When there was none, value has
            // already written "--port needs a value", and that message is kept below. The numeric
            // options that follow work the same way.
            ok = value(text) && parseNumber(text, options.port, 0, 65535);
        } else if (name == "--http") {
            options.plainHttp = true;
        } else if (name == "--cert") {
            ok = value(options.certificateFile);
        } else if (name == "--key") {
            ok = value(options.keyFile);
        } else if (name == "--hostname") {
            // Can be given several times, each time adding one name. Letters, digits, dots,
            // hyphens and colons are accepted, the colon so that an IPv6 address such as ::1 fits.
            // The loop has nothing to check in an empty text, hence the separate test after it.
            ok = value(text);
            for (char c : text) {
                const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                     c == '.' || c == '-' || c == ':';
                ok = ok && allowed;
            }
            ok = ok && !text.empty();
            options.certificateNames.push_back(text);
        } else if (name == "--outbox") {
            ok = value(options.outboxFolder);
        } else if (name == "--steam-ticket-key") {
            ok = value(options.steamTicketKeyFile);
        } else if (name == "--threads") {
            ok = value(text) && parseNumber(text, options.threads, 1, 256);
        } else if (name == "--connections") {
            ok = value(text) && parseNumber(text, options.connections, 1, 65536);
        } else if (name == "--connections-per-address") {
            ok = value(text) && parseNumber(text, options.connectionsPerAddress, 1, 4096);
        } else if (name == "--read-timeout") {
            ok = value(text) && parseNumber(text, options.readTimeoutSeconds, 1, 3600);
        } else if (name == "--keep-alive") {
            ok = value(text) && parseNumber(text, options.keepAliveSeconds, 1, 3600);
        } else if (name == "--max-body") {
            // The type is written out because the bounds have different types, int and size_t, and
            // T could not be deduced from them. The range runs from 1 KiB to 1 GiB.
            ok = value(text) && parseNumber<size_t>(text, options.maxBodyBytes, 1024, size_t(1) << 30);
        } else if (name == "--max-upload") {
            ok = value(text) && parseNumber<size_t>(text, options.maxUploadBytes, 1024, size_t(1) << 30);
        } else if (name == "--file-quota") {
            // The shift is done in int64_t, as 1 << 40 does not fit an int. The upper bound is 1
            // TiB.
            ok = value(text) && parseNumber<int64_t>(text, options.fileQuotaBytes, 1024, int64_t(1) << 40);
        } else if (name == "--rate-limit") {
            ok = value(text) && parseNumber<uint32_t>(text, options.requestsPerSessionPerMinute, 1, 1000000);
        } else if (name == "--address-rate-limit") {
            ok = value(text) && parseNumber<uint32_t>(text, options.requestsPerAddressPerMinute, 1, 1000000);
        } else if (name == "--password-iterations") {
            ok = value(text) && parseNumber<uint32_t>(text, options.passwordIterations, 1000, 10000000);
        } else if (name == "--min-version") {
            ok = value(options.minimumVersion);
        } else if (name == "--handshake-salt") {
            ok = value(options.handshakeSalt);
        } else if (name == "--kivid-passphrase") {
            ok = value(options.kividPassphrase);
        } else if (name == "--quest-worlds") {
            // An empty folder is refused here because it means "share none", which has its own
            // option. If both options are given, the later one decides.
            ok = value(options.questWorldsFolder) && !options.questWorldsFolder.empty();
            questWorldsGiven = true;
        } else if (name == "--no-quest-worlds") {
            options.questWorldsFolder.clear();
            questWorldsGiven = true;
        } else if (name == "--grant-editor" || name == "--revoke-editor" || name == "--maintenance" ||
                   name == "--add-daily-quest" || name == "--remove-daily-quest") {
            // Dropping the two dashes gives the command names listed in the header, so
            // "--maintenance" becomes "maintenance". There is room for one command; a later one
            // replaces it.
            options.adminCommand = name.substr(2);
            ok = value(options.adminArgument);
        } else if (name == "--list-daily-quests") {
            options.adminCommand = name.substr(2);
        } else {
            error = "unknown option " + name;
            return false;
        }
        // Options clear ok instead of returning, so failures end here. A more exact message from
        // value is kept, and the general one is used only when there is none, as for "--port
        // 70000".
        if (!ok) {
            if (error.empty()) error = "bad value for " + name;
            return false;
        }
    }
    // True when exactly one of the two is empty. It can be tested only after the loop, because the
    // options may come in either order.
    if (options.certificateFile.empty() != options.keyFile.empty()) {
        error = "--cert and --key go together";
        return false;
    }
    // Applies to the salt that won, whether it came from the command line, the environment or the
    // built-in value.
    if (options.handshakeSalt.size() != 16) {
        error = "the handshake salt must be 16 characters";
        return false;
    }
    // The only administration argument whose content is checked here; account and world ids pass
    // through as given.
    if (options.adminCommand == "maintenance" && options.adminArgument != "on" && options.adminArgument != "off") {
        error = "--maintenance takes on or off";
        return false;
    }
    // Looked up last, and only when neither quest world option was given.
    if (!questWorldsGiven) options.questWorldsFolder = defaultQuestWorldsFolder();
    return true;
}

} // namespace service
