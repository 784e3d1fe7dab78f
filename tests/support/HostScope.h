#pragma once
// Puts a host in place for the life of the scope and puts the one before back afterwards: any
// host class with static get() and set(Host*) (ProfileHost, EntityHost, GameplayHost,
// PlayFlow, StoryHost).

namespace testsupport {

template <class Host>
class HostScope {
public:
    explicit HostScope(Host& host) : previous(&Host::get()) { Host::set(&host); }
    ~HostScope() { Host::set(previous); }
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;

private:
    Host* previous;
};

} // namespace testsupport
