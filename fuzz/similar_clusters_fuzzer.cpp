// The near-duplicate clusters against every pair of items compared one by
// one and gathered by a plain union-find: the same clusters, the same
// members in the same order, the same first partner of each district, the
// same count of pairs; on one thread and on several.
//
// The input is made into a small file of districts whose texts are drawn
// from a tiny alphabet (two letters in two cases, the markers, a space), so
// that one-edit neighbours, shared cores and the rule's turns are common.

#include <cstdint>
#include <string>
#include <vector>

#include "core/duplicate_rule.h"
#include "core/similar_clusters.h"
#include "core/similar_pairs.h"
#include "fuzz/fuzz_check.h"
#include "tests/core_support/state_builder.h"

namespace {

using namespace quorvin;

std::vector<DistrictFixture> FixturesOf(const uint8_t* data, size_t size) {
  static const char kLetters[] = {'A', 'B', 'a', 'b', 'A', 'B', 'a', 'b',
                                  'A', 'B', '!', '%', ' ', 'a', 'b', '\xC9'};
  std::vector<DistrictFixture> fixtures;
  size_t i = 0;
  while (i < size && fixtures.size() < 24) {
    // A district: its years, whether its name takes part, then its texts.
    const uint8_t head = data[i++];
    DistrictFixture f;
    f.Founded = static_cast<int16_t>(1837 + head % 4);
    f.Abolished =
        (head & 0x10) != 0 ? int16_t{9999} : static_cast<int16_t>(f.Founded + (head >> 2) % 4);
    f.Retained = (head & 0xE0) == 0xE0;
    std::string text;
    const auto endText = [&] {
      if (text.empty()) return;
      if (f.Name.empty() && (head & 0x20) != 0) {
        f.Name = text;
      } else {
        f.Variations.push_back(text);
      }
      text.clear();
    };
    while (i < size) {
      const uint8_t b = data[i++];
      if (b == 0xFF) break;  // the next district
      if (b >= 0xF0) {
        endText();
        if (b == 0xF1) f.Variations.emplace_back("\t");  // a deleted slot
        continue;
      }
      text += kLetters[b % sizeof kLetters];
      // Short texts: the search goes length by length, and names are short.
      if (text.size() == 12) endText();
    }
    endText();
    if (f.Name.empty()) f.Name = "D" + std::to_string(fixtures.size());
    fixtures.push_back(std::move(f));
  }
  return fixtures;
}

// Every item compared with every later one, as the search's rule says.
std::vector<SimilarPair> AllPairs(const DistrictDocument& state) {
  std::vector<SimilarItem> items;
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& district = state.District(d);
    if (district.IsRetainedLine) continue;
    for (int32_t v = 0; v <= district.VariationCount(); ++v) {
      if (v > 0 && district.Variations[v].IsDeleted()) continue;
      items.push_back({d, v});
    }
  }
  std::vector<std::string> texts;
  std::vector<std::string> cores;
  for (const SimilarItem& item : items) {
    texts.push_back(SimilarRuleText(state.District(item.District), item.Slot));
    cores.push_back(SimilarCore(texts.back()));
  }
  std::vector<SimilarPair> pairs;
  for (size_t x = 0; x < items.size(); ++x) {
    for (size_t y = x + 1; y < items.size(); ++y) {
      const SimilarItem& a = items[x];
      const SimilarItem& b = items[y];
      if (a.District == b.District) continue;
      if (cores[x].size() < SimilarCoreMinimum || cores[y].size() < SimilarCoreMinimum) continue;
      if (!IsOneEditApart(cores[x], cores[y])) continue;
      if (!MarkersAllowDuplicate(texts[x], texts[y], a.District, b.District, state.Districts)) {
        continue;
      }
      pairs.push_back({a, b});
    }
  }
  return pairs;
}

std::string Describe(const SimilarClusters& c) {
  std::string text = std::to_string(c.Pairs) + " pairs;";
  const auto item = [](const SimilarItem& i) {
    return std::to_string(i.District) + "." + std::to_string(i.Slot);
  };
  for (const SimilarItem& m : c.Members) text += " " + item(m);
  text += ";";
  for (const SimilarMemberDistrict& d : c.Districts) {
    text += " " + std::to_string(d.FirstMember) + "-" + std::to_string(d.EndMember) + ">" +
            item(d.Partner) + (d.MorePartners ? "+" : "");
  }
  text += ";";
  for (const uint32_t m : c.ClusterMembers) text += " " + std::to_string(m);
  text += ";";
  for (const uint32_t d : c.ClusterDistricts) text += " " + std::to_string(d);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return 0;  // the reference compares every pair
  const DistrictDocument state = MakeState(FixturesOf(data, size));
  const std::string expected = Describe(SimilarClustersOfPairs(state, AllPairs(state)));
  for (const unsigned threads : {1U, 3U}) {
    const std::string found = Describe(FindSimilarClusters(state, threads));
    if (found != expected) {
      PrintBytes("expected", expected);
      PrintBytes("found", found);
      PropertyFailed("the clusters differ from those of every pair compared");
    }
  }
  return 0;
}
