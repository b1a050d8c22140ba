#include "core/similar_clusters.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

#include "core/duplicate_rule.h"
#include "core/parallel_work.h"

namespace quorvin {

namespace {

// Connected groups, joined from several threads at once: of two roots the
// larger is put under the smaller with a compare-and-swap, so the groups
// are the same whatever order the threads join in.
class UnionFind {
 public:
  explicit UnionFind(size_t n) : parent_(n), joined_(n) {
    for (size_t x = 0; x < n; ++x) parent_[x].store(static_cast<uint32_t>(x), kRelaxed);
  }
  uint32_t Find(uint32_t x) {
    for (;;) {
      uint32_t up = parent_[x].load(kRelaxed);
      if (up == x) return x;
      const uint32_t above = parent_[up].load(kRelaxed);
      // Halving the path as it is walked; another thread may have done so.
      if (above != up) parent_[x].compare_exchange_weak(up, above, kRelaxed);
      x = above;
    }
  }
  void Join(uint32_t a, uint32_t b) {
    joined_[a].store(1, kRelaxed);
    joined_[b].store(1, kRelaxed);
    for (;;) {
      a = Find(a);
      b = Find(b);
      if (a == b) return;
      if (a < b) std::swap(a, b);
      uint32_t root = a;
      if (parent_[a].compare_exchange_strong(root, b, kRelaxed)) return;
    }
  }
  // Never joined: in no group with another.
  bool Alone(uint32_t x) const { return joined_[x].load(kRelaxed) == 0; }
  // Once every entry's group has been read.
  void Release() {
    std::vector<std::atomic<uint32_t>>().swap(parent_);
    std::vector<std::atomic<uint8_t>>().swap(joined_);
  }

 private:
  static constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
  std::vector<std::atomic<uint32_t>> parent_;
  std::vector<std::atomic<uint8_t>> joined_;
};

bool ItemBefore(const SimilarItem& a, const SimilarItem& b) {
  return a.District != b.District ? a.District < b.District : a.Slot < b.Slot;
}

// Fills the clusters from the linked entries 0 .. n - 1 of a union-find:
// order(e) is a number that follows the file order of the entries, item(e)
// names an entry; returns the entry of each member. The partners are left
// to FillPartners.
template <typename OrderOf, typename ItemOf>
std::vector<uint32_t> Gather(SimilarClusters& out, UnionFind& groups, size_t n,
                             const OrderOf& order, const ItemOf& item) {
  // Each linked entry under the first of its group, so that sorting orders
  // the clusters by their first members and each one's members.
  // Shared among the cores, each part's linked entries after those of the
  // part before it; a group's first is the least order any part gives it.
  std::vector<uint32_t> firstOfGroup(n, UINT32_MAX);
  const size_t parts = PartCount(n, 65536);
  std::vector<size_t> linkedFrom(parts + 1, 0);
  ForEachPart(n, 65536, [&](size_t part, size_t begin, size_t end) {
    size_t count = 0;
    for (auto e = static_cast<uint32_t>(begin); e < end; ++e) {
      if (groups.Alone(e)) continue;
      std::atomic_ref<uint32_t> first(firstOfGroup[groups.Find(e)]);
      const uint32_t mine = order(e);
      uint32_t held = first.load(std::memory_order_relaxed);
      while (mine < held && !first.compare_exchange_weak(held, mine, std::memory_order_relaxed)) {
      }
      ++count;
    }
    linkedFrom[part + 1] = count;
  });
  for (size_t part = 0; part < parts; ++part) linkedFrom[part + 1] += linkedFrom[part];
  // A group's first member tells it from the others.
  struct Linked {
    uint32_t GroupFirst;
    uint32_t Order;
    uint32_t Entry;
  };
  std::vector<Linked> linked(linkedFrom[parts]);
  ForEachPart(n, 65536, [&](size_t part, size_t begin, size_t end) {
    size_t at = linkedFrom[part];
    for (auto e = static_cast<uint32_t>(begin); e < end; ++e) {
      if (!groups.Alone(e)) linked[at++] = {firstOfGroup[groups.Find(e)], order(e), e};
    }
  });
  groups.Release();
  std::vector<uint32_t>().swap(firstOfGroup);
  SortOnCores(linked, [](const Linked& x, const Linked& y) {
    return x.GroupFirst != y.GroupFirst ? x.GroupFirst < y.GroupFirst : x.Order < y.Order;
  });
  std::vector<uint32_t> entries(linked.size());
  out.Members.resize(linked.size());
  ForEachPart(linked.size(), 65536, [&](size_t, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      entries[k] = linked[k].Entry;
      out.Members[k] = item(linked[k].Entry);
    }
  });
  for (size_t k = 0; k < linked.size(); ++k) {
    const bool newCluster = k == 0 || linked[k - 1].GroupFirst != linked[k].GroupFirst;
    if (newCluster && k > 0) {
      out.ClusterMembers.push_back(static_cast<uint32_t>(k));
      out.ClusterDistricts.push_back(static_cast<uint32_t>(out.Districts.size()));
    }
    if (newCluster || out.Members[k - 1].District != out.Members[k].District) {
      out.Districts.push_back({static_cast<uint32_t>(k), 0, {}, false});
    }
    out.Districts.back().EndMember = static_cast<uint32_t>(k + 1);
  }
  if (!linked.empty()) {
    out.ClusterMembers.push_back(static_cast<uint32_t>(out.Members.size()));
    out.ClusterDistricts.push_back(static_cast<uint32_t>(out.Districts.size()));
  }
  return entries;
}

// partners(first, end, district, found) tells member district's first
// partner and whether it has more, from the entries [first, end) of its
// members; found is the share's own list to work in. The districts are
// shared among the cores.
template <typename PartnersOf>
void FillPartners(SimilarClusters& out, const std::vector<uint32_t>& entries,
                  const PartnersOf& partners) {
  // Taken piece by piece: a cluster of many districts costs more per
  // district than the others, and its districts stand together.
  ForEachPieceTaken(out.Districts.size(), 1024, [&](size_t, size_t begin, size_t end) {
    std::vector<uint32_t> found;
    for (size_t k = begin; k < end; ++k) {
      SimilarMemberDistrict& district = out.Districts[k];
      partners(entries.data() + district.FirstMember, entries.data() + district.EndMember, district,
               found);
    }
  });
}

// The graph of cores, made into clusters of items.
class ClusterSearch {
 public:
  ClusterSearch(const DistrictDocument& state, SimilarCoreGraph graph)
      : state_(state), graph_(std::move(graph)), groups_(graph_.CoreItems.size()) {
    const SimilarCoreGraph& g = graph_;
    const size_t cores = g.CoreCount();
    // The entries are shared among the cores; each part's marked names are
    // then put after those of the part before it.
    const size_t entries = g.CoreItems.size();
    districtOf_.resize(entries);
    coreOf_.resize(entries);
    ForEachPart(cores, kEntriesPerPart, [&](size_t, size_t begin, size_t end) {
      for (auto c = static_cast<uint32_t>(begin); c < end; ++c) {
        for (uint32_t p = g.CoreItemStarts[c]; p < g.CoreItemStarts[c + 1]; ++p) coreOf_[p] = c;
      }
    });
    std::vector<std::vector<std::pair<uint32_t, std::string>>> marked(
        PartCount(entries, kEntriesPerPart));
    ForEachPart(entries, kEntriesPerPart, [&](size_t part, size_t begin, size_t end) {
      for (auto p = static_cast<uint32_t>(begin); p < end; ++p) {
        const SimilarItem item = g.ItemAt(g.CoreItems[p]);
        districtOf_[p] = item.District;
        // The rule reads a marked text many times: a district's name is
        // given to it in capitals, so that one is made once.
        if (!g.Plain[p] && item.Slot == 0) {
          marked[part].emplace_back(p, SimilarRuleText(state.District(item.District), 0));
        }
      }
    });
    for (auto& names : marked) {
      std::move(names.begin(), names.end(), std::back_inserter(markedNames_));
    }
    neighbourStarts_.assign(cores + 1, 0);
    for (const auto& [a, b] : g.CorePairs) {
      ++neighbourStarts_[a + 1];
      ++neighbourStarts_[b + 1];
    }
    std::partial_sum(neighbourStarts_.begin(), neighbourStarts_.end(), neighbourStarts_.begin());
    neighbours_.resize(g.CorePairs.size() * 2);
    std::vector<uint32_t> at(neighbourStarts_.begin(), neighbourStarts_.end() - 1);
    for (const auto& [a, b] : g.CorePairs) {
      neighbours_[at[a]++] = b;
      neighbours_[at[b]++] = a;
    }
    // The neighbours hold every pair twice.
    std::vector<std::pair<uint32_t, uint32_t>>().swap(graph_.CorePairs);
  }

  SimilarClusters Run() {
    SimilarClusters out;
    // The cores are shared among the threads; their items join the groups
    // at once.
    // Taken piece by piece: cores used by many districts cost far more than
    // the others.
    std::vector<int64_t> pairs(TakenPieceCount(graph_.CoreCount(), 1024), 0);
    ForEachPieceTaken(graph_.CoreCount(), 1024, [&](size_t part, size_t begin, size_t end) {
      Scratch scratch;
      for (auto a = static_cast<uint32_t>(begin); a < end; ++a) {
        // Core a's runs serve all of its pairs.
        bool loaded = false;
        for (uint32_t n = neighbourStarts_[a]; n < neighbourStarts_[a + 1]; ++n) {
          if (neighbours_[n] <= a) continue;
          if (!loaded) PlainRuns(a, scratch.RunsA, scratch.MarkedA);
          loaded = true;
          pairs[part] += Link(a, neighbours_[n], scratch);
        }
      }
    });
    for (const int64_t n : pairs) out.Pairs += n;
    const std::vector<uint32_t> entries = Gather(
        out, groups_, graph_.CoreItems.size(), [&](uint32_t p) { return graph_.CoreItems[p]; },
        [&](uint32_t p) { return ItemOf(p); });
    FillPartners(out, entries,
                 [&](const uint32_t* first, const uint32_t* end, SimilarMemberDistrict& district,
                     std::vector<uint32_t>& found) { Partners(first, end, district, found); });
    return out;
  }

 private:
  SimilarItem ItemOf(uint32_t p) const {
    const int32_t d = districtOf_[p];
    return SimilarItem{
        d, static_cast<int32_t>(graph_.CoreItems[p] - graph_.FirstItemOf[static_cast<size_t>(d)])};
  }

  // The text the duplicate rule is given for entry p (SimilarRuleText): a
  // name without markers is the same to the rule in capitals or not.
  std::string_view RuleText(uint32_t p) const {
    const DistrictRecord& district = state_.District(districtOf_[p]);
    const uint32_t slot =
        graph_.CoreItems[p] - graph_.FirstItemOf[static_cast<size_t>(districtOf_[p])];
    if (slot == 0) {
      if (graph_.Plain[p]) return district.Name;
      const auto name = std::lower_bound(markedNames_.begin(), markedNames_.end(), p,
                                         [](const std::pair<uint32_t, std::string>& n,
                                            uint32_t entry) { return n.first < entry; });
      return name->second;
    }
    return district.Variations[static_cast<int32_t>(slot)].Text;
  }

  bool Linked(uint32_t x, uint32_t y) const {
    if (districtOf_[x] == districtOf_[y]) return false;
    if (graph_.Plain[x] && graph_.Plain[y]) return true;
    return MarkersAllowDuplicate(RuleText(x), RuleText(y), districtOf_[x], districtOf_[y],
                                 state_.Districts);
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

  // What one thread linking cores keeps to itself.
  struct Scratch {
    std::vector<DistrictRun> RunsA;
    std::vector<DistrictRun> RunsB;
    std::vector<uint32_t> MarkedA;
    std::vector<uint32_t> MarkedB;
  };

  // Links the items of cores a and b and returns how many pairs they make;
  // a's runs are in the scratch already.
  int64_t Link(uint32_t a, uint32_t b, Scratch& scratch) {
    PlainRuns(b, scratch.RunsB, scratch.MarkedB);
    int64_t pairs = LinkPlain(scratch.RunsA, scratch.RunsB);
    // A marked text is asked of every item of the other core.
    for (const uint32_t x : scratch.MarkedA) {
      for (uint32_t y = graph_.CoreItemStarts[b]; y < graph_.CoreItemStarts[b + 1]; ++y) {
        if (Linked(x, y)) {
          groups_.Join(x, y);
          ++pairs;
        }
      }
    }
    for (const uint32_t y : scratch.MarkedB) {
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
  int64_t LinkPlain(const std::vector<DistrictRun>& runsA, const std::vector<DistrictRun>& runsB) {
    int64_t plainA = 0;
    int64_t plainB = 0;
    for (const DistrictRun& r : runsA) plainA += r.Count;
    for (const DistrictRun& r : runsB) plainB += r.Count;
    int64_t pairs = plainA * plainB;
    for (size_t i = 0, j = 0; i < runsA.size() && j < runsB.size();) {
      if (runsA[i].District < runsB[j].District) {
        ++i;
      } else if (runsB[j].District < runsA[i].District) {
        ++j;
      } else {
        pairs -= int64_t{runsA[i].Count} * runsB[j].Count;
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
    if (runsA.size() >= 3 || runsB.size() >= 3) {
      const auto linkedAtAll = [](const DistrictRun& r, const std::vector<DistrictRun>& other) {
        return !(other.size() == 1 && other.front().District == r.District);
      };
      uint32_t hub = UINT32_MAX;
      for (const auto* side : {&runsA, &runsB}) {
        const std::vector<DistrictRun>& other = side == &runsA ? runsB : runsA;
        for (const DistrictRun& r : *side) {
          if (!linkedAtAll(r, other)) continue;
          if (hub == UINT32_MAX) hub = r.First;
          joinRun(r, hub);
        }
      }
      return pairs;
    }
    for (const DistrictRun& ra : runsA) {
      for (const DistrictRun& rb : runsB) {
        if (ra.District == rb.District) continue;
        joinRun(ra, rb.First);
        joinRun(rb, rb.First);
      }
    }
    return pairs;
  }

  // The first two items in file order linked to any of a district's
  // members. A core's items stand in file order, so the walk through the
  // items of a core one edit from a member's own stops at the second item
  // found so far: none past it can be among the first two, in whatever
  // order the members and their neighbours are walked.
  void Partners(const uint32_t* first, const uint32_t* end, SimilarMemberDistrict& district,
                std::vector<uint32_t>&) const {
    constexpr uint32_t kNone = UINT32_MAX;
    uint32_t best = kNone;  // item numbers, best < next
    uint32_t next = kNone;
    for (const uint32_t* member = first; member != end; ++member) {
      const uint32_t x = *member;
      const uint32_t c = coreOf_[x];
      for (uint32_t n = neighbourStarts_[c]; n < neighbourStarts_[c + 1]; ++n) {
        const uint32_t other = neighbours_[n];
        for (uint32_t y = graph_.CoreItemStarts[other]; y < graph_.CoreItemStarts[other + 1]; ++y) {
          const uint32_t item = graph_.CoreItems[y];
          if (item >= next) break;
          if (item == best) continue;
          if (graph_.Plain[x] && graph_.Plain[y] ? districtOf_[x] == districtOf_[y]
                                                 : !Linked(x, y)) {
            continue;
          }
          if (item < best) {
            next = best;
            best = item;
          } else {
            next = item;
          }
        }
      }
    }
    if (best == kNone) return;  // cannot be: a member is linked
    district.Partner = graph_.ItemAt(best);
    district.MorePartners = next != kNone;
  }

  static constexpr size_t kEntriesPerPart = 65536;
  const DistrictDocument& state_;
  SimilarCoreGraph graph_;
  UnionFind groups_;
  std::vector<int32_t> districtOf_;  // per entry
  std::vector<uint32_t> coreOf_;     // per entry
  // The names with markers, in capitals, by entry.
  std::vector<std::pair<uint32_t, std::string>> markedNames_;
  std::vector<uint32_t> neighbourStarts_;
  std::vector<uint32_t> neighbours_;
};

}  // namespace

size_t SimilarClusters::ClusterOfDistrict(size_t k) const {
  const auto after =
      std::upper_bound(ClusterDistricts.begin(), ClusterDistricts.end(), static_cast<uint32_t>(k));
  return static_cast<size_t>(after - ClusterDistricts.begin()) - 1;
}

SimilarClusters FindSimilarClusters(const DistrictDocument& state, unsigned Threads) {
  return ClusterSearch(state, FindSimilarCoreGraph(state, Threads)).Run();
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
  // The items' places in file order: the map holds them in it.
  std::vector<uint32_t> rankOf(items.size());
  uint32_t rank = 0;
  for (const auto& [item, number] : numbers) rankOf[number] = rank++;
  // Each item's partners, in file order.
  std::vector<std::vector<SimilarItem>> partners(items.size());
  for (const SimilarPair& pair : pairs) {
    partners[numbers.at(pair.First)].push_back(pair.Second);
    partners[numbers.at(pair.Second)].push_back(pair.First);
  }
  SimilarClusters out;
  out.Pairs = static_cast<int64_t>(pairs.size());
  const std::vector<uint32_t> entries = Gather(
      out, groups, items.size(), [&](uint32_t e) { return rankOf[e]; },
      [&](uint32_t e) { return items[e]; });
  FillPartners(out, entries,
               [&](const uint32_t* first, const uint32_t* end, SimilarMemberDistrict& district,
                   std::vector<uint32_t>&) {
                 std::vector<SimilarItem> all;
                 for (const uint32_t* e = first; e != end; ++e) {
                   all.insert(all.end(), partners[*e].begin(), partners[*e].end());
                 }
                 std::sort(all.begin(), all.end(), itemBefore);
                 all.erase(std::unique(all.begin(), all.end()), all.end());
                 district.Partner = all.front();
                 district.MorePartners = all.size() > 1;
               });
  return out;
}

}  // namespace quorvin
