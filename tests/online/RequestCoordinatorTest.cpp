// The request coordinator on its own, with a scripted server whose answers the test releases:
// at most five transfers at a time, completions on the main thread in launch order, a cancelled
// request never completed, nothing before the login, the 401 rule (a new login and the same
// request again, three tries at most), and a request that fails on its thread ending unanswered.
// Also built alone for the ThreadSanitizer run (tools/run-thread-tests.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "online/api/Api.h"
#include "online/api/ApiRequest.h"
#include "online/transport/HttpTransfer.h"
#include "online/transport/RequestCoordinator.h"
#include "online/transport/TransferThreads.h"
#include "support/LogCapture.h"
#include "support/ScriptedHttpServer.h"

namespace {

using qz::api::ApiRequest;
using qz::api::RequestCoordinator;
using qz::api::RequestPtr;
using qz::api::Response;
using testsupport::ScriptedHttpServer;

// The longest that a single wait for a transfer may take. It bounds waits that end early once
// their condition holds, so a large value costs time only when something hangs.
constexpr std::chrono::seconds kLimit(30);

// The path of a raw request ("POST /r1 HTTP/1.1" gives "/r1").
std::string pathOf(const std::string& request)
{
    // For "POST /r1 HTTP/1.1" the first blank is at 4, so start is 5; the next blank is at 8 and
    // the three characters between are "/r1". A text without blanks comes back whole, since npos +
    // 1 wraps to 0.
    const size_t start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

// Holds each answer until the test lets it go.
class Gates {
public:
    // Runs inside the server's answer function and blocks there. The predicate is tested under the
    // mutex before sleeping, so a release that comes before the request is not lost. A released
    // path stays open, which lets the retry after a 401 pass without a second release.
    void wait(const std::string& path)
    {
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait(lock, [&] { return all || open.count(path) != 0; });
    }
    void release(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(mutex);
        open.insert(path);
        opened.notify_all();
    }
    void releaseAll()
    {
        std::lock_guard<std::mutex> lock(mutex);
        all = true;
        opened.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable opened;
    std::set<std::string> open;
    bool all = false;
};

// Counts how often it was prepared.
class CountedRequest : public ApiRequest {
public:
    // The fixed body lets the raw texts of several tries be compared. The counter belongs to the
    // test and must outlive the request; it is atomic because preparing need not happen on the
    // thread that reads the count.
    CountedRequest(const std::string& url, std::atomic<int>* prepares) : ApiRequest(url), prepares(prepares)
    {
        body = R"({"same": "body"})";
    }

protected:
    void prepare() override
    {
        ++*prepares;
        ApiRequest::prepare();
    }

private:
    std::atomic<int>* prepares;
};

// Its answer reader fails.
class FailingReader : public ApiRequest {
public:
    using ApiRequest::ApiRequest;

protected:
    // The exception's text is expected again in the coordinator's log line, so changing it here
    // breaks the test that looks for it.
    void onResponse(const Response&) override { throw std::runtime_error("unreadable answer"); }
};

class RequestCoordinatorTest : public ::testing::Test {
protected:
    RequestCoordinatorTest()
        : server([this](const std::string& request) {
              const std::string path = pathOf(request);
              // The wait comes before scriptMutex is taken. The other way round, one held path
              // would keep the mutex and block the answers of all other paths, and a test could
              // not release them one by one.
              gates.wait(path);
              std::lock_guard<std::mutex> lock(scriptMutex);
              const int answered = ++answers[path];
              // True for paths that end in "401once": "/a401once" has 9 characters, so the
              // comparison starts at 2. The size test comes first because size() - 7 would wrap
              // for a short path such as "/r".
              const bool once = path.size() > 7 && path.compare(path.size() - 7, 7, "401once") == 0;
              // The count includes the present answer. "/twice401" is refused at 1 and 2 and
              // accepted at 3, a "401once" path is refused at 1 only, and "/always401" has no good
              // answer at all.
              if (path == "/always401" || (path == "/twice401" && answered <= 2) || (once && answered == 1)) {
                  return ScriptedHttpServer::answer(401, R"({"result": false})");
              }
              return ScriptedHttpServer::answer(200, R"({"result": true})");
          }),
          coordinator([this] { return authorized.load(); }, [this] { ++relogins; })
    {
        // Both settings are made through static calls and outlive a single test, so each test sets
        // them again and does not depend on what an earlier one left.
        qz::api::HttpTransfer::allowTransfers();
        qz::api::HttpTransfer::setCookieJarPath("");
    }
    ~RequestCoordinatorTest() override
    {
        // The order matters: an answer held at a gate keeps its transfer running, so the gates
        // open first, then the transfer threads can end, and the server stops last. The members
        // these threads use are destroyed only after this body.
        gates.releaseAll();
        qz::api::TransferThreads::waitForAll(kLimit);
        server.stop();
    }

    // A request on the server's path whose completion notes its path and thread.
    std::shared_ptr<ApiRequest> make(const std::string& path)
    {
        auto request = std::make_shared<ApiRequest>(server.baseUrl() + path);
        // The callback captures the path, not the request: a request holding itself through its
        // own callback would not be freed, and the test of a request let go relies on that. The
        // three vectors have no lock because completions come on the test's thread.
        request->setCallback([this, path](const RequestPtr&, const Response& response) {
            completed.push_back(path);
            statuses.push_back(response.status);
            threads.push_back(std::this_thread::get_id());
        });
        return request;
    }
    std::shared_ptr<ApiRequest> enqueue(const std::string& path)
    {
        std::shared_ptr<ApiRequest> request = make(path);
        coordinator.enqueue(request);
        return request;
    }
    // Updates until the request is done, waiting on its own transfer whenever it runs (other
    // requests may stay held meanwhile; one sent back to the queue after a 401 starts again at
    // the next update).
    void runUntilDone(const RequestPtr& request)
    {
        // Twenty rounds bound the loop, so a request that does not finish ends the helper instead
        // of hanging it. Nothing is reported here; the caller's checks on statuses or state show
        // the failure.
        for (int round = 0; round < 20 && !request->isDone(); ++round) {
            coordinator.update();
            // The update may just have completed the request, and then there is no transfer left
            // to wait for. A request still queued makes the wait return false, and the next
            // round's update can start it.
            if (!request->isDone()) coordinator.waitForFinishedTransfer(request, kLimit);
        }
    }

    // Members are built in this order and destroyed in reverse. The gates, the mutex and the
    // counts stand before the server whose answer function uses them, and authorized and relogins
    // before the coordinator that calls back into them.
    Gates gates;
    std::mutex scriptMutex;
    std::map<std::string, int> answers;
    ScriptedHttpServer server;
    std::atomic<bool> authorized{true};
    int relogins = 0;
    RequestCoordinator coordinator;
    std::vector<std::string> completed;
    std::vector<int> statuses;
    std::vector<std::thread::id> threads;
};

TEST_F(RequestCoordinatorTest, SixRequestsStartFiveAndTheSixthOnceOneIsCollected)
{
    for (int i = 0; i < 6; ++i) enqueue("/r" + std::to_string(i));
    coordinator.update();
    EXPECT_EQ(coordinator.inFlightCount(), 5u);
    EXPECT_EQ(coordinator.pendingCount(), 1u);
    ASSERT_TRUE(server.waitForRequests(5, 30000));

    gates.release("/r2");
    ASSERT_TRUE(coordinator.waitForFinishedTransfer(kLimit));
    coordinator.update();
    EXPECT_EQ(completed, std::vector<std::string>{"/r2"});
    EXPECT_EQ(coordinator.inFlightCount(), 4u) << "collected after starting: the sixth waits for the next update";
    EXPECT_EQ(coordinator.pendingCount(), 1u);
    coordinator.update();
    EXPECT_EQ(coordinator.inFlightCount(), 5u);
    EXPECT_EQ(coordinator.pendingCount(), 0u);

    gates.releaseAll();
    // The queue is empty by now, so each round only lowers the number in flight and the loop ends
    // at zero.
    while (coordinator.inFlightCount() > 0) {
        ASSERT_TRUE(coordinator.waitForFinishedTransfer(kLimit));
        coordinator.update();
    }
    EXPECT_EQ(completed.size(), 6u);
    EXPECT_EQ(server.requestCount(), 6u);
    for (const std::thread::id& thread : threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(RequestCoordinatorTest, AnswersReadyTogetherCompleteInLaunchOrder)
{
    enqueue("/first");
    enqueue("/second");
    coordinator.update();
    gates.release("/second");
    // The second argument is how many transfers must have finished. Waiting for one before
    // "/first" is released makes "/second" finish first, so finishing order and launch order
    // differ and the check below can tell them apart.
    ASSERT_TRUE(coordinator.waitForFinishedTransfer(kLimit, 1));
    gates.release("/first");
    ASSERT_TRUE(coordinator.waitForFinishedTransfer(kLimit, 2));
    coordinator.update();
    EXPECT_EQ(completed, (std::vector<std::string>{"/first", "/second"}));
}

TEST_F(RequestCoordinatorTest, AWaitForOneRequestEndsWithItsTransferWhileAnotherIsHeld)
{
    std::shared_ptr<ApiRequest> held = enqueue("/held");
    std::shared_ptr<ApiRequest> answered = enqueue("/answered");
    std::shared_ptr<ApiRequest> waiting = make("/waiting");
    // With nothing in flight for this request the wait returns false at once rather than using up
    // its limit.
    EXPECT_FALSE(coordinator.waitForFinishedTransfer(held, kLimit)) << "not started yet: nothing to wait for";
    coordinator.update();
    coordinator.enqueue(waiting);
    gates.release("/answered");
    ASSERT_TRUE(coordinator.waitForFinishedTransfer(answered, kLimit));
    EXPECT_FALSE(coordinator.waitForFinishedTransfer(waiting, kLimit)) << "queued, not started";
    coordinator.update();
    EXPECT_EQ(completed, std::vector<std::string>{"/answered"});
    EXPECT_FALSE(coordinator.waitForFinishedTransfer(answered, kLimit)) << "collected: no longer in flight";
    EXPECT_FALSE(held->isDone());
}

TEST_F(RequestCoordinatorTest, ACancelledRequestIsNeverCompletedAndLeavesWhenItsTransferEnds)
{
    std::shared_ptr<ApiRequest> dropped = enqueue("/dropped");
    enqueue("/kept");
    coordinator.update();
    ASSERT_TRUE(server.waitForRequests(2, 30000));
    dropped->cancel();
    coordinator.update();
    EXPECT_EQ(coordinator.inFlightCount(), 2u) << "its slot is taken until the transfer ends";
    gates.releaseAll();
    // The cancelled transfer counts among the two finished ones: cancelling drops the completion,
    // not the transfer.
    ASSERT_TRUE(coordinator.waitForFinishedTransfer(kLimit, 2));
    coordinator.update();
    EXPECT_EQ(completed, std::vector<std::string>{"/kept"});
    EXPECT_EQ(coordinator.inFlightCount(), 0u);
    EXPECT_TRUE(dropped->isDone());
    EXPECT_EQ(dropped->state, ApiRequest::PENDING) << "nor is its answer read";
}

TEST_F(RequestCoordinatorTest, NothingStartsOrCompletesWhileTheLoginHasNotSucceeded)
{
    authorized = false;
    std::shared_ptr<ApiRequest> request = enqueue("/r");
    coordinator.update();
    EXPECT_EQ(coordinator.inFlightCount(), 0u);
    EXPECT_EQ(server.requestCount(), 0u);

    authorized = true;
    gates.releaseAll();
    coordinator.update();
    ASSERT_TRUE(coordinator.waitForFinishedTransfer(kLimit));
    authorized = false; // a new login began meanwhile
    coordinator.update();
    EXPECT_TRUE(completed.empty()) << "a finished transfer waits for the login too";
    authorized = true;
    coordinator.update();
    EXPECT_EQ(completed, std::vector<std::string>{"/r"});
}

TEST_F(RequestCoordinatorTest, A401LogsInAgainAndSendsTheSameRequestAtMostThreeTimesInAll)
{
    gates.releaseAll();
    std::atomic<int> prepares{0};
    auto twice = std::make_shared<CountedRequest>(server.baseUrl() + "/twice401", &prepares);
    std::vector<int> twiceStatuses;
    twice->setCallback([&](const RequestPtr&, const Response& response) { twiceStatuses.push_back(response.status); });
    coordinator.enqueue(twice);
    runUntilDone(twice);
    EXPECT_EQ(twiceStatuses, std::vector<int>{200});
    EXPECT_EQ(twice->state, ApiRequest::OK);
    EXPECT_EQ(prepares, 1) << "the retries send the record made for the first try";
    // The answers are 401, 401 and 200, with one login after each refusal.
    EXPECT_EQ(relogins, 2);
    const std::vector<std::string> sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], sent[1]);
    EXPECT_EQ(sent[0], sent[2]);

    std::shared_ptr<ApiRequest> always = enqueue("/always401");
    runUntilDone(always);
    // Only "/always401" is noted here, as the request before it had a callback of its own. Its
    // first two 401s add two logins to the earlier two, which gives 4; the third starts none.
    EXPECT_EQ(statuses, std::vector<int>{401}) << "the third 401 is the answer";
    EXPECT_EQ(always->state, ApiRequest::FAILED);
    EXPECT_EQ(relogins, 4);
    std::lock_guard<std::mutex> lock(scriptMutex);
    EXPECT_EQ(answers["/always401"], 3);
}

TEST_F(RequestCoordinatorTest, OneLoginAnswersEvery401OfRequestsSentBeforeItAndEachIsSentAgainOnce)
{
    // Three requests refused together: one login, each sent again once. They are answered only
    // once all three are in flight, so that no answer is collected by the update that starts them.
    std::vector<std::shared_ptr<ApiRequest>> together = {enqueue("/a401once"), enqueue("/b401once"),
                                                         enqueue("/c401once")};
    coordinator.update();
    ASSERT_EQ(coordinator.inFlightCount(), 3u);
    gates.release("/a401once");
    gates.release("/b401once");
    gates.release("/c401once");
    ASSERT_TRUE(coordinator.waitForFinishedTransfer(kLimit, 3));
    for (const auto& request : together) runUntilDone(request);
    EXPECT_EQ(relogins, 1);
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200}));

    // A request sent before that login, refused after it answered: sent again, no new login.
    std::shared_ptr<ApiRequest> late = enqueue("/late401once");
    // This starts "/late401once" while one login has been made, and its gate keeps the answer
    // back. "/d401once" then causes the second login, so the late 401 belongs to a request older
    // than that login.
    coordinator.update();
    ASSERT_EQ(coordinator.inFlightCount(), 1u);
    std::shared_ptr<ApiRequest> refused = enqueue("/d401once");
    gates.release("/d401once");
    runUntilDone(refused);
    EXPECT_EQ(relogins, 2) << "sent after the first login: its 401 needs a login of its own";
    gates.release("/late401once");
    runUntilDone(late);
    EXPECT_EQ(relogins, 2) << "the login started after it was sent answers its 401";
    EXPECT_EQ(late->state, ApiRequest::OK);
    std::lock_guard<std::mutex> lock(scriptMutex);
    EXPECT_EQ(answers["/late401once"], 2);
    EXPECT_EQ(answers["/a401once"], 2);
}

TEST_F(RequestCoordinatorTest, ARequestThatFailsOnItsThreadEndsUnanswered)
{
    gates.releaseAll();
    testsupport::LogCapture log;
    auto failing = std::make_shared<FailingReader>(server.baseUrl() + "/r");
    std::vector<int> seen;
    failing->setCallback([&seen](const RequestPtr&, const Response& response) { seen.push_back(response.status); });
    coordinator.enqueue(failing);
    runUntilDone(failing);
    // The server did answer 200, but the reader threw, so the callback is called once with status
    // 0.
    EXPECT_EQ(seen, std::vector<int>{0});
    EXPECT_TRUE(log.contains("[RequestCoordinator::runTransfer] " + server.baseUrl() + "/r: unreadable answer"));
}

TEST_F(RequestCoordinatorTest, ARequestLetGoWhileItsTransferRunsLivesUntilTheTransferEnds)
{
    std::shared_ptr<ApiRequest> request = enqueue("/r");
    coordinator.update();
    ASSERT_TRUE(server.waitForRequests(1, 30000));
    const std::weak_ptr<ApiRequest> watched = request;
    // The test gives up its pointer and clear() the coordinator's, so whatever still keeps the
    // request alive belongs to the running transfer.
    request.reset();
    coordinator.clear();
    EXPECT_FALSE(watched.expired()) << "its thread still holds it";
    gates.releaseAll();
    ASSERT_TRUE(qz::api::TransferThreads::waitForAll(kLimit));
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(completed.empty());
}

TEST_F(RequestCoordinatorTest, AtExitRunningTransfersAreStoppedAndTheirThreadsWaitedFor)
{
    enqueue("/never");
    enqueue("/never");
    coordinator.update();
    ASSERT_TRUE(server.waitForRequests(2, 30000));
    EXPECT_EQ(qz::api::TransferThreads::running(), 2);
    // No gate is opened in this test, so the two transfers can end only by being stopped. True
    // means that their threads ended within the limit.
    EXPECT_TRUE(qz::api::Api::shutdown(kLimit));
    EXPECT_EQ(qz::api::TransferThreads::running(), 0);
    EXPECT_TRUE(completed.empty()) << "nobody is told any more";
    // Opens transfers again for whatever runs later in this process.
    qz::api::HttpTransfer::allowTransfers();
}

} // namespace
