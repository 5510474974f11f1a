// The replay pictures: the game replays level 104's stored solution in an offscreen window and
// writes one picture per moment; all four exist at the window's size and show different frames.
#include "app/AppOptions.h"
#include "platform/storage/DataFolder.h"

#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Picture Load(const std::string& file)
{
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
    if (data == nullptr)
        return p;
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

// The share of pixels whose colour changed noticeably between two pictures of one size.
double ChangedShare(const Picture& a, const Picture& b)
{
    size_t changed = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c)
            d += std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c]));
        changed += d > 24;
    }
    return static_cast<double>(changed) / static_cast<double>(a.rgba.size() / 4);
}

std::string ReadAll(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ReplayShotsTest, WritesOneDifferentPicturePerMoment)
{
    const std::string dir = DataFolder::Path();
    const std::string shot = dir + "/shot.png";
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
                                std::string(CUBEHOARD_BINARY) + "' --data-dir '" + dir + "/data' --level 104 --replay" +
                                " --screenshot '" + shot + "' --size 270x480 > '" + dir + "/log.txt' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << ReadAll(dir + "/log.txt");

    std::vector<Picture> pictures;
    for (const std::string& moment : AppOptions::AllMoments()) {
        pictures.push_back(Load(AppOptions::MomentFile(shot, moment)));
        EXPECT_EQ(pictures.back().width, 270) << moment;
        EXPECT_EQ(pictures.back().height, 480) << moment;
    }
    ASSERT_FALSE(::testing::Test::HasFailure());
    // The twist moves a layer, the walk moves the astronaut, the win covers the planet with the
    // panel: each picture differs from every other in a visible part of the frame.
    const std::vector<std::string>& names = AppOptions::AllMoments();
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(ChangedShare(pictures[i], pictures[j]), 0.002) << names[i] << " and " << names[j];
    // The win picture is mostly panel, not sky and planet.
    EXPECT_GT(ChangedShare(pictures[0], pictures[3]), 0.3);
}

TEST(ReplayShotsTest, ALevelWithoutTwistsSaysWhichPictureIsMissing)
{
    const std::string dir = DataFolder::Path();
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
                                std::string(CUBEHOARD_BINARY) + "' --data-dir '" + dir + "/data' --level 101 --replay" +
                                " --moments start,twist --screenshot '" + dir + "/s.png' --size 270x480 > '" + dir +
                                "/log.txt' 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(ReadAll(dir + "/log.txt").find("no \"twist\" picture"), std::string::npos) << ReadAll(dir + "/log.txt");
    EXPECT_TRUE(std::ifstream(dir + "/s-start.png").good());
}
}  // namespace
