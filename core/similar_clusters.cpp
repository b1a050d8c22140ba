#include "core/similar_clusters.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <utility>

#include "core/duplicate_rule.h"

namespace quorvin {

namespace {

// Connected groups, merged by size; an entry's group is found in a few steps.
class UnionFind {
 public:
  explicit UnionFind(size_t n) : parent_(n), size_(n, 1) {
    std::iota(parent_.begin(), parent_.end(), 0U);
  }
  uint32_t Find(uint32_t x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }
  void Join(uint32_t a, uint32_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return;
    if (size_[a] < size_[b]) std::swap(a, b);
    parent_[b] = a;
    size_[a] += size_[b];
  }
  bool Alone(uint32_t x) { return size_[Find(x)] == 1; }

 private:
  std::vector<uint32_t> parent_;
  std::vector<uint32_t> size_;
};

bool ItemBefore(const SimilarItem& a, const SimilarItem& b) {
  return a.District != b.District ? a.District < b.District : a.Slot < b.Slot;
}

// The duplicate rule's verdict on two items in different districts, cores
// aside.
bool RuleAllows(const DistrictDocument& state, const SimilarItem& a, const SimilarItem& b) {
  return MarkersAllowDuplicate(SimilarRuleText(state.District(a.District), a.Slot),
                               SimilarRuleText(state.District(b.District), b.Slot), a.District,
                               b.District, state.Districts);
}

// Fills the clusters from the linked entries 0 .. n - 1 of a union-find:
// item(e) names an entry, partners(members, first, end) tells a member
// district's first partner and whether it has more.
template <typename ItemOf, typename PartnersOf>
void Gather(SimilarClusters& out, UnionFind& groups, size_t n, const ItemOf& item,
            const PartnersOf& partners) {
  // Each linked entry with the first item of its group, so that sorting
  // orders the clusters by their first members and each one's members.
  std::vector<std::pair<uint32_t, uint32_t>> firstOfGroup(n, {UINT32_MAX, 0});
  std::vector<uint32_t> linked;
  for (uint32_t e = 0; e < n; ++e) {
    if (groups.Alone(e)) continue;
    linked.push_back(e);
    auto& first = firstOfGroup[groups.Find(e)];
    if (first.first == UINT32_MAX || ItemBefore(item(e), item(first.second))) {
      first = {0, e};
    }
  }
  std::sort(linked.begin(), linked.end(), [&](uint32_t x, uint32_t y) {
    const SimilarItem gx = item(firstOfGroup[groups.Find(x)].second);
    const SimilarItem gy = item(firstOfGroup[groups.Find(y)].second);
    if (gx != gy) return ItemBefore(gx, gy);
    return ItemBefore(item(x), item(y));
  });
  std::vector<uint32_t> entries;  // of the current member district
  for (size_t k = 0; k < linked.size(); ++k) {
    const uint32_t e = linked[k];
    const bool newCluster = k == 0 || groups.Find(linked[k - 1]) != groups.Find(e);
    if (newCluster && k > 0) {
      out.ClusterMembers.push_back(static_cast<uint32_t>(out.Members.size()));
      out.ClusterDistricts.push_back(static_cast<uint32_t>(out.Districts.size()));
    }
    const SimilarItem it = item(e);
    if (newCluster || out.Members.back().District != it.District) {
      out.Districts.push_back({static_cast<uint32_t>(out.Members.size()), 0, {}, false});
      entries.clear();
    }
    out.Members.push_back(it);
    entries.push_back(e);
    SimilarMemberDistrict& district = out.Districts.back();
    district.EndMember = static_cast<uint32_t>(out.Members.size());
    const bool lastOfDistrict = k + 1 == linked.size() ||
                                groups.Find(linked[k + 1]) != groups.Find(e) ||
                                item(linked[k + 1]).District != it.District;
    if (lastOfDistrict) partners(entries, district);
  }
  if (!linked.empty()) {
    out.ClusterMembers.push_back(static_cast<uint32_t>(out.Members.size()));
    out.ClusterDistricts.push_back(static_cast<uint32_t>(out.Districts.size()));
  }
}

// The graph of cores, made into clusters of items.
class ClusterSearch {
 public:
  ClusterSearch(const DistrictDocument& state, const SimilarCoreGraph& graph)
      : state_(state), graph_(graph), groups_(graph.CoreItems.size()) {
    const size_t cores = graph.CoreCount();
    coreOf_.resize(graph.CoreItems.size());
    districtOf_.resize(graph.CoreItems.size());
    for (uint32_t c = 0; c < cores; ++c) {
      for (uint32_t p = graph.CoreItemStarts[c]; p < graph.CoreItemStarts[c + 1]; ++p) {
        coreOf_[p] = c;
        districtOf_[p] = graph.ItemAt(graph.CoreItems[p]).District;
      }
    }
    neighbourStarts_.assign(cores + 1, 0);
    for (const auto& [a, b] : graph.CorePairs) {
      ++neighbourStarts_[a + 1];
      ++neighbourStarts_[b + 1];
    }
    std::partial_sum(neighbourStarts_.begin(), neighbourStarts_.end(), neighbourStarts_.begin());
    neighbours_.resize(graph.CorePairs.size() * 2);
    std::vector<uint32_t> at(neighbourStarts_.begin(), neighbourStarts_.end() - 1);
    for (const auto& [a, b] : graph.CorePairs) {
      neighbours_[at[a]++] = b;
      neighbours_[at[b]++] = a;
    }
  }

  SimilarClusters Run() {
    SimilarClusters out;
    for (const auto& [a, b] : graph_.CorePairs) out.Pairs += Link(a, b);
    Gather(
        out, groups_, graph_.CoreItems.size(), [&](uint32_t p) { return ItemOf(p); },
        [&](const std::vector<uint32_t>& members, SimilarMemberDistrict& district) {
          Partners(members, district);
        });
    return out;
  }

 private:
  SimilarItem ItemOf(uint32_t p) const { return graph_.ItemAt(graph_.CoreItems[p]); }

  bool Linked(uint32_t x, uint32_t y) const {
    if (districtOf_[x] == districtOf_[y]) return false;
    return (graph_.Plain[x] && graph_.Plain[y]) || RuleAllows(state_, ItemOf(x), ItemOf(y));
  }

  // A core's texts without markers, by district (the entries in file order).
  struct DistrictRun {
    int32_t District;
    uint32_t First;  // the first entry
    uint32_t Count;
  };
  void PlainRuns(uint32_t core, std::vector<DistrictRun>& runs,
                 std::vector<uint32_t>& marked) const {
    runs.clear();
    marked.clear();
    for (uint32_t p = graph_.CoreItemStarts[core]; p < graph_.CoreItemStarts[core + 1]; ++p) {
      if (!graph_.Plain[p]) {
        marked.push_back(p);
      } else if (!runs.empty() && runs.back().District == districtOf_[p]) {
        ++runs.back().Count;
      } else {
        runs.push_back({districtOf_[p], p, 1});
      }
    }
  }

  // Links the items of cores a and b and returns how many pairs they make.
  int64_t Link(uint32_t a, uint32_t b) {
    PlainRuns(a, runsA_, markedA_);
    PlainRuns(b, runsB_, markedB_);
    int64_t pairs = LinkPlain();
    // A marked text is asked of every item of the other core.
    for (const uint32_t x : markedA_) {
      for (uint32_t y = graph_.CoreItemStarts[b]; y < graph_.CoreItemStarts[b + 1]; ++y) {
        if (Linked(x, y)) {
          groups_.Join(x, y);
          ++pairs;
        }
      }
    }
    for (const uint32_t y : markedB_) {
      for (uint32_t x = graph_.CoreItemStarts[a]; x < graph_.CoreItemStarts[a + 1]; ++x) {
        if (graph_.Plain[x] && Linked(x, y)) {
          groups_.Join(x, y);
          ++pairs;
        }
      }
    }
    return pairs;
  }

  // Texts without markers are linked to every one of the other core in
  // another district. Seen by district, district Da of core a is linked to
  // district Db of core b when they differ; a district whose only partners
  // would be in itself is linked to none. When either core is used by three
  // or more districts, every two districts of the other share a partner, so
  // all that are linked at all form one group; else the few districts are
  // linked pair by pair.
  int64_t LinkPlain() {
    int64_t plainA = 0;
    int64_t plainB = 0;
    for (const DistrictRun& r : runsA_) plainA += r.Count;
    for (const DistrictRun& r : runsB_) plainB += r.Count;
    int64_t pairs = plainA * plainB;
    for (size_t i = 0, j = 0; i < runsA_.size() && j < runsB_.size();) {
      if (runsA_[i].District < runsB_[j].District) {
        ++i;
      } else if (runsB_[j].District < runsA_[i].District) {
        ++j;
      } else {
        pairs -= int64_t{runsA_[i].Count} * runsB_[j].Count;
        ++i;
        ++j;
      }
    }
    if (pairs == 0) return 0;
    const auto joinRun = [&](const DistrictRun& r, uint32_t to) {
      for (uint32_t p = r.First, n = 0; n < r.Count; ++p) {
        if (!graph_.Plain[p]) continue;
        groups_.Join(p, to);
        ++n;
      }
    };
    if (runsA_.size() >= 3 || runsB_.size() >= 3) {
      const auto linkedAtAll = [](const DistrictRun& r, const std::vector<DistrictRun>& other) {
        return !(other.size() == 1 && other.front().District == r.District);
      };
      uint32_t hub = UINT32_MAX;
      for (const auto* side : {&runsA_, &runsB_}) {
        const std::vector<DistrictRun>& other = side == &runsA_ ? runsB_ : runsA_;
        for (const DistrictRun& r : *side) {
          if (!linkedAtAll(r, other)) continue;
          if (hub == UINT32_MAX) hub = r.First;
          joinRun(r, hub);
        }
      }
      return pairs;
    }
    for (const DistrictRun& ra : runsA_) {
      for (const DistrictRun& rb : runsB_) {
        if (ra.District == rb.District) continue;
        joinRun(ra, rb.First);
        joinRun(rb, rb.First);
      }
    }
    return pairs;
  }

  // The first two items in file order linked to any of a district's
  // members: the first two linked to a member among each core one edit from
  // its own hold them.
  void Partners(const std::vector<uint32_t>& members, SimilarMemberDistrict& district) const {
    std::vector<uint32_t> found;  // item numbers
    for (const uint32_t x : members) {
      const uint32_t c = coreOf_[x];
      for (uint32_t n = neighbourStarts_[c]; n < neighbourStarts_[c + 1]; ++n) {
        const uint32_t other = neighbours_[n];
        int taken = 0;
        for (uint32_t y = graph_.CoreItemStarts[other];
             y < graph_.CoreItemStarts[other + 1] && taken < 2; ++y) {
          if (!Linked(x, y)) continue;
          found.push_back(graph_.CoreItems[y]);
          ++taken;
        }
      }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    if (found.empty()) return;  // cannot be: a member is linked
    district.Partner = graph_.ItemAt(found.front());
    district.MorePartners = found.size() > 1;
  }

  const DistrictDocument& state_;
  const SimilarCoreGraph& graph_;
  UnionFind groups_;
  std::vector<uint32_t> coreOf_;     // per entry
  std::vector<int32_t> districtOf_;  // per entry
  std::vector<uint32_t> neighbourStarts_;
  std::vector<uint32_t> neighbours_;
  std::vector<DistrictRun> runsA_;
  std::vector<DistrictRun> runsB_;
  std::vector<uint32_t> markedA_;
  std::vector<uint32_t> markedB_;
};

}  // namespace

size_t SimilarClusters::ClusterOfDistrict(size_t k) const {
  const auto after =
      std::upper_bound(ClusterDistricts.begin(), ClusterDistricts.end(), static_cast<uint32_t>(k));
  return static_cast<size_t>(after - ClusterDistricts.begin()) - 1;
}

SimilarClusters FindSimilarClusters(const DistrictDocument& state, unsigned Threads) {
  const SimilarCoreGraph graph = FindSimilarCoreGraph(state, Threads);
  return ClusterSearch(state, graph).Run();
}

SimilarClusters SimilarClustersOfPairs(const DistrictDocument& state,
                                       const std::vector<SimilarPair>& pairs) {
  (void)state;
  const auto itemBefore = [](const SimilarItem& a, const SimilarItem& b) {
    return ItemBefore(a, b);
  };
  std::map<SimilarItem, uint32_t, decltype(itemBefore)> numbers(itemBefore);
  std::vector<SimilarItem> items;
  const auto numberOf = [&](const SimilarItem& item) {
    const auto [at, added] = numbers.emplace(item, static_cast<uint32_t>(items.size()));
    if (added) items.push_back(item);
    return at->second;
  };
  std::vector<std::pair<uint32_t, uint32_t>> links;
  for (const SimilarPair& pair : pairs)
    links.emplace_back(numberOf(pair.First), numberOf(pair.Second));
  UnionFind groups(items.size());
  for (const auto& [a, b] : links) groups.Join(a, b);
  // Each item's partners, in file order.
  std::vector<std::vector<SimilarItem>> partners(items.size());
  for (const SimilarPair& pair : pairs) {
    partners[numbers.at(pair.First)].push_back(pair.Second);
    partners[numbers.at(pair.Second)].push_back(pair.First);
  }
  SimilarClusters out;
  out.Pairs = static_cast<int64_t>(pairs.size());
  Gather(
      out, groups, items.size(), [&](uint32_t e) { return items[e]; },
      [&](const std::vector<uint32_t>& members, SimilarMemberDistrict& district) {
        std::vector<SimilarItem> all;
        for (const uint32_t e : members)
          all.insert(all.end(), partners[e].begin(), partners[e].end());
        std::sort(all.begin(), all.end(), itemBefore);
        all.erase(std::unique(all.begin(), all.end()), all.end());
        district.Partner = all.front();
        district.MorePartners = all.size() > 1;
      });
  return out;
}

}  // namespace quorvin
