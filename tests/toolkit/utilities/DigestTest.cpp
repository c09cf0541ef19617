/*
 * Hashes small files written to a temporary folder and compares the results with known MD5 and
 * SHA-1 digests, in plain and dashed form. The remaining tests cover a file of 200,000 bytes and a
 * file that does not exist.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestWorld.h"
#include "toolkit/MyUtilities.h"

using MyClasses::MyUtilities;

namespace {

class Digests : public testing::Test {
  protected:
    void SetUp() override { folder = testing_support::makeTempDir("digest"); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        auto path = folder / name;
        // Binary mode keeps the bytes as given, which the case with 0x00 and 0xFF needs. The
        // stream closes before the path is returned, so the hash reads a complete file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path folder;
};

struct DigestCase {
    std::string content;
    const char* md5Hex;
    // Null where the case has no SHA-1 value to compare; the loop then skips both SHA-1 checks.
    const char* sha1Hex;
};

TEST_F(Digests, UpperCaseHexWithAndWithoutDashes) {
    const DigestCase cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {std::string("\0\xff\x10", 3), "481E4551EC039AADA760901CF52B1917", nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto file = write("f" + std::to_string(n++), c.content);
        auto hex = MyUtilities::HashMD5Hex(file);
        ASSERT_TRUE(hex);
        EXPECT_EQ(*hex, c.md5Hex);
        auto dashed = MyUtilities::HashMD5(file);
        ASSERT_TRUE(dashed);
        // MD5 has 16 bytes: 32 hex digits and 15 dashes make 47. SHA-1 has 20 bytes: 40 digits and
        // 19 dashes make 59.
        EXPECT_EQ(dashed->size(), 47u);
        std::string undashed = *dashed;
        std::erase(undashed, '-');
        EXPECT_EQ(undashed, c.md5Hex);
        // Removing the dashes does not show where they stood, so the start is checked as well:
        // "abc" must begin with "90-01-".
        EXPECT_EQ(dashed->substr(0, 6),
                  std::string(c.md5Hex).substr(0, 2) + "-" + std::string(c.md5Hex).substr(2, 2) + "-");
        if (c.sha1Hex) {
            EXPECT_EQ(*MyUtilities::HashSHA1Hex(file), c.sha1Hex);
            EXPECT_EQ(MyUtilities::HashSHA1(file)->size(), 59u);
        }
    }
}

// Both files have the same length and differ in one byte, so a reader that stopped early would
// produce equal digests.
TEST_F(Digests, LargeFileIsHashedWhole) {
    std::string big(200'000, 'x');
    big[150'000] = 'y';
    auto a = MyUtilities::HashMD5Hex(write("a", big));
    big[150'000] = 'z';
    auto b = MyUtilities::HashMD5Hex(write("b", big));
    EXPECT_NE(*a, *b) << "a change past the first read block changes the digest";
}

// An absent file must give an empty result, not the digest of empty content, which is a valid
// answer for an empty file.
TEST_F(Digests, MissingFileHasNone) {
    EXPECT_FALSE(MyUtilities::HashMD5Hex(folder / "absent"));
    EXPECT_FALSE(MyUtilities::HashMD5(folder / "absent"));
    EXPECT_FALSE(MyUtilities::HashSHA1Hex(folder / "absent"));
    EXPECT_FALSE(MyUtilities::HashSHA1(folder / "absent"));
}

}  // namespace
