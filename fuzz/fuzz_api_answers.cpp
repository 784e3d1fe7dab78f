// Answers of the online service to the game's requests: the readers of stored records, accounts,
// the social graph, leaderboards, messages, player-file downloads, daily-quest worlds,
// notifications and gallery searches, and the records read from answers (profiles, leaderboard
// rows, messages). The first byte picks the reader, the second the HTTP status (and a
// download's announced length); the rest is the answer's body.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AnswerReader.h"
#include "FuzzSupport.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Strings.h"
#include "online/api/requests/AccountRequests.h"
#include "online/api/requests/DbRequests.h"
#include "online/api/requests/FileRequests.h"
#include "online/api/requests/LeaderboardRequests.h"
#include "online/api/requests/MessagingRequests.h"
#include "online/api/requests/SocialRequests.h"
#include "online/requests/GetDailyQuestWorlds.h"
#include "online/requests/GetNotifications.h"
#include "online/requests/GetWorld.h"
#include "online/requests/SearchWorlds.h"
#include "online/requests/TextMessage.h"

namespace {

using qz::api::ApiRequest;
using qz::tools::JSONNode;

// Each case builds its request type with that type's own constructor arguments and then passes it
// the shared answer through read().
template <class R>
using Reader = fuzzsupport::AnswerReader<R>;
using fuzzsupport::check;

// A reader that read its answer: an ok request has code 0.
template <class R>
void checkCode(const R& request)
{
    // A failed request has to be finished too. The code is tested in one direction only: ok
    // implies 0, but a failed request that carries 0 also passes.
    check(request.finished);
    if (request.state == ApiRequest::OK) check(request.errorCode == 0);
}

// Every file below the storage folder's quest folder is named by a safe id.
void checkQuestFiles()
{
    // With the error_code overload a missing folder gives an end iterator instead of an exception,
    // so the loop simply doesn't run.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fs::getStoragePath("Quests"), error)) {
        const std::string name = entry.path().filename().string();
        // The length test comes first because size() - 5 would wrap for shorter names, and it also
        // refuses a bare ".meta". For "ab.meta", 7 characters long, the comparison starts at index
        // 2 and leaves "ab" as the id.
        check(name.size() > 5 && name.compare(name.size() - 5, 5, ".meta") == 0);
        check(qz::tools::strings::isSafeId(name.substr(0, name.size() - 5)));
        // The scratch storage is set up once for all inputs, so a file left here would be checked
        // again in a later run.
        std::filesystem::remove(entry.path(), error);
    }
}

// The factory given to the follower and public profile readers. A record without a user id becomes
// null, and the cases below check how each reader deals with that.
std::shared_ptr<qz::api::requests::social::ProfileBase> makeProfile(const JSONNode* node)
{
    auto profile = std::make_shared<qz::api::requests::social::ProfileBase>(node);
    return profile->userId.empty() ? nullptr : profile;
}

} // namespace

// libFuzzer calls this once, before the first input. The storage has to be redirected by then,
// because several cases write and delete files in it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    fuzzsupport::useScratchStorage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace db = qz::api::requests::db;
    namespace account = qz::api::requests::account;
    namespace social = qz::api::requests::social;
    namespace leaderboard = qz::api::requests::leaderboard;
    namespace messaging = qz::api::requests::messaging;
    namespace files = qz::api::requests::files;
    // Both selector bytes must exist: for a shorter input size - 2 would wrap and data[1] would
    // lie past the end. Exactly two bytes give an empty body.
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    // 200 fills three of the eight slots, so bodies often arrive with a good status. A second byte
    // of 12 gives slot 4, which is 404.
    static const int kStatuses[] = {200, 200, 200, 400, 404, 403, 500, 0};
    qz::api::Response answer(kStatuses[data[1] % 8], text);

    // Values 0 to 13 have a case of their own; 14 and 15 both reach the default. A first byte of
    // 30 gives 14.
    switch (data[0] % 16) {
    case 0: {
        Reader<db::CreateDB> create("world", JSONNode::newObject());
        create.read(answer);
        checkCode(create);
        if (create.state == ApiRequest::OK) check(create.response != nullptr && create.response->isObject());
        break;
    }
    case 1: {
        Reader<db::Get> get("public_worlds", "w1");
        get.read(answer);
        checkCode(get);
        // Read again: an answer is parsed once and a second reading fails.
        get.read(answer);
        check(get.state == ApiRequest::FAILED);
        break;
    }
    case 2: {
        Reader<account::Create> create("Sandy", "s@x.org");
        create.read(answer);
        checkCode(create);
        break;
    }
    case 3: {
        Reader<account::Login> login("s@x.org", "secret");
        login.read(answer);
        check(login.finished);
        // checkCode isn't used here: a login that isn't ok must carry one of the codes 1, 2 or 4,
        // so 0 breaks the rule.
        check(login.state == ApiRequest::OK || login.errorCode == 1 || login.errorCode == 2 || login.errorCode == 4);
        Reader<account::KivIdLogin> byId("k", "Rock");
        byId.read(answer);
        checkCode(byId);
        break;
    }
    case 4: {
        Reader<account::Check> known("s@x.org");
        known.read(answer);
        Reader<account::Update> update("Sandy", "s@x.org");
        update.read(answer);
        check(update.finished && known.finished);
        break;
    }
    case 5: {
        Reader<social::Associate> associate("steam", "42", "Rock", "", false);
        associate.read(answer);
        checkCode(associate);
        // A conflict always names the account that holds the identity.
        if (associate.errorCode == 1) check(associate.state == ApiRequest::FAILED);
        break;
    }
    case 6: {
        Reader<social::GetFollowers> followers(makeProfile, "me", 0, 28);
        followers.read(answer);
        checkCode(followers);
        // The list must exist after a failed answer as well, since the loop reads it whatever the
        // state. Records that makeProfile turned into null may not appear in it.
        check(followers.profiles != nullptr);
        for (const auto& profile : *followers.profiles) check(profile != nullptr && !profile->userId.empty());
        break;
    }
    case 7: {
        Reader<social::GetPublicProfile> profile("u1", makeProfile);
        profile.read(answer);
        checkCode(profile);
        // The comparison works both ways: an ok answer must yield a profile with a user id, and a
        // failed one may not leave a profile behind.
        check((profile.state == ApiRequest::OK) == (profile.getProfile() != nullptr));
        Reader<social::Follow> follow("u1");
        follow.read(answer);
        checkCode(follow);
        break;
    }
    case 8: {
        Reader<leaderboard::GetEntries> board("cups", 0, 30);
        board.read(answer);
        checkCode(board);
        check(board.getEntries() != nullptr);
        for (const auto& entry : *board.getEntries()) check(entry != nullptr);
        if (board.state != ApiRequest::OK && board.errorCode == 3) check(board.getEntries()->empty());
        break;
    }
    case 9: {
        Reader<messaging::Retrieve> page(qz::api::TextMessage::fromJson, 0, 10);
        page.read(answer);
        checkCode(page);
        for (const auto& message : *page.getMessages()) {
            check(message != nullptr && (message->outgoing == 0 || message->outgoing == 1));
            // The cast holds because the reader was given TextMessage::fromJson as its factory.
            check(static_cast<const qz::api::TextMessage&>(*message).valid);
        }
        break;
    }
    case 10: {
        // The announced length: the body's own, one more, or the status byte's value.
        const std::string lengths[] = {std::to_string(text.size()), std::to_string(text.size() + 1),
                                       std::to_string(data[1]), "x"};
        // Bits 3 and 4 pick the length while the status uses bits 0 to 2, so the two vary
        // independently. A second byte of 24 gives status 200 with the length "x"; 16 gives status
        // 200 with "16".
        answer.headers["Content-Length"] = lengths[(data[1] >> 3) % 4];
        Reader<files::GetFileFromUser> download("u1", "a.bin", "Downloads/a.bin");
        download.read(answer);
        checkCode(download);
        if (download.state == ApiRequest::OK) {
            bool failed = false;
            const std::string written = fs::readFileFromStorage("Downloads/a.bin", failed);
            // The text read back may end in one extra newline. Testing the flag as well keeps an
            // unreadable file from passing as an empty body.
            check(!failed && (written == text || written == text + "\n"));
            fs::removeFromStorage("Downloads/a.bin");
        }
        break;
    }
    case 11: {
        Reader<qz::api::GetDailyQuestWorlds> quest(0);
        quest.read(answer);
        checkCode(quest);
        if (quest.state == ApiRequest::OK) {
            check(qz::tools::strings::isSafeId(quest.world.getId()));
            check(fs::existsInStorage("Quests/" + quest.world.getId() + ".meta"));
        }
        // Runs for refused answers too, so a badly named file they left is noticed. It deletes
        // what it finds, so it must follow the existence check above.
        checkQuestFiles();
        break;
    }
    case 12: {
        Reader<qz::api::GetNotifications> wall;
        wall.read(answer);
        checkCode(wall);
        if (wall.state != ApiRequest::OK) check(wall.messages == 0 && wall.newFollowers == 0);
        Reader<qz::api::SearchWorlds> search(std::set<int32_t>{}, 1, 0, "", 0, 20);
        search.read(answer);
        checkCode(search);
        break;
    }
    case 13: {
        Reader<qz::api::GetWorld> world("w1", "Downloads/w1.meta");
        world.read(answer);
        checkCode(world);
        // Removed whatever the outcome, so the next input starts without this file.
        fs::removeFromStorage("Downloads/w1.meta");
        break;
    }
    default: {
        // The records read from one element of an answer.
        std::unique_ptr<JSONNode> node(JSONNode::parse(text));
        // The node is null when the text doesn't parse, and it's passed on like that to the record
        // readers here. The network must lie within 0 to 4 even then.
        const social::ProfileBase profile(node.get());
        check(profile.network >= 0 && profile.network <= 4);
        if (std::shared_ptr<leaderboard::LeaderboardEntry> entry =
                leaderboard::LeaderboardEntry::fromJson(node.get())) {
            check(node->isObject());
        }
        const messaging::MessageBase message(node.get());
        // Only an object can mark a message unread; without one the flag must stay false.
        check(!message.unread || (node != nullptr && node->isObject()));
        if (auto read = qz::api::TextMessage::fromJson(node.get())) {
            check(static_cast<const qz::api::TextMessage&>(*read).valid);
        }
        break;
    }
    }
    return 0;
}
