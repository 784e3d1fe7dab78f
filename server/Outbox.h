#pragma once
// Mail the service would send (new passwords, account welcome), written as one text file per
// message into the outbox folder; no mail server is run here. Each file is written under a
// temporary name of its writer's own (naming the writing process), synchronised and renamed,
// so a reader never sees half a message; what a killed writer leaves is removed at the next
// start. The folder and its files are readable by the service's user only: the mails hold
// passwords.

#include <cstdint>
#include <string>

namespace service {

class Outbox {
public:
    explicit Outbox(std::string folder);

    // False when the message could not be written.
    bool send(const std::string& to, const std::string& subject, const std::string& text);
    // The same for a message that has an id of its own and the time it was made (milliseconds):
    // its file is named by them, so writing it again (after a crash, or from another process)
    // leaves one file, not two.
    bool deliver(const std::string& id, int64_t created, const std::string& to, const std::string& subject,
                 const std::string& text);

    // Removes the temporary files of writers that are gone (a process that no longer runs, or
    // a file older than ten minutes) and returns how many went. Their messages are still queued
    // and written again.
    int removeLeftovers() const;

    const std::string& getFolder() const { return folder; }

private:
    std::string folder;
};

} // namespace service
