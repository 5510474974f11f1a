// The picture test: the game renders level 101 (or, in a build without the level builder, the
// demo planet) through SDL's offscreen driver and Mesa's software GL and writes a PNG; the
// picture must show the scene (not one flat colour) with the planet's colours where the planet
// is, in portrait and in landscape.
#include "platform/storage/DataFolder.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Picture Render(const std::string& size, const std::string& level)
{
    const std::string dir = DataFolder::Path();
    const std::string file = dir + "/shot-" + size + ".png";
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
                                std::string(CUBEHOARD_BINARY) + "' --data-dir '" + dir + "' --level " + level +
                                " --screenshot '" + file + "' --frames 4 --size " + size + " > '" + dir + "/log.txt' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
    if (data == nullptr)
        return p;
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

void ExpectPlanetInTheMiddle(const Picture& p, int width, int height)
{
    ASSERT_EQ(p.width, width);
    ASSERT_EQ(p.height, height);
    std::set<uint32_t> colours;
    for (int y = 0; y < p.height; y += 3)
        for (int x = 0; x < p.width; x += 3) {
            const uint8_t* c = p.At(x, y);
            colours.insert(static_cast<uint32_t>(c[0] >> 3) | (c[1] >> 3) << 5 | (c[2] >> 3) << 10);
        }
    EXPECT_GT(colours.size(), 200u) << "the picture is (nearly) one flat colour";
    // The Moon's cubelets are slate blue-greys (darker than its pale roads); the sky around
    // them is deep navy, bluer than any grey of the planet. Most of the
    // picture's central square must be cube (small enough to fit inside the planet whether the
    // level's camera or the demo's frames it).
    int cube = 0, total = 0;
    const int side = std::min(width, height) / 8;
    for (int y = height / 2 - side; y < height / 2 + side; y += 2)
        for (int x = width / 2 - side; x < width / 2 + side; x += 2) {
            const uint8_t* c = p.At(x, y);
            const int r = c[0], g = c[1], b = c[2];
            const bool greyish = std::abs(r - g) < 40 && std::abs(g - b) < 50 && b - r < 45 && r + g + b > 100;
            const bool sand = r > 150 && g > 120 && b < r;  // the roads
            cube += greyish || sand;
            total++;
        }
    EXPECT_GT(cube, total * 6 / 10) << cube << " of " << total << " central pixels show the planet";
    // The corners show the sky, not the planet.
    const uint8_t* corner = p.At(4, 4);
    EXPECT_LT(corner[0] + corner[1], 160);
    EXPECT_GT(corner[2], corner[0]);
}

TEST(ScreenshotTest, PortraitPictureShowsThePlanet) { ExpectPlanetInTheMiddle(Render("540x960", "101"), 540, 960); }

TEST(ScreenshotTest, LandscapePictureShowsThePlanet) { ExpectPlanetInTheMiddle(Render("960x540", "101"), 960, 540); }
}  // namespace
