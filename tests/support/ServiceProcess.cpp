/*
 * Runs the service program as a child process on a temporary folder and a database chosen in the
 * constructor. start() forks the program with commandLine() and reads its first output line to
 * learn the port; stop() and kill() end it and reset pid, which marks whether a program is
 * running. Folder, database and port outlive a stop, so the next start() continues on the same
 * data. The destructor stops the program before it removes what the constructor made. Other
 * methods read files the service leaves in the folder or work on its database directly.
 */
#include "support/ServiceProcess.h"

#include "server/Database.h"

#include "foundation/SignedTicket.h"

#include <pqxx/pqxx>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <random>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef PIXELWORLD_SERVICE_BINARY
#error "PIXELWORLD_SERVICE_BINARY names the built service program"
#endif

namespace testsupport {

namespace {

constexpr int kStartTimeoutMs = 20000;

std::string randomSuffix()
{
    std::random_device device;
    std::mt19937_64 generator(device());
    // Lower-case letters and digits need no quoting in PostgreSQL and no escaping in a URL, and
    // the constructor relies on both.
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    for (int i = 0; i < 12; ++i) text += kDigits[generator() % 36];
    return text;
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits for the child and returns its exit status (-1 when it did not end within the time).
int waitFor(int pid, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const int done = ::waitpid(pid, &status, WNOHANG);
        // This is the raw wait status, not the exit code: exit code 3 arrives as 768, so callers
        // need WIFEXITED and WEXITSTATUS.
        if (done == pid) return status;
        // There is no such child to wait for, for instance because it was already reaped, so it
        // counts as ended.
        if (done < 0 && errno != EINTR) return 0;
        if (std::chrono::steady_clock::now() > deadline) return -1;
        ::usleep(2000);
    }
}

int runAndWait(const std::vector<std::string>& command, const std::string& logFile)
{
    const int child = ::fork();
    if (child == 0) {
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        // The pointers refer to the strings in command, which must stay unchanged until execv; the
        // closing null marks the end of the list.
        std::vector<char*> argv;
        for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (child < 0) return -1;
    const int status = waitFor(child, 60000);
    // A timeout or death by a signal gives -1. A program that could not be executed gives 127 from
    // the child's _exit.
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::string serviceBackendName(ServiceBackend backend)
{
    return backend == ServiceBackend::Postgres ? "Postgres" : "Sqlite";
}

void PrintTo(ServiceBackend backend, std::ostream* out)
{
    *out << serviceBackendName(backend);
}

std::string ServiceProcess::postgresUrl()
{
    const char* url = std::getenv("PIXELWORLD_TEST_POSTGRES");
    return url != nullptr ? url : "";
}

ServiceProcess::ServiceProcess(Options givenOptions) : options(std::move(givenOptions))
{
    const std::string base = std::filesystem::temp_directory_path().string() + "/pixelworld-service-XXXXXX";
    // mkdtemp writes the real name over the X characters, so it needs a writable buffer with a
    // terminating zero.
    std::vector<char> folder(base.begin(), base.end());
    folder.push_back('\0');
    if (::mkdtemp(folder.data()) != nullptr) dataFolder = folder.data();

    // A shared database wins over the backend setting. schema stays empty, so the destructor
    // leaves the other process's data alone.
    if (!options.sharedDatabase.empty()) {
        database = options.sharedDatabase;
        return;
    }
    if (options.backend == ServiceBackend::Sqlite) {
        database = dataFolder + "/service.sqlite";
        return;
    }
    const std::string url = postgresUrl();
    if (url.empty()) {
        error = "PIXELWORLD_TEST_POSTGRES is not set";
        return;
    }
    // A schema of the test's own, named in the connection string's search path.
    schema = "test_" + randomSuffix();
    try {
        pqxx::connection link(url);
        pqxx::work work(link);
        work.exec("CREATE SCHEMA " + work.quote_name(schema));
        work.commit();
    } catch (const std::exception& failure) {
        error = std::string("cannot prepare PostgreSQL: ") + failure.what();
        // With no schema name the destructor has nothing to drop, and the empty database makes
        // start() fail with this error.
        schema.clear();
        return;
    }
    database = url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
}

ServiceProcess::~ServiceProcess()
{
    // The program must be gone first, or it would still be using the schema and files removed
    // below.
    stop();
    if (!schema.empty()) {
        try {
            pqxx::connection link(postgresUrl());
            pqxx::work work(link);
            work.exec("DROP SCHEMA " + work.quote_name(schema) + " CASCADE");
            work.commit();
        } catch (const std::exception&) {
            // A schema left behind is only litter in a throw-away test server.
        }
    }
    if (!dataFolder.empty()) {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder, ignored);
    }
}

std::string ServiceProcess::program()
{
    const char* other = std::getenv("PIXELWORLD_SERVICE_PROGRAM");
    return other != nullptr && *other != '\0' ? std::string(other) : std::string(PIXELWORLD_SERVICE_BINARY);
}

std::vector<std::string> ServiceProcess::commandLine() const
{
    // port is 0 before the first start, which lets the system pick a free one. Later starts pass
    // the port learned then, so the base URL that clients hold stays valid across a restart.
    std::vector<std::string> command = {program(), "--data", dataFolder, "--database", database, "--listen",
                                        "127.0.0.1", "--port", std::to_string(port),
                                        // Fast password hashes: the tests make many accounts.
                                        "--password-iterations", "1000"};
    if (options.fewConnections) {
        command.push_back("--threads");
        command.push_back("4");
    }
    if (!options.https) command.push_back("--http");
    if (!options.gameQuestWorlds) command.push_back("--no-quest-worlds");
    for (const std::string& argument : options.arguments) command.push_back(argument);
    return command;
}

bool ServiceProcess::start()
{
    if (pid > 0) return true;
    if (dataFolder.empty() || database.empty()) {
        // An error from the constructor is kept, as it tells the real cause.
        if (error.empty()) error = "no data folder";
        return false;
    }
    int output[2];
    if (::pipe(output) != 0) {
        error = "pipe failed";
        return false;
    }
    const std::string logFile = dataFolder + "/service.log";
    const std::vector<std::string> command = commandLine();
    const int child = ::fork();
    if (child == 0) {
        // A test program that dies takes its service with it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(output[0]);
        ::dup2(output[1], 1);
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) ::dup2(log, 2);
        // putenv keeps the pointer instead of copying, which is fine here: the strings live until
        // execv, and only the child's environment changes.
        for (const std::string& setting : options.environment) ::putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv;
        for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    if (child < 0) {
        ::close(output[0]);
        error = "fork failed";
        return false;
    }
    // Set before the wait below, so that kill() can end and reap a program that never reports its
    // port.
    pid = child;

    // The program names its port on its first line once it listens.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (line.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd waiting{output[0], POLLIN, 0};
        // A timeout or an interrupting signal leads back to the deadline check above.
        if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[256];
        const ssize_t got = ::read(output[0], buffer, sizeof(buffer));
        // A read of 0 means the program closed its output, usually by exiting. It shows up only
        // because the parent closed its own copy of the write end.
        if (got <= 0) break;
        line.append(buffer, static_cast<size_t>(got));
    }
    ::close(output[0]);
    const size_t colon = line.rfind(':');
    if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
        // Ending the program first means that the log read next is complete.
        kill();
        error = "the service did not start: " + readFile(logFile);
        return false;
    }
    port = std::atoi(line.c_str() + colon + 1);
    return true;
}

void ServiceProcess::stop()
{
    // This guard matters: a pid of -1 passed to the system's kill would signal every process the
    // user may signal.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    // The program gets ten seconds to end by itself. The second wait reaps it after SIGKILL, so no
    // zombie is left.
    if (waitFor(pid, 10000) < 0) {
        ::kill(pid, SIGKILL);
        waitFor(pid, 10000);
    }
    pid = -1;
}

void ServiceProcess::kill()
{
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    waitFor(pid, 10000);
    pid = -1;
}

bool ServiceProcess::administer(const std::vector<std::string>& arguments)
{
    // Built apart from commandLine(), since the options for listening are not passed to an
    // administration command.
    std::vector<std::string> command = {program(), "--data", dataFolder, "--database", database};
    for (const std::string& argument : arguments) command.push_back(argument);
    return runAndWait(command, dataFolder + "/administration.log") == 0;
}

bool ServiceProcess::endSessions()
{
    try {
        std::unique_ptr<service::Database> opened = service::Database::open(database, 1);
        opened->transaction(service::Database::Access::Write,
                            [](service::SqlSession& sql) { sql.execute("DELETE FROM sessions"); });
        return true;
    } catch (const std::exception& failure) {
        error = std::string("cannot end the sessions: ") + failure.what();
        return false;
    }
}

std::string ServiceProcess::baseUrl() const
{
    return std::string(options.https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port);
}

std::string ServiceProcess::mailedPassword(const std::string& email) const
{
    std::string found;
    std::filesystem::file_time_type newest;
    std::error_code error;
    // With the error_code form a missing outbox gives an empty loop, and so an empty password,
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(outboxFolder(), error)) {
        if (entry.path().extension() != ".eml") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string mail = text.str();
        const size_t at = mail.find("\n    ");
        if (mail.find("To: " + email) == std::string::npos || at == std::string::npos) continue;
        // Directory order is arbitrary, so the write times decide which mail is the newest.
        if (!found.empty() && entry.last_write_time() < newest) continue;
        newest = entry.last_write_time();
        // Skips the line break and the four blanks: with at = 10 and the next line break at 18,
        // the password is the 3 characters from 15.
        found = mail.substr(at + 5, mail.find('\n', at + 5) - at - 5);
    }
    return found;
}

std::string ServiceProcess::steamTicketKey() const
{
    std::ifstream file(dataFolder + "/steam-ticket.key");
    std::string key;
    // Only the first line is the key, without its line break; a file that does not exist yet gives
    // an empty key.
    std::getline(file, key);
    return key;
}

std::string ServiceProcess::steamTicket(const std::string& steamId, int64_t issued) const
{
    return qz::tools::ticket::issue(steamTicketKey(), steamId, issued != 0 ? issued : std::time(nullptr));
}

} // namespace testsupport
