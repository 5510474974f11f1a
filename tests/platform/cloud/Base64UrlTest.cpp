// Base64url both ways: RFC 4648's vectors, the two characters it changes, and what a decoder
// must refuse.
#include "platform/cloud/Base64Url.h"

#include <gtest/gtest.h>

namespace {
// Runs base64url::Encode and Decode against fixed pairs in both directions, then gives Decode
// padded and malformed text. Decode returns a Result, which is tested for success before its bytes
// are read.
TEST(Base64UrlTest, EncodesAndDecodesTheStandardVectorsWithoutPadding)
{
    // The last pair's bits split into the values 62, 63, 62, 63, which this alphabet writes as -
    // and _.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xbf", "-_-_"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(base64url::Encode(bytes), text);
        Result<std::string> back = base64url::Decode(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, bytes) << text;
    }
}

TEST(Base64UrlTest, DecodingStopsAtPaddingAndRefusesForeignCharacters)
{
    Result<std::string> padded = base64url::Decode("Zm9vYg==");
    ASSERT_TRUE(padded);
    EXPECT_EQ(*padded, "foob");
    for (const char* bad : {"Zm9v!", "Zm 9v", "Zm9v\n"})
        EXPECT_FALSE(base64url::Decode(bad)) << bad;
}
}  // namespace
