// pixelworld-service: the game's online service. See the README ("The online service").

#include "server/Service.h"
#include "server/ServiceOptions.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::fputs(service::serviceUsage().c_str(), stdout);
            return 0;
        }
    }
    service::ServiceOptions options;
    std::string error;
    if (!service::parseServiceOptions(arguments, options, error)) {
        std::fprintf(stderr, "pixelworld-service: %s\n%s", error.c_str(), service::serviceUsage().c_str());
        return 2;
    }

    try {
        if (!options.adminCommand.empty()) return service::Service::runAdministration(options);

        // SIGTERM and SIGINT are taken by a thread of their own, which stops the server; every
        // other thread (the request threads included) starts with them blocked.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGTERM);
        sigaddset(&stopSignals, SIGINT);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        std::signal(SIGPIPE, SIG_IGN);

        service::Service server(options);
        const int port = server.bind();
        std::printf("pixelworld-service listening on %s://%s:%d\n", server.usesTls() ? "https" : "http",
                    options.listenAddress.c_str(), port);
        std::fflush(stdout);

        std::thread signals([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.stop();
        });
        server.run();
        // run() also ends when listening fails; wake the signal thread in that case.
        pthread_kill(signals.native_handle(), SIGTERM);
        signals.join();
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "pixelworld-service: %s\n", failure.what());
        return 1;
    }
}
