#pragma once
// A real online service for a test: the built pixelworld-service program, started on a free
// loopback port with a fresh data folder and a fresh database (a SQLite file, or a schema of
// its own in the PostgreSQL server named by PIXELWORLD_TEST_POSTGRES), stopped and removed
// when the object goes. Tests of the game's REST client point the client at baseUrl().

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

enum class ServiceBackend { Sqlite, Postgres };

// "Sqlite" / "Postgres", for test names.
std::string serviceBackendName(ServiceBackend backend);
// For GoogleTest's messages.
void PrintTo(ServiceBackend backend, std::ostream* out);

class ServiceProcess {
public:
    struct Options {
        ServiceBackend backend = ServiceBackend::Sqlite;
        bool https = false;
        // More options for the program (limits, a minimum version, ...).
        std::vector<std::string> arguments;
        // The database of another service process to share (its getDatabase()); empty for a
        // fresh one of this process's own.
        std::string sharedDatabase;
        // Environment settings ("NAME=value") for the program, besides the test's own.
        std::vector<std::string> environment;
        // The program's own default: the game's quest worlds shared at the first start. Off, a
        // test's service starts with an empty gallery.
        bool gameQuestWorlds = false;
        // Four database connections, as many tests run side by side against one server; false
        // leaves the service's own number (a load measurement of the defaults).
        bool fewConnections = true;
    };

    // The PostgreSQL server for tests (PIXELWORLD_TEST_POSTGRES); empty when none is set.
    static std::string postgresUrl();
    // The service program run: the one built beside the tests, or another build named by
    // PIXELWORLD_SERVICE_PROGRAM (to measure one build against another).
    static std::string program();

    explicit ServiceProcess(Options options);
    ServiceProcess() : ServiceProcess(Options()) {}
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Starts the program (again, on the same data, after stop() or kill()); false with
    // error() telling why, the program's own output included.
    bool start();
    // Asks the program to end (SIGTERM) and waits for it.
    void stop();
    // Ends it at once (SIGKILL), as a crash would, and waits for it.
    void kill();
    bool isRunning() const { return pid > 0; }
    // The environment settings of the next start().
    void setEnvironment(std::vector<std::string> environment) { options.environment = std::move(environment); }

    // Runs one administration command of the program on the same database ("--grant-editor",
    // an account id); true when it succeeded.
    bool administer(const std::vector<std::string>& arguments);
    // Forgets every session in the database, as a service moved onto another database would
    // (best done while the program is stopped); true when it worked.
    bool endSessions();

    int getPort() const { return port; }
    // "http://127.0.0.1:<port>" (or https); the API is below "/api".
    std::string baseUrl() const;
    const std::string& getDataFolder() const { return dataFolder; }
    // The certificate an HTTPS service answers with (its own self-signed one).
    std::string certificateFile() const { return dataFolder + "/cert.pem"; }
    std::string outboxFolder() const { return dataFolder + "/outbox"; }
    // The password (the line indented by four blanks) of the newest mail in the outbox to an
    // address; empty when there is none.
    std::string mailedPassword(const std::string& email) const;
    // The key the service checks Steam's tickets with (made at its first start), as the game's
    // Steam stand-in is given it; and a ticket of that Steam for a Steam id, issued at a time
    // (seconds since 1970; 0: now).
    std::string steamTicketKey() const;
    std::string steamTicket(const std::string& steamId, int64_t issued = 0) const;
    // The SQLite file, or the PostgreSQL connection string with the test's schema.
    const std::string& getDatabase() const { return database; }
    const std::string& getError() const { return error; }

private:
    std::vector<std::string> commandLine() const;

    Options options;
    std::string dataFolder;
    std::string database;
    std::string schema;
    std::string error;
    int pid = -1;
    int port = 0;
};

} // namespace testsupport
