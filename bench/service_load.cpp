// Load on the online service: 64 simulated players at once, each making a fixed number
// of handshakes, shares, gallery searches and ratings over HTTPS on loopback, against one
// service on SQLite and against two service processes sharing one PostgreSQL database (the
// players split between them). Reports requests per second, the 99th-percentile latency, the
// longest wait and how many requests waited over 2 s (the goal is none), and checks afterwards
// that every shared world is found again (through the other process, for PostgreSQL). Each
// runs with the service's own number of request threads (argument 0) and with --threads set
// to the argument. The PostgreSQL run needs PIXELWORLD_TEST_POSTGRES (tools/test-postgres.sh); another
// build of the service is measured with PIXELWORLD_SERVICE_PROGRAM. Each run ends by itself
// after its fixed work.
#include <benchmark/benchmark.h>

#include "support/ServiceClient.h"
#include "support/ServiceProcess.h"

#include <algorithm>
#include <barrier>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using testsupport::jsonText;
using testsupport::ServiceBackend;
using testsupport::ServiceClient;
using testsupport::ServiceProcess;
using testsupport::ServiceReply;

namespace {

// Concurrent clients, each on a connection of its own; no request may wait longer than kLongestWaitMs.
constexpr int kPlayers = 64;
constexpr double kLongestWaitMs = 2000;
constexpr int kHandshakes = 3;
constexpr int kShares = 10;
constexpr int kSearches = 20;
constexpr int kRatings = 10;

struct Shared {
    std::string id;
    int player = 0;
    int process = 0;
};

// One player's run; its client times every request it makes.
class Player {
public:
    Player(const ServiceProcess& service, int index, int process) : client(service), index(index), process(process)
    {
        client.latencies = &latencies;
    }

    bool share(int n, std::vector<Shared>& shared, std::mutex& mutex)
    {
        const std::string title = "Load " + std::to_string(index) + "-" + std::to_string(n);
        const std::string map(30000 + 97 * n, static_cast<char>('A' + index % 26));
        const ServiceReply created = client.post("/query", R"({"action":"create","entity":"world","body":{"title":)" +
                                                               jsonText(title) + R"(,"tags":["game"]}})");
        const std::string id = created.text("_id");
        const ServiceReply mapUpload = client.upload(id + ".map", map);
        const ServiceReply image = client.upload(id + ".png", "\x89PNG " + title, "image/png");
        const ServiceReply published = client.post(
            "/query", "{\"action\":\"create\",\"entity\":\"public_worlds\",\"id\":" + jsonText(id) +
                          ",\"body\":{\"title\":" + jsonText(title) + ",\"blob\":" + jsonText(mapUpload.text("path")) +
                          ",\"image\":" + jsonText(image.text("path")) + R"(,"tags":["game"]}})");
        for (const ServiceReply* reply : {&created, &mapUpload, &image, &published}) {
            if (!reply->ok()) {
                fail("share", *reply);
                return false;
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        shared.push_back({id, index, process});
        return true;
    }

    ServiceClient client;
    int index;
    int process;
    // Counts a failed step, keeping what the first one answered.
    void fail(const std::string& step, const ServiceReply& reply = ServiceReply())
    {
        if (failures++ == 0) firstFailure = step + ": " + std::to_string(reply.status) + " " + reply.body;
    }

    std::vector<double> latencies;
    int failures = 0;
    std::string firstFailure;
    // The worlds this player rated (rating one again replaces the first rating).
    std::set<std::string> rated;
};

void runLoad(benchmark::State& state, ServiceBackend backend, int processes)
{
    const int64_t requestThreads = state.range(0);
    if (backend == ServiceBackend::Postgres && ServiceProcess::postgresUrl().empty()) {
        state.SkipWithError("PIXELWORLD_TEST_POSTGRES is not set (tools/test-postgres.sh start <folder>)");
        return;
    }
    // Every simulated player comes from this machine's address: the per-address bounds are
    // lifted, the others are the service's own.
    std::vector<std::string> arguments = {
        "--rate-limit", "1000000", "--address-rate-limit", "1000000", "--connections-per-address", "1024"};
    if (requestThreads > 0) {
        arguments.push_back("--threads");
        arguments.push_back(std::to_string(requestThreads));
    }
    std::vector<std::unique_ptr<ServiceProcess>> services;
    ServiceProcess::Options options;
    options.backend = backend;
    options.https = true;
    options.arguments = arguments;
    options.fewConnections = false;
    options.gameQuestWorlds = true;
    services.push_back(std::make_unique<ServiceProcess>(options));
    for (int p = 1; p < processes; ++p) {
        options.sharedDatabase = services.front()->getDatabase();
        services.push_back(std::make_unique<ServiceProcess>(options));
    }
    for (auto& service : services) {
        if (!service->start()) {
            state.SkipWithError(service->getError().c_str());
            return;
        }
    }

    for (auto _ : state) {
        std::vector<std::unique_ptr<Player>> players;
        for (int i = 0; i < kPlayers; ++i)
            players.push_back(std::make_unique<Player>(*services[i % processes], i, i % processes));
        std::vector<Shared> shared;
        std::mutex mutex;
        std::barrier sharesDone(kPlayers);
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int i = 0; i < kPlayers; ++i) {
            threads.emplace_back([&, i] {
                Player& player = *players[i];
                ServiceClient& client = player.client;
                if (!client.signUp()) player.fail("first handshake");
                for (int n = 0; n < kShares; ++n) {
                    player.share(n, shared, mutex);
                }
                sharesDone.arrive_and_wait();
                // A later start of the same installation, then the gallery.
                for (int h = 1; h < kHandshakes; ++h) {
                    if (!client.signIn()) player.fail("handshake");
                }
                for (int n = 0; n < kSearches; ++n) {
                    const std::string body =
                        n % 2 == 0 ? R"({"difficulty":"all","from":0,"size":20,"sort":"new"})"
                                   : R"({"difficulty":"all","from":20,"size":20,"term":"load 1","tags":["game"]})";
                    const ServiceReply found = client.post("/world/search", body);
                    if (!found.ok()) player.fail("search", found);
                }
                for (int n = 0; n < kRatings; ++n) {
                    // Another player's world: players do not rate their own.
                    size_t pick = (static_cast<size_t>(i) * 7 + n) % shared.size();
                    while (shared[pick].player == i) pick = (pick + 1) % shared.size();
                    const Shared& world = shared[pick];
                    const std::string body =
                        "{\"id\":" + jsonText(world.id) + ", \"rating\":" + std::to_string(1 + (i + n) % 5) + "}";
                    const ServiceReply rated = client.post("/world/rate", body);
                    if (!rated.ok()) player.fail("rating", rated);
                    player.rated.insert(world.id);
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        std::vector<double> latencies;
        int failures = 0;
        std::string firstFailure;
        for (const auto& player : players) {
            latencies.insert(latencies.end(), player->latencies.begin(), player->latencies.end());
            failures += player->failures;
            if (firstFailure.empty()) firstFailure = player->firstFailure;
        }
        std::sort(latencies.begin(), latencies.end());
        const double p99 =
            latencies.empty() ? 0 : latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
        const double requests = static_cast<double>(latencies.size());
        const double longest = latencies.empty() ? 0 : latencies.back();

        // Every shared world is there afterwards, read through the other process when there are
        // two, and counts each of its raters once, whichever process took the rating.
        std::map<std::string, int> raters;
        for (const auto& player : players) {
            for (const std::string& id : player->rated) ++raters[id];
        }
        int missing = 0;
        int miscounted = 0;
        std::vector<std::unique_ptr<ServiceClient>> readers;
        for (auto& service : services) {
            readers.push_back(std::make_unique<ServiceClient>(*service));
            if (!readers.back()->signUp()) ++missing;
        }
        for (const Shared& world : shared) {
            ServiceClient& reader = *readers[(world.process + 1) % processes];
            const ServiceReply found = reader.post(
                "/query",
                R"({"action":"search","entity":"public_worlds","body":{"query":{"filtered":{"filter":{"term":{"_id":)" +
                    jsonText(world.id) + "}}}}}}");
            if (found.number("total") != 1) {
                ++missing;
                continue;
            }
            const qz::tools::JSONNode* hit = found.get("hits")->as_array().front();
            if (hit->get("rating_count")->as_int() != raters[world.id]) ++miscounted;
        }
        if (failures > 0 || missing > 0 || miscounted > 0 || shared.size() != static_cast<size_t>(kPlayers * kShares)) {
            state.SkipWithError(("failed steps: " + std::to_string(failures) + " (first: " + firstFailure +
                                 "), shared worlds not found again: " + std::to_string(missing) +
                                 ", rating counts wrong: " + std::to_string(miscounted))
                                    .c_str());
        }
        state.SetIterationTime(seconds);
        state.counters["requests"] = requests;
        state.counters["requests_per_s"] = requests / seconds;
        state.counters["p99_ms"] = p99;
        state.counters["max_ms"] = longest;
        // Requests that waited longer than a player should: 0 is the goal.
        state.counters["waits_over_2s"] =
            static_cast<double>(latencies.end() - std::upper_bound(latencies.begin(), latencies.end(), kLongestWaitMs));
        state.counters["worlds_found"] = static_cast<double>(shared.size() - std::min<size_t>(shared.size(), missing));
        state.counters["players"] = kPlayers;
        state.counters["processes"] = processes;
        state.counters["threads_option"] = static_cast<double>(requestThreads);
    }
}

// Once each: the service's own number of request threads, then 24 and 64.
void loadRuns(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(0)->Arg(24)->Arg(64)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void BM_ServiceLoadSqlite(benchmark::State& state)
{
    runLoad(state, ServiceBackend::Sqlite, 1);
}
BENCHMARK(BM_ServiceLoadSqlite)->Apply(loadRuns);

void BM_ServiceLoadTwoProcessesPostgres(benchmark::State& state)
{
    runLoad(state, ServiceBackend::Postgres, 2);
}
BENCHMARK(BM_ServiceLoadTwoProcessesPostgres)->Apply(loadRuns);

} // namespace
