// Video clips ("Video/"). The intro is six half-second scenes, each with its own sky colour,
// over which cells of sand fall and pile up on the ground, one 8-pixel cell at a time.
#include "Recipes.h"

#include <algorithm>

namespace media {

namespace {

constexpr int kIntroWidth = 320;
constexpr int kIntroHeight = 176;
constexpr int kIntroFps = 12;
constexpr int kFramesPerScene = 6;
constexpr int kCell = 8;

struct Rgb {
    uint8_t r, g, b;
};

// The sky of each scene, in order. The top-left corner of every frame shows only the sky.
constexpr Rgb kScenes[] = {{32, 64, 200}, {24, 168, 168}, {56, 184, 56}, {232, 192, 40}, {224, 88, 40}, {176, 56, 200}};

uint8_t darker(uint8_t value)
{
    return uint8_t(value / 3);
}

std::vector<RgbImage> intro()
{
    std::vector<RgbImage> frames;
    const int columns = kIntroWidth / kCell;
    const int total = int(std::size(kScenes)) * kFramesPerScene;
    for (int index = 0; index < total; ++index) {
        const Rgb sky = kScenes[index / kFramesPerScene];
        RgbImage frame(kIntroWidth, kIntroHeight);
        frame.fillRect(0, 0, kIntroWidth, kIntroHeight, sky.r, sky.g, sky.b);

        // The sun: a round of cells at the top right.
        for (int y = -2; y <= 2; ++y)
            for (int x = -2; x <= 2; ++x)
                if (x * x + y * y <= 5)
                    frame.fillRect(kIntroWidth - 5 * kCell + x * kCell, 4 * kCell + y * kCell, kCell, kCell, 255, 236,
                                   160);

        // The ground and a pile of sand growing in the middle.
        const int groundTop = kIntroHeight - 3 * kCell;
        frame.fillRect(0, groundTop, kIntroWidth, 3 * kCell, darker(sky.r), darker(sky.g), darker(sky.b));
        const int pile = 1 + index / 3;
        for (int c = 0; c < columns; ++c) {
            int distance = std::abs(c - columns / 2);
            int height = std::max(0, pile - distance);
            for (int h = 0; h < height; ++h)
                frame.fillRect(c * kCell, groundTop - (h + 1) * kCell, kCell - 1, kCell - 1, 236, 204, 120);
        }
        // Falling grains above the pile.
        for (int g = 0; g < 4; ++g) {
            int column = columns / 2 - 3 + 2 * g;
            int y = ((index * 3 + g * 5) % 9 + 6) * kCell;
            frame.fillRect(column * kCell, y, kCell - 1, kCell - 1, 250, 222, 140);
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace

Area videos()
{
    return {"videos", {}, {{"Video/intro.ogv", intro, kIntroFps}}};
}

} // namespace media
