// Bytes as the characters of their numbers: every byte there and back, and
// text that holds anything else refused.
#include "host/common/latin1_text.h"

#include <gtest/gtest.h>

namespace {

TEST(Latin1Text, EveryByteTravelsAsOneCharacterAndComesBackTheSame)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    std::string text = host::latin1ToUtf8(all);
    EXPECT_EQ(text.size(), 128u + 2 * 128u);
    EXPECT_EQ(host::latin1ToUtf8("\xFF"), "\u00FF");
    EXPECT_EQ(host::utf8ToLatin1(text), all);
}

TEST(Latin1Text, TextBeyondU00FFOrNotUtf8IsRefused)
{
    for (const char* text : {"\u0100", "\u20AC", "\xFF", "\xC3", "\xC3\x28", "\xE2\x82\xAC"}) {
        EXPECT_FALSE(host::utf8ToLatin1(text)) << text;
    }
}

}  // namespace
