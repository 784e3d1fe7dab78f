// One HTTP exchange as the REST client makes it, seen from a small scripted server: the header
// lines and cookies on the wire, a multipart upload, what an answer turns into (one trailing line
// feed gone, the last answer's headers after a redirect, cookies decoded), and the exchanges that
// get no answer (a refused connection, a service that never answers within the limit).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "online/transport/HttpTransfer.h"
#include "support/LogCapture.h"
#include "support/ScriptedHttpServer.h"
#include "support/TempStorage.h"

namespace {

using qz::api::HeaderMap;
using qz::api::HttpRequestData;
using qz::api::HttpTransfer;
using qz::api::Response;
using testsupport::ScriptedHttpServer;

// The header block of a raw request, its lines in order.
std::vector<std::string> headerLines(const std::string& request)
{
    // Walks from line end to line end and stops at the blank line, on whose presence the loop
    // depends. In "A\r\nB\r\n\r\n" the block ends at 4: the line at 0 ends at 1, the one at 3 ends
    // at 4, and the next start, 6, is past the end.
    std::vector<std::string> lines;
    const size_t end = request.find("\r\n\r\n");
    size_t start = 0;
    while (start < end) {
        const size_t next = request.find("\r\n", start);
        lines.push_back(request.substr(start, next - start));
        start = next + 2;
    }
    return lines;
}

// Position of the line that starts with prefix; -1 when none does.
int lineIndex(const std::vector<std::string>& lines, const std::string& prefix)
{
    // The comparison respects case, so the tests also see how a name was spelled on the wire. The
    // result is signed so that -1 can mean absence and two positions can be compared for order.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
    }
    return -1;
}

class HttpTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Whether transfers may run, the certificate path and the jar path are held for the whole
        // program, not per exchange, so each case sets them anew.
        HttpTransfer::allowTransfers();
        HttpTransfer::setCertificatePath("");
        // The jar lies in the case's own temporary storage, so cookies of one case cannot show up
        // in another.
        HttpTransfer::setCookieJarPath(storage.storage() + "cookies.txt");
    }
    // The path must not keep pointing into a temporary storage that goes away with the fixture.
    void TearDown() override { HttpTransfer::setCookieJarPath(""); }

    // Fills in the address only; with the method left as it is, the exchange goes out as a POST.
    HttpRequestData record(const std::string& url)
    {
        HttpRequestData data;
        data.url = url;
        return data;
    }

    testsupport::TempStorage storage;
};

TEST_F(HttpTransferTest, HeaderLinesGoOutInNameOrderWhateverTheirCase)
{
    ScriptedHttpServer server([](const std::string&) { return ScriptedHttpServer::answer(200, "{}"); });
    HttpRequestData data = record(server.baseUrl() + "/api/hello");
    // Put in out of order on purpose. By plain bytes X-b would precede x-a, as X is 88 and x is
    // 120; with case ignored x-a comes first, which the positions below check.
    data.headers["X-b"] = "2";
    data.headers["x-a"] = "1";
    data.headers["Content-Type"] = "application/json";
    // A blank value: libcurl sends no such line (and no 100-continue wait).
    data.headers["Expect"] = " ";
    // An empty value goes out as the name with nothing after the colon.
    data.headers["Empty"] = "";
    data.body = R"({"a":1})";
    const Response response = qz::api::performHttpRequest(data);
    ASSERT_EQ(response.status, 200);
    // A fatal check, since the next line reads the first request.
    ASSERT_EQ(server.requestCount(), 1u);
    const std::vector<std::string> lines = headerLines(server.requests()[0]);
    EXPECT_EQ(lines[0], "POST /api/hello HTTP/1.1");
    const int type = lineIndex(lines, "Content-Type: application/json");
    const int empty = lineIndex(lines, "Empty:");
    const int a = lineIndex(lines, "x-a: 1");
    const int b = lineIndex(lines, "X-b: 2");
    // Only the first position needs this check: a missing line gives -1, and each later one is
    // required to be greater than the one before it, so none of them can be missing.
    ASSERT_GE(type, 0);
    EXPECT_LT(type, empty);
    EXPECT_LT(empty, a);
    EXPECT_LT(a, b);
    EXPECT_EQ(lineIndex(lines, "Expect"), -1);
    // The body {"a":1} is 7 bytes long, and the last check reads the same 7 bytes from the end of
    // the request.
    EXPECT_GE(lineIndex(lines, "Content-Length: 7"), 0);
    EXPECT_GE(lineIndex(lines, "User-Agent: curl/"), 0);
    EXPECT_EQ(server.requests()[0].substr(server.requests()[0].size() - 7), R"({"a":1})");
}

TEST_F(HttpTransferTest, AnEmptyPostSendsAnEmptyBodyAndAGetNone)
{
    ScriptedHttpServer server([](const std::string&) { return ScriptedHttpServer::answer(200, "{}"); });
    HttpRequestData post = record(server.baseUrl() + "/api/createtmpaccount");
    EXPECT_EQ(qz::api::performHttpRequest(post).status, 200);
    HttpRequestData get = record(server.baseUrl() + "/api/maintenance");
    get.method = HttpRequestData::GET;
    // The query is passed already encoded and joined with a question mark; %20 must arrive as it
    // is, not encoded a second time as %2520.
    get.query = "a=1&b=x%20y";
    EXPECT_EQ(qz::api::performHttpRequest(get).status, 200);
    ASSERT_EQ(server.requestCount(), 2u);
    const std::vector<std::string> postLines = headerLines(server.requests()[0]);
    EXPECT_EQ(postLines[0], "POST /api/createtmpaccount HTTP/1.1");
    EXPECT_GE(lineIndex(postLines, "Content-Length: 0"), 0) << "never a body read from standard input";
    const std::vector<std::string> getLines = headerLines(server.requests()[1]);
    EXPECT_EQ(getLines[0], "GET /api/maintenance?a=1&b=x%20y HTTP/1.1");
    // The GET has no body, so there is no length to announce either, unlike the POST above with
    // its zero.
    EXPECT_EQ(lineIndex(getLines, "Content-Length"), -1);
}

TEST_F(HttpTransferTest, CookiesGoOutPercentEncodedInNameOrderAndComeBackDecoded)
{
    ScriptedHttpServer server([](const std::string&) {
        return ScriptedHttpServer::answer(
            200, "{}", {"Set-Cookie: connect.sid=s%3Aab%2Fc; Path=/; HttpOnly", "Set-Cookie: plain=1; Path=/"});
    });
    // Uses the transfer object directly, because the cookies are set on it by hand here instead of
    // coming from the jar.
    HttpTransfer transfer;
    transfer.url = server.baseUrl() + "/api/hello";
    // Given out of order, with a space in a name, a slash and a two-byte letter in a value, and
    // one empty value, which must still go out as a name with an equals sign.
    transfer.setCookies({{"z", "1"}, {"a b", "x/y~\xc3\xa9"}, {"connect.sid", ""}});
    const Response response = transfer.post();
    ASSERT_EQ(response.status, 200);
    const std::vector<std::string> lines = headerLines(server.requests()[0]);
    const int cookie = lineIndex(lines, "Cookie: ");
    ASSERT_GE(cookie, 0);
    // rfind with position 0 asks whether the line starts with this text, so whatever follows the
    // last cookie is left open. The space, the slash and each byte of the letter become escapes
    // with lower-case digits, while the tilde stays.
    EXPECT_EQ(lines[cookie].rfind("Cookie: a%20b=x%2fy~%c3%a9; connect.sid=; z=1;", 0), 0u) << lines[cookie];
    // The service wrote its escapes with upper-case digits, %3A and %2F, and they are decoded as
    // well; Path and HttpOnly are not part of the value.
    EXPECT_EQ(response.cookies.at("connect.sid"), "s:ab/c");
    EXPECT_EQ(response.cookies.at("plain"), "1");
}

TEST_F(HttpTransferTest, TheCookieJarCarriesCookiesToLaterExchangesAndOnlyItsOwnerReadsIt)
{
    int answered = 0;
    ScriptedHttpServer server([&answered](const std::string&) {
        // Only the first answer sets the cookie, so whatever the second exchange sends or reports
        // must have come from the jar.
        return ++answered == 1 ? ScriptedHttpServer::answer(200, "{}", {"Set-Cookie: connect.sid=abc; Path=/"})
                               : ScriptedHttpServer::answer(200, "{}");
    });
    EXPECT_EQ(qz::api::performHttpRequest(record(server.baseUrl() + "/api/hello")).status, 200);
    const Response second = qz::api::performHttpRequest(record(server.baseUrl() + "/api/query"));
    ASSERT_EQ(server.requestCount(), 2u);
    EXPECT_GE(lineIndex(headerLines(server.requests()[1]), "Cookie: connect.sid=abc"), 0);
    // The response lists the jar's cookie even though this answer set none.
    EXPECT_EQ(second.cookies.at("connect.sid"), "abc");
    // The word struct is needed because a function of the same name hides the type.
    struct stat info {};
    ASSERT_EQ(::stat((storage.storage() + "cookies.txt").c_str(), &info), 0);
    // The mask strips the file type bits from the mode, leaving the permissions: reading and
    // writing for the owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(HttpTransferTest, ExchangesSideBySideAllCarryTheSessionCookieOfTheJar)
{
    // The login's answer sets the session cookie; then many exchanges run at once, as the
    // gallery fetches a page of pictures. Each reads the jar while others end: none may go out
    // without the cookie, and the ones that set nothing leave the jar as the login wrote it.
    ScriptedHttpServer server([](const std::string& request) {
        if (request.rfind("POST /api/hello", 0) == 0 || request.rfind("GET /api/hello", 0) == 0)
            return ScriptedHttpServer::answer(200, "{}", {"Set-Cookie: connect.sid=s3ss10n; Path=/"});
        return ScriptedHttpServer::answer(200, "{\"picture\":true}");
    });
    // Has to finish before any thread starts, as the others rely on the cookie it leaves in the
    // jar.
    ASSERT_EQ(qz::api::performHttpRequest(record(server.baseUrl() + "/api/hello")).status, 200);
    constexpr int kThreads = 12;
    constexpr int kEach = 10;
    std::vector<std::thread> threads;
    // Atomic because all the threads count into it.
    std::atomic<int> answered{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                if (qz::api::performHttpRequest(record(server.baseUrl() + "/api/getplayerfile/a/b.png")).status == 200)
                    ++answered;
        });
    }
    // Joined before the count and the request list are read, so both are final.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(answered.load(), kThreads * kEach);
    const std::vector<std::string> requests = server.requests();
    // 12 threads with 10 exchanges each, and the login before them: 121 requests.
    ASSERT_EQ(requests.size(), size_t(kThreads * kEach + 1));
    int without = 0;
    // Starts at 1 because request 0 is the login, which went out before there was a cookie.
    for (size_t i = 1; i < requests.size(); ++i)
        without += lineIndex(headerLines(requests[i]), "Cookie: connect.sid=s3ss10n") < 0 ? 1 : 0;
    EXPECT_EQ(without, 0) << "exchanges sent without the session cookie";
    // Read after all 120 exchanges have ended: none of them may have replaced the jar with one
    // that lacks the cookie.
    const std::string jar = testsupport::TempStorage::readAll(storage.storage() + "cookies.txt");
    EXPECT_NE(jar.find("s3ss10n"), std::string::npos) << jar;
}

TEST_F(HttpTransferTest, AFileUploadIsAMultipartBodyOfItsFieldsInOrder)
{
    const std::string file = storage.storage() + "avatar.png";
    // The length is spelled out because the bytes contain a zero, where a plain C string would
    // end. Together with the line ends inside, it shows that the upload treats the file as raw
    // bytes; the same 19 are looked for in the request.
    testsupport::TempStorage::writeAll(file, std::string("\x89PNG\r\n\x1a\n-bytes-\0-end", 19));
    ScriptedHttpServer server([](const std::string&) { return ScriptedHttpServer::answer(200, "{}"); });
    HttpRequestData data = record(server.baseUrl() + "/api/sendplayerfile");
    // Each part is a name, a value, a content type and whether the value is a path. For the first
    // the file's bytes are sent and only the last piece of its path appears as filename; the
    // second goes out as plain text.
    data.formParts = {{"file", file, "image/png", true}, {"filename", "avatar.png", "", false}};
    ASSERT_EQ(qz::api::performHttpRequest(data).status, 200);
    const std::string request = server.requests().at(0);
    EXPECT_GE(lineIndex(headerLines(request), "Content-Type: multipart/form-data; boundary="), 0);
    const size_t filePart = request.find("Content-Disposition: form-data; name=\"file\"; filename=\"avatar.png\"");
    // Each search starts where the previous one hit, so type and bytes are those of the file part.
    // A miss gives npos, from which the next search misses too, so the checks can wait until all
    // are done.
    const size_t fileType = request.find("Content-Type: image/png", filePart);
    const size_t bytes = request.find(std::string("\x89PNG\r\n\x1a\n-bytes-\0-end", 19), fileType);
    // The blank line follows the name at once: a part with no content type of its own gets no such
    // line.
    const size_t namePart = request.find("Content-Disposition: form-data; name=\"filename\"\r\n\r\navatar.png\r\n");
    ASSERT_NE(filePart, std::string::npos);
    ASSERT_NE(fileType, std::string::npos);
    ASSERT_NE(bytes, std::string::npos);
    ASSERT_NE(namePart, std::string::npos);
    EXPECT_LT(bytes, namePart);
}

TEST_F(HttpTransferTest, AnAnswerLosesOneTrailingLineFeed)
{
    // Pairs of what is sent and what remains. Only a single line feed at the very end goes: a
    // second one stays, and so does the carriage return of a Windows line end.
    const std::pair<std::string, std::string> cases[] = {
        {"{}\n", "{}"}, {"{}\n\n", "{}\n"}, {"{}", "{}"}, {"\n", ""}, {"{}\r\n", "{}\r"}};
    for (const auto& [sent, kept] : cases) {
        // The body is copied into the handler under a name of its own, since C++17 does not let a
        // lambda capture a structured binding directly.
        ScriptedHttpServer server([body = sent](const std::string&) { return ScriptedHttpServer::answer(200, body); });
        const Response response = qz::api::performHttpRequest(record(server.baseUrl() + "/api/x"));
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, kept);
    }
}

TEST_F(HttpTransferTest, AfterARedirectOnlyTheLastAnswersHeadersRemain)
{
    ScriptedHttpServer server([](const std::string& request) {
        // Only the old address redirects. The request that follows gets the second answer
        // whichever method it arrives with.
        if (request.rfind("POST /api/old", 0) == 0) {
            return ScriptedHttpServer::answer(302, "", {"Location: /api/new", "X-First: 1"});
        }
        return ScriptedHttpServer::answer(200, R"({"result": true})",
                                          {"x-LAST:   2  ", "Content-Type: application/json"});
    });
    const Response response = qz::api::performHttpRequest(record(server.baseUrl() + "/api/old"));
    EXPECT_EQ(response.status, 200);
    // The relative Location is resolved against the server's address, and the response names the
    // place it finally came from.
    EXPECT_EQ(response.effectiveUrl, server.baseUrl() + "/api/new");
    EXPECT_EQ(response.headers.count("X-First"), 0u);
    // The name is found whatever its case. Blanks before the value are dropped, the two after it
    // are kept.
    EXPECT_EQ(response.headers.at("X-Last"), "2  ");
    EXPECT_EQ(response.headers.at("content-type"), "application/json");
}

TEST_F(HttpTransferTest, NoAnswerGivesStatusZero)
{
    // Opened before the first exchange, so it also holds the line that the timeout further down
    // writes.
    testsupport::LogCapture log;
    // Nobody listens.
    HttpRequestData refused = record("http://127.0.0.1:" + std::to_string(ScriptedHttpServer::closedPort()) + "/api/x");
    const Response none = qz::api::performHttpRequest(refused);
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.body.empty());

    // A service that takes the request and never answers: the exchange's limit ends it.
    ScriptedHttpServer silent([](const std::string&) { return std::string(); });
    HttpRequestData waiting = record(silent.baseUrl() + "/api/x");
    waiting.timeoutMs = 300;
    const Response late = qz::api::performHttpRequest(waiting);
    EXPECT_EQ(late.status, 0);
    // The request did arrive, so the zero status comes from the missing answer and not from a
    // failed connection.
    EXPECT_EQ(silent.requestCount(), 1u);
    // In seconds, and a little under the 300 ms limit to allow for imprecise timers; it shows that
    // the exchange waited and did not give up at once.
    EXPECT_GE(late.totalTime, 0.25);
    EXPECT_TRUE(log.contains("[HttpTransfer] " + silent.baseUrl() + "/api/x: Timeout"));

    // A status line that arrived before the limit does not make an answer.
    ScriptedHttpServer cut([](const std::string&) {
        // Promises 100 bytes and sends 15, so the body stays incomplete although the status line
        // said 200.
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"result\": true");
    });
    HttpRequestData partial = record(cut.baseUrl() + "/api/x");
    partial.timeoutMs = 300;
    EXPECT_EQ(qz::api::performHttpRequest(partial).status, 0);
}

TEST_F(HttpTransferTest, OnlyWebAddressesAreFollowed)
{
    ScriptedHttpServer server(
        [](const std::string&) { return ScriptedHttpServer::answer(302, "", {"Location: file:///etc/passwd"}); });
    const Response response = qz::api::performHttpRequest(record(server.baseUrl() + "/api/x"));
    // A refused redirect counts as no answer at all: the 302 that did arrive is not reported.
    EXPECT_EQ(response.status, 0);
    // The text that the first line of that file usually begins with; its absence shows that no
    // contents came through.
    EXPECT_EQ(response.body.find("root:"), std::string::npos);
    EXPECT_EQ(qz::api::performHttpRequest(record("file:///etc/passwd")).status, 0);
}

TEST_F(HttpTransferTest, StoppedTransfersEndAtOnce)
{
    ScriptedHttpServer silent([](const std::string&) { return std::string(); });
    // Stops transfers for the whole program and not just for this server, hence the permission
    // given back before the result is even looked at.
    HttpTransfer::stopTransfers();
    const Response response = qz::api::performHttpRequest(record(silent.baseUrl() + "/api/x"));
    HttpTransfer::allowTransfers();
    EXPECT_EQ(response.status, 0);
}

// Needs neither server nor jar, so it stands outside the fixture: these functions work on text
// alone.
TEST(HttpTransferText, EncodingDecodingAndHeaderLines)
{
    // Letters, the hyphen, the dot, the underscore and the tilde pass unchanged; the slash does
    // not, so a whole path cannot be encoded in one go without losing its separators.
    EXPECT_EQ(qz::api::urlEncode("a b/c~d-e.f_g"), "a%20b%2fc~d-e.f_g");
    EXPECT_EQ(qz::api::urlEncode("\xc3\xa9=;%"), "%c3%a9%3d%3b%25");
    EXPECT_EQ(qz::api::urlEncode(""), "");
    // Escapes are read with digits of either case. A plus stays a plus and does not become a
    // space, as it would in form data.
    EXPECT_EQ(qz::api::urlDecode("a%20b%2Fc%2fd+e"), "a b/c/d+e");
    // An escape with wrong digits or cut off at the end is copied as it stands.
    EXPECT_EQ(qz::api::urlDecode("%zz%4"), "%zz%4");
    // Four bytes by explicit length, as one of them is zero: encoding and decoding must bring back
    // every byte, 0 and 255 included.
    EXPECT_EQ(qz::api::urlDecode(qz::api::urlEncode(std::string("x\0y\xff", 4))), std::string("x\0y\xff", 4));

    // The second status line starts a new answer, so the Location of the first is forgotten and
    // one header remains.
    const HeaderMap redirected = qz::api::parseHeaders("HTTP/1.1 302 Found\r\nLocation: /b\r\n\r\n"
                                                       "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n");
    EXPECT_EQ(redirected.size(), 1u);
    EXPECT_EQ(redirected.at("content-type"), "text/plain");
    // No status line is needed here. The value starts after the first colon, with or without a
    // blank, so "C: x: y" keeps its second colon; the line without a colon adds nothing, which
    // leaves A, B and C.
    const HeaderMap odd = qz::api::parseHeaders("A:1\r\nB:\r\nC: x: y\r\nnocolon\r\nA: 2\r\n");
    EXPECT_EQ(odd.at("A"), "2") << "a repeated name keeps its last value";
    EXPECT_EQ(odd.at("B"), "");
    EXPECT_EQ(odd.at("C"), "x: y");
    EXPECT_EQ(odd.size(), 3u);

    EXPECT_TRUE(qz::api::caseInsensitiveLess("Content-Type", "expect"));
    // Neither is less than the other, so a map ordered this way treats both spellings as one key.
    EXPECT_FALSE(qz::api::caseInsensitiveLess("ABC", "abc"));
    EXPECT_FALSE(qz::api::caseInsensitiveLess("abc", "ABC"));
    // With case ignored "ab" is the beginning of "abc", and the shorter text comes first.
    EXPECT_TRUE(qz::api::caseInsensitiveLess("ab", "ABC"));
    // Compared as "z" (122) against "_" (95): letters alone change.
    EXPECT_FALSE(qz::api::caseInsensitiveLess("Z", "_"));
    // Changing to capitals instead would compare 95 with 90 and turn this order round.
    EXPECT_TRUE(qz::api::caseInsensitiveLess("_", "Z"));
}

} // namespace
