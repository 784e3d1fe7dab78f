#pragma once

#include <gtest/gtest.h>

#include <pthread.h>

#include <type_traits>

namespace testsupport {

// Runs a function on a thread with a small stack (256 KiB), where work that recursed once per
// item of a long input would overflow long before its end.
template <class F>
void runOnSmallStack(F&& function)
{
    using Function = std::remove_reference_t<F>;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    auto body = [](void* argument) -> void* {
        (*static_cast<Function*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &function), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

} // namespace testsupport
