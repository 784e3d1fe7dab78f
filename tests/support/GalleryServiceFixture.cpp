/*
 * Fills a running service with predictable worlds and reads back its search results. Seeding signs
 * up the authors first, then saves and shares each world, and rates some last, because a rating
 * needs the id the service returned. Title, tag, author and stars all follow from the world's
 * index, so a test can work out what to expect.
 */
#include "support/GalleryServiceFixture.h"

#include <cstdio>

namespace testsupport {

namespace {

const char* const kTags[] = {"game", "pixelart", "music", "laser", ""};

} // namespace

std::vector<std::string> GalleryServiceFixture::seedArguments()
{
    return {"--rate-limit", "100000", "--address-rate-limit", "100000"};
}

bool GalleryServiceFixture::seedGallery(int count, int authorCount)
{
    authors.clear();
    seeded.clear();
    for (int a = 0; a < authorCount; ++a) {
        authors.push_back(std::make_unique<ServiceClient>(*service));
        if (!authors.back()->signUp()) return false;
    }
    for (int i = 0; i < count; ++i) {
        ServiceClient& author = *authors[size_t(i % authorCount)];
        char title[32];
        // The same remainder picks the tag, so every "Castle" world is also a "game" world.
        std::snprintf(title, sizeof title, i % 5 == 0 ? "Castle %03d" : "Gallery world %03d", i);
        const std::string tag = kTags[i % 5];
        const std::string tags = tag.empty() ? "[]" : "[\"" + tag + "\"]";
        const std::string id = saveWorld(author, title, tags);
        if (id.empty() || !shareWorld(author, id, title, tags)) return false;
        seeded.push_back(SeededWorld{id, title, author.kivid, tag});
    }
    for (int i = 0; i < count; i += 3) {
        // With 4 authors, world 3 belongs to author 3 and is rated by author 0 with 4 stars. A
        // single author would rate their own worlds.
        ServiceClient& rater = *authors[size_t((i + 1) % authorCount)];
        const ServiceReply rated = rater.post("/world/rate", "{\"id\":" + jsonText(seeded[size_t(i)].id) +
                                                                 ",\"rating\":" + std::to_string(i % 5 + 1) + "}");
        if (!rated.ok()) return false;
    }
    return true;
}

std::vector<std::string> GalleryServiceFixture::serviceOrder(ServiceClient& asker, const std::string& path,
                                                             const std::string& body, int total)
{
    std::vector<std::string> ids;
    for (int from = 0; from < total; from += 100) {
        std::string page = body;
        // The paging members go in before the closing brace, so the body must end with it; "{}"
        // has size 2 and takes no leading comma.
        page.insert(page.size() - 1,
                    std::string(page.size() > 2 ? "," : "") + "\"from\":" + std::to_string(from) + ",\"size\":100");
        const ServiceReply reply = asker.post(path, page);
        if (!reply.ok() || reply.get("hits") == nullptr) break;
        for (const qz::tools::JSONNode* hit : reply.get("hits")->as_array()) ids.push_back(hit->get("id")->as_string());
        // An empty page ends the search early. The total only limits where pages start: 250 asks
        // from 0, 100 and 200, and may return up to 300 ids.
        if (reply.get("hits")->as_array().empty()) break;
    }
    return ids;
}

} // namespace testsupport
