// The service under slow, hostile and concurrent clients: slow connections (six hundred from
// twenty addresses among them) do not keep a normal client waiting and are dropped when their
// time is up; connections from one address are bounded, and so are all open connections (the
// one kept waiting longest goes); a request whose Content-Length or headers are out of bounds is refused at
// once; of two writers of one versioned record (a profile, a world record, a player file)
// through two service processes on one database, the older write never replaces the newer,
// and of two installations that read one copy and both write the next revision, exactly one
// is stored and the other refused; an account whose creation was cut short by a kill still
// gets its password mail.

#include "support/ServiceFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using testsupport::jsonText;
using testsupport::ServiceBackend;
using testsupport::ServiceClient;
using testsupport::ServiceFixture;
using testsupport::ServiceProcess;
using testsupport::ServiceReply;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A raw TCP connection to the service, for clients the HTTP library would not be.
class RawConnection {
public:
    // From the loopback address given (127.0.0.1 when none).
    explicit RawConnection(int port, const std::string& from = std::string())
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (!from.empty()) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
            ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawConnection() { ::close(fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Sends what it can; a connection the service has closed takes nothing more.
    void send(const std::string& bytes) const
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t wrote = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0) return;
            sent += static_cast<size_t>(wrote);
        }
    }
    // What arrives until the service closes the connection or the time is up; closed tells
    // which of the two happened.
    std::string readUntilClosed(int limitMs, bool& closed) const
    {
        std::string answer;
        closed = false;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
        while (Clock::now() < deadline) {
            pollfd ready{fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (::poll(&ready, 1, static_cast<int>(std::max<int64_t>(left, 1))) <= 0) continue;
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                closed = true;
                break;
            }
            answer.append(buffer, static_cast<size_t>(got));
        }
        return answer;
    }

    // One answer whose body is a JSON object, read while the connection stays open.
    std::string readAnswer(int limitMs) const
    {
        std::string answer;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
        auto whole = [&] {
            const size_t end = answer.find_last_not_of("\r\n");
            return answer.find("\r\n\r\n") != std::string::npos && end != std::string::npos && answer[end] == '}';
        };
        while (Clock::now() < deadline && !whole()) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            answer.append(buffer, static_cast<size_t>(got));
        }
        return answer;
    }

    int fd = -1;
    bool connected = false;
};

int statusOf(const std::string& answer)
{
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

// The listener does not depend on the database: SQLite is enough.
class ServiceListenerTest : public ServiceFixture {};

TEST_P(ServiceListenerTest, SixteenSlowClientsLeaveANormalClientAnsweredAndAreDroppedInTime)
{
    startService({"--read-timeout", "3"});
    // Half stop inside their headers, half inside their bodies; each would send a byte now and
    // then for ever.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 16; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service->getPort()));
        ASSERT_TRUE(slow.back()->connected);
        slow.back()->send(i % 2 == 0 ? "POST /api/servertime HTTP/1.1\r\nHost: a\r\nX-Slow: "
                                     : "POST /api/servertime HTTP/1.1\r\nHost: a\r\nContent-Length: 64\r\n\r\nx");
    }
    const Clock::time_point slowStart = Clock::now();

    ServiceClient normal(*service);
    const Clock::time_point asked = Clock::now();
    const ServiceReply time = normal.post("/servertime", "");
    EXPECT_TRUE(time.ok()) << time.status << " " << time.body;
    EXPECT_LT(millisecondsSince(asked), 1000.0) << "the normal client waited behind the slow ones";
    EXPECT_TRUE(normal.signUp()) << "a whole handshake goes through beside them";

    // A byte more does not buy a slow client more time: each is dropped once its time is up.
    for (auto& connection : slow) connection->send("y");
    for (auto& connection : slow) {
        bool closed = false;
        const std::string answer = connection->readUntilClosed(15000, closed);
        EXPECT_TRUE(closed) << "a slow client was kept";
        EXPECT_TRUE(answer.empty() || statusOf(answer) == 408) << answer;
    }
    EXPECT_GE(millisecondsSince(slowStart), 2000.0) << "dropped before its time";
}

// Slow connections from many addresses, each as many as an address may hold: half stopped
// inside their headers, half inside their bodies.
std::vector<std::unique_ptr<RawConnection>> slowConnections(int port, int addresses, int each)
{
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int a = 0; a < addresses; ++a) {
        for (int i = 0; i < each; ++i) {
            slow.push_back(std::make_unique<RawConnection>(port, "127.0.0." + std::to_string(2 + a)));
            if (!slow.back()->connected) return slow;
            slow.back()->send(i % 2 == 0 ? "POST /api/servertime HTTP/1.1\r\nHost: a\r\nX-Slow: "
                                         : "POST /api/servertime HTTP/1.1\r\nHost: a\r\nContent-Length: 64\r\n\r\nx");
        }
    }
    return slow;
}

TEST_P(ServiceListenerTest, SixHundredSlowClientsFromTwentyAddressesLeaveANormalClientAnsweredAtOnce)
{
    startService({"--read-timeout", "60"});
    std::vector<std::unique_ptr<RawConnection>> slow = slowConnections(service->getPort(), 20, 30);
    ASSERT_EQ(slow.size(), 600u);
    for (const auto& connection : slow) ASSERT_TRUE(connection->connected);
    // A byte more from each, so that all are surely in before the normal client comes.
    for (auto& connection : slow) connection->send("y");

    ServiceClient normal(*service);
    double longest = 0;
    for (int i = 0; i < 5; ++i) {
        const Clock::time_point asked = Clock::now();
        const ServiceReply time = normal.post("/servertime", "");
        longest = std::max(longest, millisecondsSince(asked));
        EXPECT_TRUE(time.ok()) << time.status << " " << time.body;
        EXPECT_LT(millisecondsSince(asked), 1000.0) << "request " << i << " waited behind the slow ones";
        if (!time.ok()) break;
    }
    RecordProperty("longest_normal_ms", static_cast<int>(longest));
    const Clock::time_point started = Clock::now();
    EXPECT_TRUE(normal.signUp()) << "a whole handshake goes through beside them";
    EXPECT_LT(millisecondsSince(started), 5000.0);
    // None of the slow ones was answered: each is still waiting for its own request.
    int answered = 0;
    for (auto& connection : slow) {
        bool closed = false;
        if (!connection->readUntilClosed(1, closed).empty() || closed) ++answered;
    }
    EXPECT_EQ(answered, 0);
}

TEST_P(ServiceListenerTest, AFullServiceDropsTheConnectionKeptWaitingLongestForANewOne)
{
    startService({"--read-timeout", "60", "--connections", "100"});
    std::vector<std::unique_ptr<RawConnection>> slow = slowConnections(service->getPort(), 5, 30);
    ASSERT_EQ(slow.size(), 150u);
    ServiceClient normal(*service);
    const Clock::time_point asked = Clock::now();
    const ServiceReply time = normal.post("/servertime", "");
    EXPECT_TRUE(time.ok()) << time.status << " " << time.body;
    EXPECT_LT(millisecondsSince(asked), 1000.0);
    // The first ones went to make room, the last ones are still open.
    int closedFirst = 0;
    int closedLast = 0;
    for (size_t i = 0; i < slow.size(); ++i) {
        bool closed = false;
        slow[i]->readUntilClosed(i < 40 ? 2000 : 1, closed);
        if (closed) ++(i < 75 ? closedFirst : closedLast);
    }
    EXPECT_GE(closedFirst, 40) << "the connections kept waiting longest are dropped first";
    EXPECT_EQ(closedLast, 0);
}

TEST_P(ServiceListenerTest, ConnectionsFromOneAddressAreBounded)
{
    startService({"--connections-per-address", "4"});
    // Four connections, each answered once and kept open (so each is surely counted before the
    // fifth comes).
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawConnection>(service->getPort()));
        held.back()->send("POST /api/servertime HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(statusOf(held.back()->readAnswer(10000)), 200);
    }
    // The fifth is closed at once, before it sends anything.
    RawConnection fifth(service->getPort());
    bool closed = false;
    EXPECT_EQ(fifth.readUntilClosed(5000, closed), "");
    EXPECT_TRUE(closed);

    held.clear();
    // Once the others are gone the address is served again (the service sees them go at its
    // next look, within a moment).
    ServiceReply time;
    for (int attempt = 0; attempt < 50 && !time.ok(); ++attempt) {
        ServiceClient client(*service);
        time = client.post("/servertime", "");
        if (!time.ok()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(time.ok());
}

TEST_P(ServiceListenerTest, RequestsWithHostileLengthsOrHeadersAreRefusedAtOnce)
{
    const std::string start = "POST /api/servertime HTTP/1.1\r\nHost: a\r\n";
    std::string manyLines;
    for (int i = 0; i < 200; ++i) manyLines += "X-Line-" + std::to_string(i) + ": v\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"a length of 10^12", start + "Content-Length: 1000000000000\r\n\r\n{}", 413},
        {"a length past 2^64", start + "Content-Length: 99999999999999999999999\r\n\r\n{}", 413},
        {"a negative length", start + "Content-Length: -1\r\n\r\n", 400},
        {"an unparsable length", start + "Content-Length: 12abc\r\n\r\n", 400},
        {"two different lengths", start + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
        {"no length", start + "\r\n", 411},
        {"a chunked body", start + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 411},
        {"200 header lines", start + manyLines + "\r\n", 431},
        {"one header of 64 KiB", start + "X-Big: " + std::string(64 << 10, 'b') + "\r\n\r\n", 431},
        {"a JSON body over the limit", start + "Content-Length: 2000000\r\n\r\n", 413},
    };
    for (const Case& c : cases) {
        RawConnection connection(service->getPort());
        const Clock::time_point sent = Clock::now();
        connection.send(c.request);
        bool closed = false;
        const std::string answer = connection.readUntilClosed(5000, closed);
        EXPECT_EQ(statusOf(answer), c.status) << c.name << ": " << answer;
        EXPECT_NE(answer.find("\"result\":false"), std::string::npos) << c.name << ": " << answer;
        EXPECT_TRUE(closed) << c.name;
        EXPECT_LT(millisecondsSince(sent), 2000.0) << c.name << " was not refused at once";
    }

    // A flood of 2 MiB of header lines ends its connection at once, whatever the sender does.
    std::string flood;
    while (flood.size() < (2u << 20)) flood += "X-Flood: 0123456789\r\n";
    RawConnection flooding(service->getPort());
    const Clock::time_point sent = Clock::now();
    flooding.send(start + flood);
    bool closed = false;
    flooding.readUntilClosed(5000, closed);
    EXPECT_TRUE(closed);
    EXPECT_LT(millisecondsSince(sent), 3000.0);

    ServiceClient normal(*service);
    EXPECT_TRUE(normal.post("/servertime", "").ok()) << "the service answers as before";
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceListenerTest, ::testing::Values(ServiceBackend::Sqlite),
                         testsupport::serviceBackendTestName);

// Two sides that act at the same moment, round after round: run() has each side call the
// action with its number at once and returns when both are done.
class TwoAtOnce {
public:
    TwoAtOnce()
    {
        for (int side = 0; side < 2; ++side) {
            threads.emplace_back([this, side] {
                for (;;) {
                    meet.arrive_and_wait();
                    if (stop) return;
                    action(side);
                    meet.arrive_and_wait();
                }
            });
        }
    }
    ~TwoAtOnce()
    {
        stop = true;
        meet.arrive_and_wait();
        for (std::thread& thread : threads) thread.join();
    }
    void run(std::function<void(int side)> act)
    {
        action = std::move(act);
        meet.arrive_and_wait();
        meet.arrive_and_wait();
    }

private:
    std::barrier<> meet{3};
    std::function<void(int)> action;
    bool stop = false;
    std::vector<std::thread> threads;
};

// Two service processes on one database.
class ServiceTwoProcessesFixture : public ServiceFixture {
protected:
    void SetUp() override
    {
        startService();
        if (IsSkipped() || HasFatalFailure()) return;
        ServiceProcess::Options options;
        options.backend = GetParam();
        options.sharedDatabase = service->getDatabase();
        second = std::make_unique<ServiceProcess>(options);
        ASSERT_TRUE(second->start()) << second->getError();
    }

    std::unique_ptr<ServiceProcess> second;
};

// One player writing through both processes at once.
class ServiceConcurrentWritesTest : public ServiceTwoProcessesFixture {
protected:
    void SetUp() override
    {
        ServiceTwoProcessesFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        player = newPlayer();
        for (ServiceProcess* process : {service.get(), second.get()}) {
            writers.push_back(std::make_unique<ServiceClient>(*process));
            writers.back()->cookie = player->cookie;
        }
    }

    // Trials of two writes of one record sent at once, the older through one process and the
    // newer through the other (the sides swapped each trial); write(writer, revision) sends
    // one, read() answers the revision stored and whether its content is that revision's.
    // Every trial must end with the newer write stored; a refused write must be a 409 naming
    // the stored revision. Returns how many older writes were refused.
    int race(int trials, const std::function<ServiceReply(ServiceClient&, int64_t)>& write,
             const std::function<std::pair<int64_t, bool>()>& read)
    {
        int refused = 0;
        TwoAtOnce both;
        int64_t revisions[2] = {0, 0};
        ServiceReply replies[2];
        for (int trial = 0; trial < trials; ++trial) {
            const int64_t older = 2 * trial + 1;
            const int older_side = trial % 2;
            revisions[older_side] = older;
            revisions[1 - older_side] = older + 1;
            both.run([&](int side) { replies[side] = write(*writers[side], revisions[side]); });
            const ServiceReply& olderReply = replies[older_side];
            const ServiceReply& newerReply = replies[1 - older_side];
            EXPECT_TRUE(newerReply.ok()) << "trial " << trial << ": " << newerReply.status << " " << newerReply.body;
            if (!olderReply.ok()) {
                ++refused;
                EXPECT_EQ(olderReply.status, 409) << "trial " << trial << ": " << olderReply.body;
                EXPECT_EQ(olderReply.number("revision"), static_cast<double>(older + 1)) << olderReply.body;
            }
            const auto [stored, whole] = read();
            EXPECT_EQ(stored, older + 1) << "trial " << trial << ": the older write replaced the newer";
            EXPECT_TRUE(whole) << "trial " << trial << ": the stored content is not the stored revision's";
            if (stored != older + 1) break;
        }
        return refused;
    }

    int trials() const { return GetParam() == ServiceBackend::Postgres ? 200 : 50; }

    std::unique_ptr<ServiceClient> player;
    std::vector<std::unique_ptr<ServiceClient>> writers;
};

TEST_P(ServiceConcurrentWritesTest, AnOlderProfileNeverReplacesANewerOne)
{
    const int refused = race(
        trials(),
        [](ServiceClient& writer, int64_t revision) {
            return writer.post("/profile/update", "{\"_revision\":" + std::to_string(revision) + ",\"note\":\"r" +
                                                      std::to_string(revision) + "\"}");
        },
        [&] {
            const ServiceReply read = player->post("/profile/get", "{\"userid\":" + jsonText(player->kivid) + "}");
            const qz::tools::JSONNode* profile = read.get("profile");
            if (profile == nullptr) return std::pair<int64_t, bool>(-1, false);
            const int64_t revision = profile->get("_revision")->as_int();
            return std::pair(revision, profile->get("note")->as_string() == "r" + std::to_string(revision));
        });
    RecordProperty("refused", refused);
}

TEST_P(ServiceConcurrentWritesTest, AnOlderWorldRecordNeverReplacesANewerOne)
{
    const ServiceReply created =
        player->post("/query", queryBody("create", "world", R"("body":{"title":"r0","revision":0})"));
    ASSERT_TRUE(created.ok()) << created.body;
    const std::string id = created.text("_id");
    race(
        trials(),
        [&](ServiceClient& writer, int64_t revision) {
            return writer.post("/query", queryBody("update", "world",
                                                   "\"id\":" + jsonText(id) + ",\"body\":{\"title\":\"r" +
                                                       std::to_string(revision) +
                                                       "\",\"revision\":" + std::to_string(revision) + "}"));
        },
        [&] {
            const ServiceReply read = player->post("/query", searchById("world", id));
            const qz::tools::JSONNode* hits = read.get("hits");
            if (hits == nullptr || hits->as_array().size() != 1) return std::pair<int64_t, bool>(-1, false);
            const qz::tools::JSONNode* world = hits->as_array().front();
            const int64_t revision = world->get("revision")->as_int();
            return std::pair(revision, world->get("title")->as_string() == "r" + std::to_string(revision));
        });
}

TEST_P(ServiceConcurrentWritesTest, AnOlderPlayerFileNeverReplacesANewerOne)
{
    race(
        trials(),
        [](ServiceClient& writer, int64_t revision) {
            return writer.upload("race.map", "map of revision " + std::to_string(revision), "bytes/octetstream",
                                 revision);
        },
        [&] {
            const std::string map = player->get("/getplayerfile/" + player->kivid + "/race.map").body;
            const std::string prefix = "map of revision ";
            if (map.rfind(prefix, 0) != 0) return std::pair<int64_t, bool>(-1, false);
            return std::pair<int64_t, bool>(std::stoll(map.substr(prefix.size())), true);
        });
}

INSTANTIATE_SERVICE_BACKENDS(ServiceConcurrentWritesTest);

// Two installations of one account (the second logged in with the mailed password), each
// writing through its own service process on one database.
class ServiceTwoInstallationsTest : public ServiceTwoProcessesFixture {
protected:
    void SetUp() override
    {
        ServiceTwoProcessesFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        desktop = std::make_unique<ServiceClient>(*service);
        ASSERT_TRUE(desktop->signUp());
        ASSERT_TRUE(desktop->post("/createaccount", R"({"nickname":"Ada","email":"ada@example.org"})").ok());
        const std::string password = service->mailedPassword("ada@example.org");
        ASSERT_FALSE(password.empty());
        laptop = std::make_unique<ServiceClient>(*second);
        ASSERT_TRUE(laptop->signUp());
        const ServiceReply login =
            laptop->post("/login", R"({"email":"ada@example.org","password":)" + jsonText(password) + "}");
        ASSERT_TRUE(login.ok()) << login.body;
        ASSERT_NE(desktop->gappid, laptop->gappid);
    }

    // What one side sends: the revision written, the revision read (-1: none named, as a
    // writer that does not say sends) and the content's mark.
    using Write = std::function<ServiceReply(ServiceClient&, int64_t revision, int64_t read, const std::string& mark)>;
    // The stored revision and mark.
    using Read = std::function<std::pair<int64_t, std::string>()>;

    // Trials of both installations writing revision n + 1 over the stored n at once (every
    // other trial naming no revision read): exactly one is stored each time, the other refused
    // with HTTP 409 naming n + 1, and the stored content is the one answered as stored. The
    // very same write sent again by the installation that stored it is answered as done and
    // changes nothing; the refused one sent again is refused again.
    void race(int64_t first, const Write& write, const Read& read)
    {
        ServiceClient* sides[2] = {desktop.get(), laptop.get()};
        TwoAtOnce both;
        int64_t revision = first;
        ServiceReply replies[2];
        int wins[2] = {0, 0};
        for (int trial = 0; trial < kTrials; ++trial) {
            const int64_t stored = revision;
            revision = stored + 1;
            const int64_t base = trial % 2 == 0 ? stored : -1;
            both.run([&](int side) {
                replies[side] =
                    write(*sides[side], revision, base, std::to_string(revision) + "/" + std::to_string(side));
            });
            const int winner = replies[0].ok() ? 0 : 1;
            const ServiceReply& won = replies[winner];
            const ServiceReply& lost = replies[1 - winner];
            EXPECT_TRUE(won.ok()) << "trial " << trial << ": neither was stored: " << won.status << " " << won.body;
            EXPECT_FALSE(lost.ok()) << "trial " << trial << ": both were answered as stored";
            EXPECT_EQ(lost.status, 409) << "trial " << trial << ": " << lost.body;
            EXPECT_EQ(lost.number("revision"), static_cast<double>(revision)) << lost.body;
            const std::string mark = std::to_string(revision) + "/" + std::to_string(winner);
            EXPECT_EQ(read(), std::pair(revision, mark)) << "trial " << trial;
            if (!won.ok() || lost.ok()) break;
            ++wins[winner];
            if (trial % 50 == 1) {
                const ServiceReply again = write(*sides[winner], revision, base, mark);
                EXPECT_TRUE(again.ok()) << "trial " << trial << ": the same write again: " << again.body;
                const ServiceReply refused = write(*sides[1 - winner], revision, base,
                                                   std::to_string(revision) + "/" + std::to_string(1 - winner));
                EXPECT_EQ(refused.status, 409) << "trial " << trial << ": the refused write again: " << refused.body;
                EXPECT_EQ(read(), std::pair(revision, mark)) << "trial " << trial;
            }
        }
        RecordProperty("desktop_stored", wins[0]);
        RecordProperty("laptop_stored", wins[1]);
    }

    static constexpr int kTrials = 200;
    std::unique_ptr<ServiceClient> desktop;
    std::unique_ptr<ServiceClient> laptop;
};

TEST_P(ServiceTwoInstallationsTest, OfTwoProfilesWrittenOverTheSameCopyOneIsStoredTheOtherRefused)
{
    auto profile = [](int64_t revision, int64_t read, const std::string& mark) {
        return "{\"_revision\":" + std::to_string(revision) +
               (read >= 0 ? ",\"_cloudRevision\":" + std::to_string(read) : std::string()) +
               ",\"note\":" + jsonText(mark) + "}";
    };
    ASSERT_TRUE(desktop->post("/profile/update", profile(1, -1, "1/0")).ok());
    race(
        1,
        [&](ServiceClient& writer, int64_t revision, int64_t read, const std::string& mark) {
            return writer.post("/profile/update", profile(revision, read, mark));
        },
        [&] {
            const ServiceReply got = laptop->post("/profile/get", "{\"userid\":" + jsonText(desktop->kivid) + "}");
            const qz::tools::JSONNode* stored = got.get("profile");
            if (stored == nullptr || !stored->contains_node_at_key("note"))
                return std::pair<int64_t, std::string>(-1, "");
            EXPECT_FALSE(stored->contains_node_at_key("_cloudRevision")) << "the revision read is not stored";
            return std::pair<int64_t, std::string>(stored->get("_revision")->as_int(),
                                                   stored->get("note")->as_string());
        });
}

TEST_P(ServiceTwoInstallationsTest, OfTwoWorldRecordsWrittenOverTheSameCopyOneIsStoredTheOtherRefused)
{
    auto world = [](int64_t revision, int64_t read, const std::string& mark) {
        return "{\"title\":" + jsonText(mark) + ",\"revision\":" + std::to_string(revision) +
               (read >= 0 ? ",\"_cloudRevision\":" + std::to_string(read) : std::string()) + "}";
    };
    const ServiceReply created =
        desktop->post("/query", queryBody("create", "world", "\"body\":" + world(1, -1, "1/0")));
    ASSERT_TRUE(created.ok()) << created.body;
    const std::string id = created.text("_id");
    race(
        1,
        [&](ServiceClient& writer, int64_t revision, int64_t read, const std::string& mark) {
            return writer.post(
                "/query",
                queryBody("update", "world", "\"id\":" + jsonText(id) + ",\"body\":" + world(revision, read, mark)));
        },
        [&] {
            const ServiceReply got = laptop->post("/query", searchById("world", id));
            const qz::tools::JSONNode* hits = got.get("hits");
            if (hits == nullptr || hits->as_array().size() != 1) return std::pair<int64_t, std::string>(-1, "");
            const qz::tools::JSONNode* stored = hits->as_array().front();
            return std::pair<int64_t, std::string>(stored->get("revision")->as_int(),
                                                   stored->get("title")->as_string());
        });
}

TEST_P(ServiceTwoInstallationsTest, OfTwoFilesOfAWorldWrittenOverTheSameCopyOneIsStoredTheOtherRefused)
{
    ASSERT_TRUE(desktop->upload("castle.map", "1/0", "bytes/octetstream", 1).ok());
    race(
        1,
        [&](ServiceClient& writer, int64_t revision, int64_t read, const std::string& mark) {
            return writer.upload("castle.map", mark, "bytes/octetstream", revision, read);
        },
        [&] {
            // The file holds its mark, which begins with its revision.
            const std::string stored = laptop->get("/getplayerfile/" + desktop->kivid + "/castle.map").body;
            return std::pair<int64_t, std::string>(std::atoll(stored.c_str()), stored);
        });
    // An upload that names no revision does not replace a versioned file.
    EXPECT_EQ(laptop->upload("castle.map", "unversioned").status, 409);
}

INSTANTIATE_SERVICE_BACKENDS(ServiceTwoInstallationsTest);

// Two players writing to each other through two processes at once.
class ServiceConversationTest : public ServiceTwoProcessesFixture {};

TEST_P(ServiceConversationTest, AConversationSentAtOnceThroughTwoProcessesKeepsItsOrder)
{
    auto alice = newPlayer();
    auto bob = newPlayer();
    // Each through both processes: alice 16 messages, bob 8, all at once.
    std::vector<std::unique_ptr<ServiceClient>> writers;
    for (ServiceProcess* process : {service.get(), second.get()}) {
        for (ServiceClient* player : {alice.get(), bob.get()}) {
            writers.push_back(std::make_unique<ServiceClient>(*process));
            writers.back()->cookie = player->cookie;
            writers.back()->kivid = player->kivid;
        }
    }
    std::vector<std::thread> threads;
    std::atomic<int> refused{0};
    for (size_t w = 0; w < writers.size(); ++w) {
        threads.emplace_back([&, w] {
            ServiceClient& writer = *writers[w];
            const bool fromAlice = writer.kivid == alice->kivid;
            const std::string to = fromAlice ? bob->kivid : alice->kivid;
            for (int i = 0; i < (fromAlice ? 8 : 4); ++i) {
                const std::string text = (fromAlice ? "a" : "b") + std::to_string(w) + "-" + std::to_string(i);
                if (!writer.post("/message/send", "{\"kivid\":" + jsonText(to) + ",\"content\":" + jsonText(text) + "}")
                         .ok()) {
                    ++refused;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(refused.load(), 0);

    const ServiceReply page = alice->post("/message/list", R"({"type":"all","from":0,"count":100})");
    ASSERT_TRUE(page.ok()) << page.body;
    const auto& messages = page.get("messages")->as_array();
    ASSERT_EQ(messages.size(), 24u);
    std::set<double> times;
    std::map<std::string, int> lastOf;
    // Newest first: each writer's messages come in the reverse of the order it sent them.
    for (const qz::tools::JSONNode* message : messages) {
        times.insert(message->get("date")->as_double());
        const std::string text = message->get("content")->as_string();
        const std::string writer = text.substr(0, text.find('-'));
        const int index = std::stoi(text.substr(text.find('-') + 1));
        if (lastOf.count(writer) != 0) EXPECT_EQ(index, lastOf[writer] - 1) << text;
        lastOf[writer] = index;
    }
    EXPECT_EQ(times.size(), messages.size()) << "two messages of the conversation share a send time";
}

INSTANTIATE_SERVICE_BACKENDS(ServiceConversationTest);

class ServiceMailRecoveryTest : public ServiceFixture {
protected:
    std::vector<std::string> mails() const
    {
        std::vector<std::string> texts;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(service->outboxFolder(), error)) {
            if (entry.path().extension() != ".eml") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            texts.push_back(text.str());
        }
        return texts;
    }
};

TEST_P(ServiceMailRecoveryTest, AnAccountWhoseCreationWasKilledGetsItsMailAtTheNextStart)
{
    // The process dies between committing the account and writing its mail.
    service->stop();
    service->setEnvironment({"PIXELWORLD_SERVICE_FAULT=after-account-commit"});
    ASSERT_TRUE(service->start()) << service->getError();
    auto player = newPlayer();
    const ServiceReply cut = player->post("/createaccount", R"({"nickname":"Kim","email":"kim@example.org"})");
    EXPECT_EQ(cut.status, 0) << "the service died before answering: " << cut.body;
    service->kill();
    EXPECT_TRUE(mails().empty()) << "the kill came before the mail";

    service->setEnvironment({});
    ASSERT_TRUE(service->start()) << service->getError();
    const std::vector<std::string> written = mails();
    ASSERT_EQ(written.size(), 1u) << "the mail of the committed account is written at the start";
    const size_t at = written.front().find("\n    ");
    ASSERT_NE(at, std::string::npos);
    const std::string password = written.front().substr(at + 5, written.front().find('\n', at + 5) - at - 5);

    auto other = newPlayer();
    const ServiceReply login =
        other->post("/login", R"({"email":"kim@example.org","password":)" + jsonText(password) + "}");
    EXPECT_TRUE(login.ok()) << login.status << " " << login.body;

    // A second start writes no second copy.
    service->stop();
    ASSERT_TRUE(service->start()) << service->getError();
    EXPECT_EQ(mails().size(), 1u);
}

TEST_P(ServiceMailRecoveryTest, HalfWrittenMailOfAKilledWriterIsRemovedAtTheNextStart)
{
    service->stop();
    const std::string folder = service->outboxFolder();
    std::filesystem::create_directories(folder);
    // A process that has ended, for the name of a writer that is gone.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    auto write = [&](const std::string& name) {
        std::ofstream(folder + "/" + name) << "To: kim@example.org\r\n\r\nyour password is\n    half";
        return folder + "/" + name;
    };
    const std::string stem = "20260101-120000-0123456789ab.eml";
    const std::string kept = write("20260101-120000-feedfeedfeed.eml");
    const std::string ofEnded = write(stem + "." + std::to_string(ended) + "-0a0b.tmp");
    const std::string ofEarlier = write(stem + ".0a0b0c0d.tmp");
    // A writer still at work (this test's own process) keeps its file, unless it is old.
    const std::string ofLive = write(stem + "." + std::to_string(::getpid()) + "-0c0d.tmp");
    const std::string ofLiveLongAgo = write(stem + "." + std::to_string(::getpid()) + "-0e0f.tmp");
    std::filesystem::last_write_time(ofLiveLongAgo,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(11));

    ASSERT_TRUE(service->start()) << service->getError();
    EXPECT_TRUE(std::filesystem::exists(kept)) << "a whole mail stays";
    EXPECT_FALSE(std::filesystem::exists(ofEnded)) << "its writer has ended";
    EXPECT_FALSE(std::filesystem::exists(ofEarlier)) << "it names no writer";
    EXPECT_TRUE(std::filesystem::exists(ofLive)) << "its writer may still finish it";
    EXPECT_FALSE(std::filesystem::exists(ofLiveLongAgo)) << "no writer takes ten minutes";
}

INSTANTIATE_SERVICE_BACKENDS(ServiceMailRecoveryTest);

} // namespace
