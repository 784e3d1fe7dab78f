// A fatal signal in the program: the stack of the faulting thread goes to the standard error,
// then the process ends by that same signal; a handler already in place (a sanitizer's) is kept.
// Each case runs in a child process whose standard error the test reads back.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ProgramEntry.h"

namespace {

struct Ended {
    bool exited = false;
    int code = -1;
    int signal = 0;
    // What the child wrote to its standard error.
    std::string errors;
};

Ended runChild(void (*body)())
{
    Ended ended;
    int channel[2];
    if (::pipe(channel) != 0) return ended;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(channel[1], STDERR_FILENO);
        ::close(channel[0]);
        ::close(channel[1]);
        body();
        ::_exit(0);
    }
    ::close(channel[1]);
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(channel[0], buffer, sizeof(buffer))) > 0) ended.errors.append(buffer, size_t(count));
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return ended;
    ended.exited = WIFEXITED(status);
    if (ended.exited) ended.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    return ended;
}

int* volatile nowhere = nullptr;

// The lines of a written stack: one a frame, each with its address in brackets.
int frameLines(const std::string& text)
{
    int lines = 0;
    for (size_t at = text.find("[0x"); at != std::string::npos; at = text.find("[0x", at + 1)) ++lines;
    return lines;
}

bool faultsAreHandledHere()
{
    struct sigaction current {};
    return ::sigaction(SIGSEGV, nullptr, &current) == 0 && current.sa_handler != SIG_DFL;
}

TEST(FatalSignal, TheStackIsWrittenAndTheProcessEndsByTheSameSignal)
{
    if (faultsAreHandledHere()) GTEST_SKIP() << "faults are handled by another handler in this program";
    struct Case {
        const char* what;
        void (*body)();
        int signal;
    };
    const Case cases[] = {
        {"a write through a null pointer",
         [] {
             guardFatalSignals(false);
             *nowhere = 1;
         },
         SIGSEGV},
        {"an abort",
         [] {
             guardFatalSignals(false);
             std::abort();
         },
         SIGABRT},
        {"an arithmetic fault",
         [] {
             guardFatalSignals(false);
             std::raise(SIGFPE);
         },
         SIGFPE},
    };
    for (const Case& c : cases) {
        const Ended ended = runChild(c.body);
        EXPECT_FALSE(ended.exited) << c.what << ": exited with " << ended.code;
        EXPECT_EQ(ended.signal, c.signal) << c.what;
        const std::string heading = "[crash] signal " + std::to_string(c.signal) + ", the stack";
        EXPECT_NE(ended.errors.find(heading), std::string::npos) << c.what << " wrote:\n" << ended.errors;
        EXPECT_GE(frameLines(ended.errors), 3) << c.what << " wrote:\n" << ended.errors;
        EXPECT_NE(ended.errors.find("test_app"), std::string::npos) << c.what << ": no frame of this program";
    }
}

TEST(FatalSignal, AHandlerAlreadyInPlaceIsKept)
{
    if (faultsAreHandledHere()) GTEST_SKIP() << "faults are handled by another handler in this program";
    const Ended ended = runChild([] {
        std::signal(SIGSEGV, [](int) {
            const char text[] = "own handler\n";
            [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, sizeof(text) - 1);
            ::_exit(7);
        });
        guardFatalSignals(false);
        *nowhere = 1;
    });
    EXPECT_TRUE(ended.exited && ended.code == 7) << "signal " << ended.signal;
    EXPECT_NE(ended.errors.find("own handler"), std::string::npos);
    EXPECT_EQ(ended.errors.find("[crash]"), std::string::npos) << ended.errors;
}

} // namespace
