#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/GlobalNotifier.h"

namespace testsupport {

// Listens to named events on the application-wide bus and keeps what arrives. Construction
// first delivers (and so drops) whatever earlier tests left queued.
class EventRecorder : public qz::tools::GlobalListener {
public:
    explicit EventRecorder(std::vector<std::string> names);
    ~EventRecorder() override;

    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    // Delivers the queued events (what the end of a game tick does).
    void dispatch();

    struct Received {
        std::string name;
        qz::tools::Any data;
    };
    const std::vector<Received>& received() const { return events; }
    int count(const std::string& name) const;
    void clear() { events.clear(); }

private:
    std::vector<std::string> names;
    std::vector<Received> events;
};

} // namespace testsupport
