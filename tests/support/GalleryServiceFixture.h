#pragma once
// The online service seeded with a gallery of shared worlds, for the gallery's tests against
// the real service: several players each save and share their worlds the way the game does
// (map and picture uploaded, the public record under the world's id), some rate the worlds of
// the others, and the test reads the service's own order of any search to compare with.

#include "support/ServiceFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class GalleryServiceFixture : public ServiceFixture {
protected:
    struct SeededWorld {
        std::string id;
        std::string title;
        // Account id of its author (as the service writes it in records).
        std::string author;
        std::string tag;
    };

    // Service arguments that let the seeding players and the game's client send as many
    // requests as the seeding and the tests need.
    static std::vector<std::string> seedArguments();

    // `count` worlds shared by `authors` players in turn: titles "Gallery world NNN", every
    // fifth "Castle NNN"; tags in turn "game", "pixelart", "music", "laser" and none; every
    // third world rated by the next player with 1 to 5 stars. False when a step failed.
    bool seedGallery(int count = 200, int authorCount = 4);

    // The ids of a search as the service answers it to `asker` (a "/world/search" or
    // "/world/getfromuser" body without "from" and "size"), page after page.
    static std::vector<std::string> serviceOrder(ServiceClient& asker, const std::string& path, const std::string& body,
                                                 int total);

    std::vector<std::unique_ptr<ServiceClient>> authors;
    std::vector<SeededWorld> seeded;
};

} // namespace testsupport
