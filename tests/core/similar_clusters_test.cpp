#include "core/similar_clusters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/parallel_work.h"
#include "tests/core_support/state_builder.h"

namespace quorvin {
namespace {

std::string ItemName(const SimilarItem& item) {
  return std::to_string(item.District) + "." + std::to_string(item.Slot);
}

// "{1.1 1.2>2.1+ | 2.1>1.1} " per cluster: each member district's members,
// its first partner, "+" when it has more; then the pair count.
std::string Describe(const SimilarClusters& clusters) {
  std::string text;
  for (size_t c = 0; c < clusters.Count(); ++c) {
    text += "{";
    for (uint32_t k = clusters.ClusterDistricts[c]; k < clusters.ClusterDistricts[c + 1]; ++k) {
      const SimilarMemberDistrict& d = clusters.Districts[k];
      if (k > clusters.ClusterDistricts[c]) text += " | ";
      for (uint32_t m = d.FirstMember; m < d.EndMember; ++m) {
        if (m > d.FirstMember) text += " ";
        text += ItemName(clusters.Members[m]);
      }
      text += ">" + ItemName(d.Partner) + (d.MorePartners ? "+" : "");
    }
    text += "} ";
  }
  return text + std::to_string(clusters.Pairs) + " pairs";
}

struct ClusterCase {
  const char* Name;
  std::vector<DistrictFixture> Districts;
  std::string Expected;  // as Describe writes it
};

TEST(FindSimilarClusters, GroupsWhatIsLinkedAndNothingElse) {
  const ClusterCase cases[] = {
      {"NoneOneEditApart", {{"Ashby", {"Smithton"}}, {"Brent", {"Kelston"}}}, "0 pairs"},
      {"OnePair",
       {{"Ashby", {"Smithton"}}, {"Brent", {"Smithson"}}},
       "{1.1>2.1 | 2.1>1.1} 1 pairs"},
      // Harwood and Harwoodes are two edits apart, linked through Harwoods.
      {"AChainIsOneCluster",
       {{"Ashby", {"Harwood"}}, {"Brent", {"Harwoods"}}, {"Crane", {"Harwoodes"}}},
       "{1.1>2.1 | 2.1>1.1+ | 3.1>2.1} 2 pairs"},
      // Each spelling of one district pairs with the other's other spelling
      // only: two clusters, not one.
      {"TwoDistrictsCrossedMakeTwoClusters",
       {{"Ashby", {"Smith", "Smitha"}}, {"Brent", {"Smith", "Smitha"}}},
       "{1.1>2.2 | 2.2>1.1} {1.2>2.1 | 2.1>1.2} 2 pairs"},
      // A third district joins both.
      {"AThirdDistrictJoinsThem",
       {{"Ashby", {"Smith", "Smitha"}}, {"Brent", {"Smith", "Smitha"}}, {"Crane", {"Smitha"}}},
       "{1.1 1.2>2.1+ | 2.1 2.2>1.1+ | 3.1>1.1+} 4 pairs"},
      {"EqualTextsOfOneDistrictBothMembers",
       {{"Ashby", {"Smith", "Smith"}}, {"Brent", {"Smitha"}}},
       "{1.1 1.2>2.1 | 2.1>1.1+} 2 pairs"},
      // Ashby's Smitha has only Brent's Smitha (equal) and its own Smith
      // (the same district) near it.
      {"AnUnlinkedSpellingIsNoMember",
       {{"Ashby", {"Smith", "Smitha"}}, {"Brent", {"Smitha"}}},
       "{1.1>2.1 | 2.1>1.1} 1 pairs"},
      {"NamesTakePart",
       {{"Barton", {"Barrow"}}, {"Carlton", {"Barten"}}},
       "{1.0>2.1 | 2.1>1.0} 1 pairs"},
      {"TheRuleTurnsDown",
       {{"Ashby", {"%Smithton"}}, {"Brent", {"Smithson"}}, {"Crane", {"Smithsen"}}},
       "{2.1>3.1 | 3.1>2.1} 1 pairs"},
      {"MarkedAndPlainLinkedWhereTheRuleAllows",
       {{"Ashby", {"!Smithton"}}, {"Brent", {"Smithson", "Smithson"}}, {"Crane", {"!Smithsen"}}},
       "{1.1>2.1+ | 2.1 2.2>1.1+ | 3.1>2.1+} 4 pairs"},
  };
  for (const ClusterCase& c : cases) {
    const DistrictDocument state = MakeState(c.Districts);
    EXPECT_EQ(Describe(FindSimilarClusters(state)), c.Expected) << c.Name;
    EXPECT_EQ(Describe(SimilarClustersOfPairs(state, FindSimilarPairs(state))), c.Expected)
        << c.Name << " from the pairs";
  }
  EXPECT_EQ(FindSimilarClusters(DistrictDocument{}).Count(), 0u);
}

// Many districts sharing two spellings: one cluster, its pairs counted, not
// made, and each district's first partner the first of the other spelling.
TEST(FindSimilarClusters, TwoSpellingsOfManyDistrictsAreOneCluster) {
  std::vector<DistrictFixture> fixtures;
  constexpr int kEach = 300;
  for (int k = 0; k < 2 * kEach; ++k) {
    fixtures.push_back({"D" + std::to_string(k % 10), {k < kEach ? "Smith" : "Smitha"}});
  }
  const SimilarClusters clusters = FindSimilarClusters(MakeState(fixtures));
  ASSERT_EQ(clusters.Count(), 1u);
  EXPECT_EQ(clusters.MemberCount(0), 2u * kEach);
  EXPECT_EQ(clusters.DistrictCount(0), 2u * kEach);
  EXPECT_EQ(clusters.Pairs, int64_t{kEach} * kEach);
  for (size_t k = 0; k < clusters.Districts.size(); ++k) {
    const SimilarMemberDistrict& d = clusters.Districts[k];
    EXPECT_EQ(d.Partner, (SimilarItem{k < kEach ? kEach + 1 : 1, 1})) << k;
    EXPECT_TRUE(d.MorePartners);
  }
}

// Enough members to be ordered on several cores: one cluster of every
// district's "Smith" or "Smitha" and, between its members, a cluster of two
// for each two neighbouring districts (their own spelling, one byte apart).
TEST(FindSimilarClusters, ManyClustersBesideOneLargeComeInTheOrderOfTheirMembers) {
  constexpr int32_t kDistricts = 140000;
  std::vector<DistrictFixture> fixtures;
  for (int32_t d = 1; d <= kDistricts; ++d) {
    std::string code;  // the pair's number in letters, written twice
    for (int32_t n = (d - 1) / 2, k = 0; k < 4; ++k, n /= 26)
      code += static_cast<char>('a' + n % 26);
    fixtures.push_back(
        {"D" + std::to_string(d % 10),
         {d % 2 == 1 ? "Smith" : "Smitha", "Q" + code + code + (d % 2 == 1 ? "a" : "b")}});
  }
  const SimilarClusters clusters = FindSimilarClusters(MakeState(fixtures));
  ASSERT_EQ(clusters.Count(), size_t{1} + kDistricts / 2);
  EXPECT_EQ(clusters.Pairs, int64_t{kDistricts / 2} * (kDistricts / 2) + kDistricts / 2);
  ASSERT_EQ(clusters.MemberCount(0), size_t{kDistricts});
  for (int32_t k = 0; k < kDistricts; ++k) {
    ASSERT_EQ(clusters.Members[static_cast<size_t>(k)], (SimilarItem{k + 1, 1})) << k;
  }
  for (size_t c = 1; c < clusters.Count(); ++c) {
    const auto first = static_cast<int32_t>(2 * c - 1);
    ASSERT_EQ(clusters.MemberCount(c), 2u) << c;
    ASSERT_EQ(clusters.Members[clusters.ClusterMembers[c]], (SimilarItem{first, 2})) << c;
    ASSERT_EQ(clusters.Members[clusters.ClusterMembers[c] + 1], (SimilarItem{first + 1, 2})) << c;
    ASSERT_EQ(clusters.DistrictCount(c), 2u) << c;
  }
}

// Few cores, shared by many districts, several in a district, with the
// markers and years the rule looks at: the groups of districts of every
// size and overlap that linking by districts must get right.
DistrictDocument RandomState(uint32_t seed) {
  std::mt19937 dice(seed);
  const auto below = [&](uint32_t n) { return static_cast<uint32_t>(dice() % n); };
  const std::vector<std::string> cores = {"Smith",  "Smitha",  "Smithy",  "Smiths", "Smyth",
                                          "Smitah", "Kelston", "Kelstan", "Kelsten"};
  const std::vector<std::string> prefixes = {"", "", "", "", "", "!", "%"};
  const std::vector<std::string> suffixes = {"", "", "", "", "%X", "!z"};
  std::vector<DistrictFixture> fixtures;
  const uint32_t districts = 1 + below(12);
  // Some files use few cores, so that districts share them often.
  const uint32_t coreCount = 2 + below(static_cast<uint32_t>(cores.size()) - 1);
  for (uint32_t d = 0; d < districts; ++d) {
    DistrictFixture f;
    f.Name = below(6) == 0 ? cores[below(coreCount)] : "D" + std::to_string(d);
    f.Founded = static_cast<int16_t>(1837 + below(6));
    f.Abolished = below(2) == 0 ? int16_t{9999} : static_cast<int16_t>(f.Founded + below(4));
    const uint32_t variations = below(5);
    for (uint32_t v = 0; v < variations; ++v) {
      f.Variations.push_back(prefixes[below(static_cast<uint32_t>(prefixes.size()))] +
                             cores[below(coreCount)] +
                             suffixes[below(static_cast<uint32_t>(suffixes.size()))]);
    }
    fixtures.push_back(std::move(f));
  }
  return MakeState(fixtures);
}

TEST(FindSimilarClusters, GroupsWhatThePairsGroup) {
  size_t clustersSeen = 0;
  size_t splitSeen = 0;  // files whose linked items fall into several clusters
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    const DistrictDocument state = RandomState(seed);
    const std::string expected = Describe(SimilarClustersOfPairs(state, FindSimilarPairs(state)));
    ASSERT_EQ(Describe(FindSimilarClusters(state)), expected) << "seed " << seed;
    if (seed % 50 == 0) {
      ASSERT_EQ(Describe(FindSimilarClusters(state, 3)), expected) << "threads, seed " << seed;
    }
    const SimilarClusters clusters = FindSimilarClusters(state);
    clustersSeen += clusters.Count();
    if (clusters.Count() > 1) ++splitSeen;
  }
  EXPECT_GT(clustersSeen, 2000u);
  EXPECT_GT(splitSeen, 200u);
}

// Thousands of cores over a small alphabet, so that most are one edit from
// a few others, some marked: the cores and the member districts are shared
// among the threads in pieces, and whatever the count the clusters, their
// partners and the pairs are those of the pairs found one by one.
DistrictDocument ManyCoresState(uint32_t seed) {
  std::mt19937 dice(seed);
  const auto below = [&](uint32_t n) { return static_cast<uint32_t>(dice() % n); };
  const std::string letters = "ABCDE";
  const auto core = [&] {
    std::string text;
    const uint32_t length = 5 + below(2);
    for (uint32_t k = 0; k < length; ++k) text += letters[below(5)];
    return text;
  };
  const std::vector<std::string> prefixes = {"", "", "", "", "!", "%"};
  const std::vector<std::string> suffixes = {"", "", "", "%X", "!z"};
  std::vector<DistrictFixture> fixtures;
  for (uint32_t d = 0; d < 4000; ++d) {
    DistrictFixture f;
    f.Name = below(4) == 0 ? core() : "D" + std::to_string(d);
    f.Founded = static_cast<int16_t>(1837 + below(6));
    f.Abolished = below(2) == 0 ? int16_t{9999} : static_cast<int16_t>(f.Founded + below(4));
    const uint32_t variations = below(4);
    for (uint32_t v = 0; v < variations; ++v) {
      f.Variations.push_back(prefixes[below(static_cast<uint32_t>(prefixes.size()))] + core() +
                             suffixes[below(static_cast<uint32_t>(suffixes.size()))]);
    }
    fixtures.push_back(std::move(f));
  }
  return MakeState(fixtures);
}

TEST(FindSimilarClusters, SharedAmongThreadsGroupsWhatThePairsGroup) {
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    const DistrictDocument state = ManyCoresState(seed);
    const std::string expected = Describe(SimilarClustersOfPairs(state, FindSimilarPairs(state)));
    for (const unsigned threads : {1U, 3U, 0U}) {
      SetThreadCount(threads);
      const SimilarClusters clusters = FindSimilarClusters(state, threads);
      SetThreadCount(0);
      ASSERT_GT(clusters.Districts.size(), 2048u) << "seed " << seed;
      ASSERT_EQ(Describe(clusters), expected) << "seed " << seed << ", threads " << threads;
    }
  }
}

// Hundreds of thousands of cores over ten letters, most one edit from one
// or two others, some marked, names too short to take part: enough cores
// that every stage from the graph to the partners is cut into several
// parts on several cores.
DistrictDocument LargeManyCoresState(uint32_t seed) {
  std::mt19937 dice(seed);
  const auto below = [&](uint32_t n) { return static_cast<uint32_t>(dice() % n); };
  const std::string letters = "ABCDEFGHIJ";
  const std::vector<std::string> prefixes = {"", "", "", "", "!", "%"};
  const std::vector<std::string> suffixes = {"", "", "", "%X", "!z"};
  std::vector<DistrictFixture> fixtures;
  std::vector<std::string> made;
  for (uint32_t d = 0; d < 100000; ++d) {
    DistrictFixture f;
    f.Name = "D" + std::to_string(d % 1000);
    f.Founded = static_cast<int16_t>(1837 + below(6));
    f.Abolished = below(2) == 0 ? int16_t{9999} : static_cast<int16_t>(f.Founded + below(4));
    for (uint32_t v = 0; v < 4; ++v) {
      // A third of the cores are used again, by other districts or the same.
      std::string core;
      if (!made.empty() && below(3) == 0) {
        core = made[below(static_cast<uint32_t>(made.size()))];
      } else {
        const uint32_t length = 7 + (below(8) == 0 ? 1 : 0);
        for (uint32_t k = 0; k < length; ++k) core += letters[below(10)];
        made.push_back(core);
      }
      f.Variations.push_back(prefixes[below(static_cast<uint32_t>(prefixes.size()))] + core +
                             suffixes[below(static_cast<uint32_t>(suffixes.size()))]);
    }
    fixtures.push_back(std::move(f));
  }
  return MakeState(fixtures);
}

TEST(FindSimilarClusters, ManyCoresInManyPartsGroupWhatThePairsGroup) {
  const DistrictDocument state = LargeManyCoresState(7);
  const std::string expected = Describe(SimilarClustersOfPairs(state, FindSimilarPairs(state)));
  for (const unsigned threads : {1U, 3U, 0U}) {
    SetThreadCount(threads);
    const SimilarClusters clusters = FindSimilarClusters(state, threads);
    SetThreadCount(0);
    ASSERT_GT(clusters.Members.size(), 2u * 65536u);
    ASSERT_EQ(Describe(clusters), expected) << "threads " << threads;
  }
}

}  // namespace
}  // namespace quorvin
