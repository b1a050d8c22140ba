#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/variation_rules.h"

namespace quorvin {
namespace {

const std::vector<std::string> kNoWords = {""};
const std::vector<std::string> kSmallWords = {"", "on", "upon", "de", "la", "s"};

TEST(HasUnusualCapitalsTest, WithAndWithoutWordList) {
  struct Case {
    std::string text;
    bool withoutList;
    bool withList;
  };
  const Case cases[] = {
      {"Newcastle", false, false},
      {"Market Harborough", false, false},
      {"Ashby-De-La-Zouch", false, false},
      {"St. Helens", false, false},
      {"St.Helens", false, false},
      {"St.helens", true, true},
      {"Upton/Severn", false, false},
      {"Upton/severn", true, true},
      {"Wells,Somerset", false, false},
      {"Wells,somerset", true, true},
      {"Wells (Somerset)", false, false},
      {"Wells (somerset)", true, true},
      // ")" and "]" are not separators
      {"Wells(Somerset)Town", true, true},
      {"Wells  Town", false, false},
      // case errors
      {"newcastle", true, true},
      {"NewCastle", true, true},
      {"NEWCASTLE", true, true},
      // listed small words pass in any case
      {"Newcastle upon Tyne", true, false},
      {"Newcastle UPON Tyne", true, false},
      {"Newcastle uPoN Tyne", true, false},
      {"Stoke-on-Trent", true, false},
      {"Ashby-de-la-Zouch", true, false},
      {"Newcastle under Lyme", true, true},
      // the part after an apostrophe is a word of its own
      {"O'Brien", false, false},
      {"O'brien", true, true},
      {"Bishop's Stortford", true, false},
      // a bracketed start is expected in capitals
      {"[ST] Helens", false, false},
      {"[St] Helens", true, true},
      {"[st] Helens", true, true},
      {"[ST]ratford", false, false},
      {"[STR]atford", false, false},
      {"[Str]atford", true, true},
      {"[ST]Ratford", true, true},
      {"[ABC", false, false},
      {"[Abc", true, true},
      // markers and the dependency part play no part
      {"!Newcastle", false, false},
      {"!%Newcastle", false, false},
      {"% Newcastle", false, false},
      {"Newcastle%BEFORE 1850", false, false},
      {"%Newcastle%from 1850 on", false, false},
      {"!NEWCASTLE", true, true},
      {"%newcastle%From", true, true},
      // a word without a cased first character
      {"1st Ward", false, false},
      {"1St Ward", true, true},
      {"3 Ways", false, false},
      // letters beyond ASCII follow the code page
      {"\xC9tienne", false, false},
      {"\xE9tienne", true, true},
      {"\xC9TIENNE", true, true},
      {"Stra\xDF"
       "e",
       false, false},
      {"\x8A"
       "abac",
       false, false},
      {"\x9A"
       "abac",
       true, true},
      // nothing to check
      {"", false, false},
      {"\t", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasUnusualCapitals(c.text, kNoWords), c.withoutList) << '"' << c.text << '"';
    EXPECT_EQ(HasUnusualCapitals(c.text, kSmallWords), c.withList) << '"' << c.text << '"';
  }
}

// CoreHasUnusualCapitals passes a core whose words all read as a capital then
// small letters in one pass; that pass must answer as the words asked one by
// one do, with the list and without it.
void ExpectSameAsWordByWord(const std::string& core) {
  for (const std::vector<std::string>* words : {&kNoWords, &kSmallWords}) {
    ASSERT_EQ(CoreHasUnusualCapitals(core, *words), CoreHasUnusualCapitalsWordByWord(core, *words))
        << testing::PrintToString(core) << " with " << words->size() - 1 << " words";
  }
}

TEST(HasUnusualCapitalsTest, TheOnePassAnswersAsTheWordsDo) {
  // Every byte value at the start of a word, inside one and at its end.
  for (int c = 0; c < 256; ++c) {
    const std::string b(1, static_cast<char>(c));
    for (const std::string& core :
         {b, b + "ab", "A" + b + "c", "Ab" + b, "Ab " + b + "c", "Ab-" + b, "[" + b + "]x"}) {
      ExpectSameAsWordByWord(core);
    }
  }
  // Random cores of letters in both cases (code-page ones too), the
  // separators, brackets, markers and the listed words' letters.
  const std::string bytes =
      std::string("aAbBoOnNuUpP \t-.,(/'[]!%") + "\xE9\xC9\xDF\xFF\x9F\x9A\x8A" + "deslDESL0";
  std::mt19937 random(1837);
  for (int round = 0; round < 50000; ++round) {
    std::string core;
    const auto length = static_cast<size_t>(random() % 12);
    for (size_t k = 0; k < length; ++k) core += bytes[random() % bytes.size()];
    ExpectSameAsWordByWord(core);
  }
}

TEST(HasUnusualCapitalsTest, IgnoresElementZeroAndEmptyList) {
  EXPECT_TRUE(HasUnusualCapitals("Stoke on Trent", {}));
  EXPECT_TRUE(HasUnusualCapitals("Stoke on Trent", {"on"}));
  EXPECT_FALSE(HasUnusualCapitals("Stoke on Trent", {"", "on"}));
}

class LowercaseWordsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("qv_lower_test_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
  }
  void TearDown() override { std::filesystem::remove(path_); }
  void Write(const std::string& content) {
    std::ofstream out(path_, std::ios::binary);
    out << content;
  }
  std::filesystem::path path_;
};

TEST_F(LowercaseWordsFileTest, SplitsTrimsAndLowersEntries) {
  Write(" on, upon ,IN\r\nthe,,  , By\nle\rDE,on\r\n\r\n\xC9GLISE");
  const LowercaseWordsResult r = LoadLowercaseWords(path_.string());
  EXPECT_TRUE(r.Found);
  const std::vector<std::string> expected = {"",   "on", "upon", "in", "the",
                                             "by", "le", "de",   "on", "\xE9glise"};
  EXPECT_EQ(r.Words, expected);
  EXPECT_FALSE(HasUnusualCapitals("Stoke ON Trent", r.Words));
  EXPECT_FALSE(HasUnusualCapitals("Saint \xC9glise", r.Words));
}

TEST_F(LowercaseWordsFileTest, EmptyFileGivesNoWords) {
  Write("");
  const LowercaseWordsResult r = LoadLowercaseWords(path_.string());
  EXPECT_TRUE(r.Found);
  EXPECT_EQ(r.Words, std::vector<std::string>{""});
}

TEST_F(LowercaseWordsFileTest, MissingFileIsReported) {
  const LowercaseWordsResult r = LoadLowercaseWords(path_.string());
  EXPECT_FALSE(r.Found);
  EXPECT_EQ(r.Words, std::vector<std::string>{""});
  EXPECT_TRUE(HasUnusualCapitals("Stoke on Trent", r.Words));
}

TEST_F(LowercaseWordsFileTest, FolderInPlaceOfTheListCountsAsMissing) {
  std::filesystem::create_directory(path_);
  const LowercaseWordsResult r = LoadLowercaseWords(path_.string());
  EXPECT_FALSE(r.Found);
  EXPECT_EQ(r.Words, std::vector<std::string>{""});
}

TEST(LowercaseWordsExampleTest, ShippedListLoads) {
  const LowercaseWordsResult r =
      LoadLowercaseWords(std::string(QUORVIN_EXAMPLES_DIR) + "/qv_lower.txt");
  ASSERT_TRUE(r.Found);
  EXPECT_GT(r.Words.size(), 10u);
  EXPECT_FALSE(HasUnusualCapitals("Stoke-on-Trent", r.Words));
  EXPECT_FALSE(HasUnusualCapitals("Newcastle upon Tyne", r.Words));
  EXPECT_TRUE(HasUnusualCapitals("Newcastle Upon tyne", r.Words));
}

}  // namespace
}  // namespace quorvin
