#include "core/similar_pairs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <utility>

#include "core/code_page.h"
#include "core/duplicate_rule.h"
#include "core/duplicates.h"
#include "core/parallel_work.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

// Polynomial hashing (modulo 2^64): the hash of a core with one byte removed
// is made from the hashes of the bytes before and after it, so all of a core's
// shortened forms cost one pass over it. Equal texts always hash equal;
// unequal ones that collide are sorted out by IsOneEditApart, so a collision
// costs time, never a wrong pair.
constexpr uint64_t kBase = 0x9E3779B97F4A7C15ULL;

// Plus one, so that a leading zero byte still counts.
uint64_t ByteValue(char c) { return static_cast<uint64_t>(static_cast<unsigned char>(c)) + 1; }

// Texts that differ only in their last bytes have hashes that differ only in
// their low bits; a multiplication carries them into the upper half, which is
// what the index and the core table use.
uint64_t Spread(uint64_t h) { return h * 0xff51afd7ed558ccdULL; }

// Cores are compared upper-cased, but read where they stand in the records:
// a copy of every core would cost as much again as the texts.
struct Folded {
  char operator()(char c) const { return UpperCaseFast(c); }
};

uint64_t HashOf(std::string_view core, const Folded& fold) {
  uint64_t h = 0;
  for (char c : core) h = h * kBase + ByteValue(fold(c));
  return h;
}

bool EqualFolded(std::string_view a, std::string_view b, const Folded& fold) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (fold(a[k]) != fold(b[k])) return false;
  }
  return true;
}

// Record access, in one place.
int32_t DistrictCountOf(const DistrictDocument& state) { return state.DistrictCount(); }
int32_t SlotCountOf(const DistrictRecord& district) { return district.VariationCount(); }
const VariationEntry& SlotOf(const DistrictRecord& district, int32_t Slot) {
  return district.Variations[Slot];
}
std::string_view StoredTextOf(const DistrictRecord& district, int32_t Slot) {
  return Slot == 0 ? std::string_view(district.Name)
                   : std::string_view(SlotOf(district, Slot).Text);
}

// The distinct cores of one part of the hash space, numbered as they come, by
// their first place in the records: most texts lie in the file's bytes, so a
// core is an offset there (4 bytes), its first item (4) and its length (2);
// the few texts the program set itself are kept aside by address. The index that finds a core
// again is only needed while the cores are collected.
class CoreTable {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFU;
  // Cores this long or longer take no part: no name or spelling is.
  static constexpr size_t kLongest = 0xFFFF;

  explicit CoreTable(std::string_view fileBytes = {}) : file_(fileBytes) {}

  // Room for this many cores without growing on the way.
  void Reserve(size_t cores) {
    if (slots_.size() < cores + cores / 3 + 64) Rebuild(cores + cores / 3 + 64);
    held_.reserve(cores);
  }

  // Where Intern will look first for a core of this spread hash.
  const void* Probe(uint64_t spread) const { return &slots_[SlotOf(spread >> 32)]; }

  // spread is Spread(HashOf(core)); core must stay where it is, and be
  // shorter than kLongest. item is noted as the core's first when it adds it.
  uint32_t Intern(std::string_view core, uint64_t spread, const Folded& fold, uint32_t item) {
    if ((Count() + 1) * 4 > slots_.size() * 3) Rebuild(slots_.size() * 2);
    const uint64_t tag = spread & kTagBits;
    for (size_t at = SlotOf(tag >> 32);; at = at + 1 == slots_.size() ? 0 : at + 1) {
      const uint64_t held = slots_[at];
      if (held == 0) {
        if (Count() + 1 >= kOwned) return kNone;
        const auto id = static_cast<uint32_t>(Count());
        slots_[at] = tag | (id + 1);
        held_.push_back(Held{PlaceOf(core.data()), item, static_cast<uint16_t>(core.size())});
        return id;
      }
      const auto heldId = static_cast<uint32_t>(held) - 1;
      if ((held & kTagBits) == tag && EqualFolded(Core(heldId), core, fold)) return heldId;
    }
  }

  size_t Count() const { return held_.size(); }
  std::string_view Core(uint32_t id) const { return CoreAt(held_[id].Place, held_[id].Length); }
  std::string_view CoreAt(uint32_t place, size_t length) const {
    const char* start = (place & kOwned) != 0 ? owned_[place & ~kOwned] : file_.data() + place;
    return {start, length};
  }
  void DropIndex() { std::vector<uint64_t>().swap(slots_); }

  // What the cores of several tables are numbered from: a core's place
  // (offset in the file, or kOwned + index among the owned texts), its first
  // item, its length, and the texts the program set itself.
  static constexpr uint32_t kOwned = 0x80000000U;
  uint32_t Place(uint32_t id) const { return held_[id].Place; }
  uint32_t FirstItem(uint32_t id) const { return held_[id].FirstItem; }
  size_t Length(uint32_t id) const { return held_[id].Length; }
  const std::vector<const char*>& Owned() const { return owned_; }

 private:
  static constexpr uint64_t kTagBits = 0xFFFFFFFF00000000ULL;

  uint32_t PlaceOf(const char* start) {
    const auto offset = static_cast<size_t>(start - file_.data());
    // Compared as addresses only when start lies in the file's bytes.
    if (!file_.empty() && std::less_equal<const char*>()(file_.data(), start) &&
        std::less<const char*>()(start, file_.data() + file_.size()) && offset < kOwned) {
      return static_cast<uint32_t>(offset);
    }
    owned_.push_back(start);
    return kOwned | static_cast<uint32_t>(owned_.size() - 1);
  }

  // Any table size: the upper half of the hash scaled to it.
  size_t SlotOf(uint64_t upper) const { return static_cast<size_t>((upper * slots_.size()) >> 32); }

  void Rebuild(size_t size) {
    std::vector<uint64_t> old(std::max<size_t>(size, 64), 0);
    old.swap(slots_);
    for (const uint64_t held : old) {
      if (held == 0) continue;
      size_t at = SlotOf(held >> 32);
      while (slots_[at] != 0) at = at + 1 == slots_.size() ? 0 : at + 1;
      slots_[at] = held;
    }
  }

  std::string_view file_;
  // One block per table, not three: blocks this large are given back to the
  // system when freed, smaller ones may stay with the program.
  struct Held {
    uint32_t Place;  // offset in file_, or kOwned + index in owned_
    uint32_t FirstItem;
    uint16_t Length;
  };
  std::vector<Held> held_;
  std::vector<const char*> owned_;
  std::vector<uint64_t> slots_;  // the hash's upper half above 1 + the core's number; 0 empty
};

// Index entries of one slice: the top 28 bits of a form's spread hash above
// its core's number, placed by counting first into 1,024 parts by the hash's
// top 10 bits (few enough for the placing pass to write each part's stream
// through the cache), so no entry is moved twice. Within a part, entries
// whose other 18 bits are equal are the candidates: a part's bitmap of them
// stays in the cache, and 28 bits in all leave a few thousand false
// candidates per slice, which the comparison sorts out.
constexpr int kPartBits = 10;
constexpr size_t kParts = size_t{1} << kPartBits;
constexpr int kRestBits = 18;
constexpr uint64_t EntryOf(uint64_t spread, uint32_t core) {
  return ((spread >> (64 - kPartBits - kRestBits)) << 32) | core;
}
constexpr size_t PartOf(uint64_t spread) { return static_cast<size_t>(spread >> (64 - kPartBits)); }
constexpr uint32_t RestOf(uint64_t entry) {
  return static_cast<uint32_t>(entry >> 32) & ((uint32_t{1} << kRestBits) - 1);
}

// What one thread of the search keeps to itself.
// An item's core found in the records, on its way into the table.
struct PendingCore {
  uint32_t Item;
  std::string_view Core;
  uint64_t Spread;
};

struct Worker {
  std::vector<PendingCore> Pending;
  std::vector<const PendingCore*> Mine;  // of the worker's core parts
  std::vector<uint32_t> Counts;          // per part, then where the next entry goes
  std::vector<uint64_t> Run;
  // A bit per rest: seen in the part, and seen twice.
  std::vector<uint64_t> Seen;
  std::vector<uint64_t> Twice;
  std::vector<uint64_t> Found;  // first item's number above the second's
};

// The cores are collected in up to 64 tables at once, one per part of the
// hash space (taken from other bits than the table's own), each of at least
// leastItems items; each table takes its cores in file order, so a core's
// first item is the item that added it.
constexpr int kMostCorePartBits = 6;
int CorePartBitsFor(size_t items, size_t leastItems) {
  int bits = 0;
  while (bits < kMostCorePartBits && (leastItems << (bits + 1)) <= items) ++bits;
  return bits;
}
size_t CorePartOf(uint64_t spread, int bits) {
  return bits == 0 ? 0 : static_cast<size_t>((spread * 0xC2B2AE3D27D4EB4FULL) >> (64 - bits));
}

struct CorePart {
  CoreTable Table;
  std::vector<uint64_t> MoreItems;  // the table's core number above an item after its first
};

class PairSearch {
 public:
  PairSearch(const DistrictDocument& state, size_t entriesPerPass, unsigned threads,
             size_t itemsPerTable, bool corePairs = false)
      : state_(state),
        corePairs_(corePairs),
        entriesPerPass_(std::max<size_t>(entriesPerPass, 1)),
        itemsPerTable_(std::max<size_t>(itemsPerTable, 1)),
        threads_(std::max(threads, 1U)),
        file_(state.FileBytes ? std::string_view(*state.FileBytes) : std::string_view()) {}

  std::vector<SimilarPair> Run() {
    workers_.resize(threads_);
    CollectItems();
    NumberByLength();
    SearchEachLength();
    return Ordered();
  }

  // The pairs of cores, not of items: a core used by thousands of districts
  // meets another once, however many item pairs the two make.
  SimilarCoreGraph RunForGraph() {
    workers_.resize(threads_);
    CollectItems();
    NumberByLength();
    SearchEachLength();
    return Graph();
  }

 private:
  // Items are numbered in file order: district d's name is item
  // firstItemOf_[d], its slot v the item v places on. Items that take no
  // part (deleted slots, short cores) keep their number, with no core.
  void CollectItems() {
    const int32_t districts = DistrictCountOf(state_);
    firstItemOf_.assign(static_cast<size_t>(districts) + 2, 0);
    uint32_t count = 0;
    for (int32_t d = 1; d <= districts; ++d) {
      firstItemOf_[static_cast<size_t>(d)] = count;
      const DistrictRecord& district = state_.District(d);
      if (!district.IsRetainedLine) count += 1 + static_cast<uint32_t>(SlotCountOf(district));
    }
    firstItemOf_[static_cast<size_t>(districts) + 1] = count;
    districtOfBlock_.assign((static_cast<size_t>(count) >> kBlockBits) + 1, 0);
    for (size_t d = 1, block = 0; block < districtOfBlock_.size(); ++block) {
      const size_t item = block << kBlockBits;
      while (d + 1 < firstItemOf_.size() - 1 && firstItemOf_[d + 1] <= item) ++d;
      districtOfBlock_[block] = static_cast<uint32_t>(d);
    }
    plain_.assign((static_cast<size_t>(count) >> 6) + 1, ~uint64_t{0});
    corePartBits_ = CorePartBitsFor(count, itemsPerTable_);
    parts_.resize(size_t{1} << corePartBits_);
    // A part's share of the items, with room for the odd part that gets more.
    const size_t perPart = count / parts_.size();
    // Made on all cores: the tables' pages are mapped as they are cleared.
    InParallel([&](Worker&, size_t t) {
      const auto [from, to] = Share(parts_.size(), t);
      for (size_t p = from; p < to; ++p) {
        parts_[p].Table = CoreTable(file_);
        parts_[p].Table.Reserve(perPart + perPart / 16 + 64);
      }
    });

    // The records are read and hashed by all workers a run of districts at
    // a time; then each worker takes the cores of its parts from all of the
    // run, in file order.
    constexpr uint32_t kItemsPerRun = 1U << 16;
    for (int32_t runFirst = 1; runFirst <= districts;) {
      int32_t runEnd = runFirst;
      while (runEnd <= districts && firstItemOf_[static_cast<size_t>(runEnd)] -
                                            firstItemOf_[static_cast<size_t>(runFirst)] <
                                        kItemsPerRun) {
        ++runEnd;
      }
      InParallel([&](Worker& w, size_t t) {
        w.Pending.clear();
        const auto [from, to] = Share(static_cast<size_t>(runEnd - runFirst), t);
        for (size_t k = from; k < to; ++k) FindCores(runFirst + static_cast<int32_t>(k), w);
      });
      InParallel([&](Worker& w, size_t t) { Intern(w, t); });
      runFirst = runEnd;
    }
    for (Worker& w : workers_) {
      std::vector<PendingCore>().swap(w.Pending);
      std::vector<const PendingCore*>().swap(w.Mine);
    }
  }

  void FindCores(int32_t d, Worker& w) const {
    const DistrictRecord& district = state_.District(d);
    if (district.IsRetainedLine) return;
    const uint32_t first = firstItemOf_[static_cast<size_t>(d)];
    const auto add = [&](uint32_t item, std::string_view text) {
      const std::string_view core = ComparedCoreOf(text);
      if (core.size() < SimilarCoreMinimum || core.size() >= CoreTable::kLongest) return;
      // Two texts without markers pass the rule but for its core test. The
      // few marked items are noted at once: the workers' items may share a
      // word of the bitmap.
      if (!HasNoMarkers(text)) {
        std::atomic_ref<uint64_t>(plain_[item >> 6])
            .fetch_and(~(uint64_t{1} << (item & 63)), std::memory_order_relaxed);
      }
      w.Pending.push_back(PendingCore{item, core, Spread(HashOf(core, fold_))});
    };
    add(first, district.Name);
    const int32_t slots = SlotCountOf(district);
    for (int32_t v = 1; v <= slots; ++v) {
      const VariationEntry& slot = SlotOf(district, v);
      if (!slot.IsDeleted()) add(first + static_cast<uint32_t>(v), slot.Text);
    }
  }

  // The run's cores of worker t's parts, in file order. Each core's place in
  // its table is fetched a few cores ahead: the tables are far larger than
  // the cache.
  void Intern(Worker& w, size_t t) {
    const auto [from, to] = Share(parts_.size(), t);
    w.Mine.clear();
    for (const Worker& source : workers_) {
      for (const PendingCore& p : source.Pending) {
        const size_t part = CorePartOf(p.Spread, corePartBits_);
        if (part >= from && part < to) w.Mine.push_back(&p);
      }
    }
    constexpr size_t kAhead = 16;
    for (size_t k = 0; k < w.Mine.size(); ++k) {
      if (k + kAhead < w.Mine.size()) {
        const uint64_t ahead = w.Mine[k + kAhead]->Spread;
        __builtin_prefetch(parts_[CorePartOf(ahead, corePartBits_)].Table.Probe(ahead));
      }
      const PendingCore& p = *w.Mine[k];
      CorePart& part = parts_[CorePartOf(p.Spread, corePartBits_)];
      const size_t known = part.Table.Count();
      const uint32_t core = part.Table.Intern(p.Core, p.Spread, fold_, p.Item);
      // No room left: the item takes no part. A new core has its first item.
      if (core == CoreTable::kNone || core == known) continue;
      part.MoreItems.push_back((static_cast<uint64_t>(core) << 32) | p.Item);
    }
  }

  // Numbers the cores of all parts shortest first (by part, then by the
  // part's number within a length), so that the cores of one length are a
  // range of numbers: firstOfLength_[n] .. firstOfLength_[n + 1]. Per core:
  // its place, its first item, and whether more than one district uses it;
  // the few further items of a core wait in moreItems_.
  void NumberByLength() {
    std::vector<size_t> longest(parts_.size(), 0);
    InParallel([&](Worker&, size_t t) {
      const auto [from, to] = Share(parts_.size(), t);
      for (size_t p = from; p < to; ++p) {
        parts_[p].Table.DropIndex();
        for (uint32_t c = 0; c < parts_[p].Table.Count(); ++c) {
          longest[p] = std::max(longest[p], parts_[p].Table.Length(c));
        }
      }
    });
    longest_ = *std::max_element(longest.begin(), longest.end());
    // at[p][n]: part p's cores of length n, then where the next one goes.
    std::vector<std::vector<uint32_t>> at(parts_.size(), std::vector<uint32_t>(longest_ + 1, 0));
    InParallel([&](Worker&, size_t t) {
      const auto [from, to] = Share(parts_.size(), t);
      for (size_t p = from; p < to; ++p) {
        for (uint32_t c = 0; c < parts_[p].Table.Count(); ++c) ++at[p][parts_[p].Table.Length(c)];
      }
    });
    firstOfLength_.assign(longest_ + 3, 0);
    uint32_t total = 0;
    for (size_t n = 0; n <= longest_; ++n) {
      firstOfLength_[n] = total;
      for (std::vector<uint32_t>& counts : at) total += std::exchange(counts[n], total);
    }
    firstOfLength_[longest_ + 1] = firstOfLength_[longest_ + 2] = total;
    std::vector<size_t> ownedFrom(parts_.size() + 1, 0);
    std::vector<size_t> moreFrom(parts_.size() + 1, 0);
    for (size_t p = 0; p < parts_.size(); ++p) {
      ownedFrom[p + 1] = ownedFrom[p] + parts_[p].Table.Owned().size();
      moreFrom[p + 1] = moreFrom[p] + parts_[p].MoreItems.size();
    }
    places_.resize(total);
    firstItem_.resize(total);
    owned_.resize(ownedFrom[parts_.size()]);
    moreItems_.resize(moreFrom[parts_.size()]);
    InParallel([&](Worker&, size_t t) {
      const auto [from, to] = Share(parts_.size(), t);
      std::vector<uint32_t> numbers;  // per core of the part
      for (size_t p = from; p < to; ++p) {
        CorePart& part = parts_[p];
        const CoreTable& table = part.Table;
        numbers.resize(table.Count());
        for (uint32_t c = 0; c < table.Count(); ++c) {
          const uint32_t number = at[p][table.Length(c)]++;
          numbers[c] = number;
          const uint32_t place = table.Place(c);
          places_[number] =
              (place & CoreTable::kOwned) != 0
                  ? CoreTable::kOwned |
                        static_cast<uint32_t>(ownedFrom[p] + (place & ~CoreTable::kOwned))
                  : place;
          firstItem_[number] = table.FirstItem(c);
        }
        std::copy(table.Owned().begin(), table.Owned().end(),
                  owned_.begin() + static_cast<std::ptrdiff_t>(ownedFrom[p]));
        for (size_t k = 0; k < part.MoreItems.size(); ++k) {
          const uint64_t more = part.MoreItems[k];
          moreItems_[moreFrom[p] + k] =
              (static_cast<uint64_t>(numbers[more >> 32]) << 32) | static_cast<uint32_t>(more);
        }
        part = CorePart();
      }
    });
    std::vector<CorePart>().swap(parts_);
    SortOnCores(moreItems_, std::less<uint64_t>());
    several_.assign(total, false);
    for (const uint64_t more : moreItems_) {
      const auto core = static_cast<uint32_t>(more >> 32);
      if (ItemAt(firstItem_[core]).District != ItemAt(static_cast<uint32_t>(more)).District) {
        several_[core] = true;
      }
    }
  }

  // Core c's text, of length n, where it stands in the records.
  std::string_view CoreText(uint32_t c, size_t n) const {
    const uint32_t place = places_[c];
    const char* start = (place & CoreTable::kOwned) != 0 ? owned_[place & ~CoreTable::kOwned]
                                                         : file_.data() + place;
    return {start, n};
  }

  // The one district that uses the core, or 0 for several.
  int32_t SoleDistrict(uint32_t core) const {
    return several_[core] ? 0 : ItemAt(firstItem_[core]).District;
  }

  template <typename Visit>
  void ForEachItemOf(uint32_t core, const Visit& visit) const {
    visit(firstItem_[core]);
    auto more =
        std::lower_bound(moreItems_.begin(), moreItems_.end(), static_cast<uint64_t>(core) << 32);
    for (; more != moreItems_.end() && (*more >> 32) == core; ++more) {
      visit(static_cast<uint32_t>(*more));
    }
  }

  bool PlainItem(uint32_t item) const { return ((plain_[item >> 6] >> (item & 63)) & 1) != 0; }

  SimilarItem ItemAt(uint32_t item) const {
    // From the district of the item's block of 64 forward: a few steps.
    auto district = static_cast<size_t>(districtOfBlock_[item >> kBlockBits]);
    while (firstItemOf_[district + 1] <= item) ++district;
    return SimilarItem{static_cast<int32_t>(district),
                       static_cast<int32_t>(item - firstItemOf_[district])};
  }

  // The cores of one length, upper-cased, side by side, and the district
  // that alone uses each (0 for several): read at every form and candidate,
  // which the records, scattered through the file, would not be.
  struct LengthCores {
    size_t Length = 0;
    uint32_t First = 0;  // the number of the first core of that length
    std::vector<char> Bytes;
    std::vector<int32_t> Sole;
    std::vector<uint64_t> Hash;  // HashOf each, made once for all the slices
  };

  void Load(LengthCores& cores, size_t n, const std::vector<uint32_t>& firstOfLength) {
    cores.Length = n;
    cores.First = firstOfLength[n];
    const size_t count = firstOfLength[n + 1] - cores.First;
    cores.Bytes.resize(count * n);
    cores.Sole.resize(count);
    cores.Hash.resize(count);
    InParallel([&](Worker&, size_t t) {
      const auto [from, to] = Share(count, t);
      constexpr size_t kAhead = 24;
      for (size_t k = from; k < to; ++k) {
        if (k + kAhead < to) {
          const auto ahead = static_cast<uint32_t>(cores.First + k + kAhead);
          __builtin_prefetch(CoreText(ahead, n).data());
          __builtin_prefetch(&firstItem_[ahead]);
        }
        const auto c = static_cast<uint32_t>(cores.First + k);
        const std::string_view core = CoreText(c, n);
        char* out = cores.Bytes.data() + k * n;
        uint64_t hash = 0;
        for (size_t i = 0; i < n; ++i) {
          out[i] = fold_(core[i]);
          hash = hash * kBase + ByteValue(out[i]);
        }
        cores.Sole[k] = SoleDistrict(c);
        cores.Hash[k] = hash;
      }
    });
  }

  // The core's upper-cased bytes and its sole district, among the two
  // lengths of the round.
  std::string_view FoldedCore(uint32_t c) const {
    const LengthCores& cores = c >= longer_.First ? longer_ : shorter_;
    return {cores.Bytes.data() + size_t{c - cores.First} * cores.Length, cores.Length};
  }
  int32_t LoadedSole(uint32_t c) const {
    const LengthCores& cores = c >= longer_.First ? longer_ : shorter_;
    return cores.Sole[c - cores.First];
  }
  uint64_t LoadedHash(uint32_t c) const {
    const LengthCores& cores = c >= longer_.First ? longer_ : shorter_;
    return cores.Hash[c - cores.First];
  }

  // A pair is one core of length m and one of m + 1 that loses a byte, or two
  // of length m + 1 that each lose one: every candidate meets among the forms
  // of length m, and the cores of two lengths are all that one length needs.
  void SearchEachLength() {
    const size_t longest = longest_;
    const std::vector<uint32_t>& firstOfLength = firstOfLength_;

    powers_.assign(longest + 1, 1);
    for (size_t n = 1; n <= longest; ++n) powers_[n] = powers_[n - 1] * kBase;

    for (Worker& w : workers_) {
      w.Seen.resize(size_t{1} << (kRestBits - 6));
      w.Twice.resize(size_t{1} << (kRestBits - 6));
    }
    partStarts_.resize(kParts + 1);
    for (size_t m = SimilarCoreMinimum - 1; m < longest; ++m) {
      // The cores of length m + 1 become the cores of length m's next round.
      std::swap(shorter_, longer_);
      if (shorter_.Length != m) Load(shorter_, m, firstOfLength);
      Load(longer_, m + 1, firstOfLength);
      const uint32_t wholeEnd = firstOfLength[m + 1];
      const uint32_t whole = m < SimilarCoreMinimum ? wholeEnd : firstOfLength[m];
      const uint32_t shortenedEnd = firstOfLength[m + 2];
      const size_t expected = (wholeEnd - whole) + (m + 1) * size_t{shortenedEnd - wholeEnd};
      uint64_t slices = 1;
      while (expected / slices > entriesPerPass_) slices *= 2;
      SearchSlices(whole, wholeEnd, shortenedEnd, slices);
    }
    shorter_ = LengthCores();
    longer_ = LengthCores();
    std::vector<uint32_t>().swap(partStarts_);
    std::vector<uint64_t>().swap(entries_);
  }

  // The forms of length m (of the cores whole .. wholeEnd as they are, of
  // wholeEnd .. shortenedEnd with a byte removed), slice by slice: counted
  // into their parts, placed, and each part compared. One counting pass
  // serves up to kSlicesCounted slices, so that a slice's forms are made
  // twice only when there is one slice.
  static constexpr uint64_t kSlicesCounted = 8;
  void SearchSlices(uint32_t whole, uint32_t wholeEnd, uint32_t shortenedEnd, uint64_t slices) {
    // visit(spread, core, slice) for each form of worker t's share.
    const auto forEachForm = [&](size_t t, const auto& visit) {
      const auto add = [&](uint64_t hash, uint32_t core) {
        const uint64_t spread = Spread(hash);
        visit(spread, core, (spread >> 16) & (slices - 1));
      };
      const auto [wholeFrom, wholeTo] = Share(wholeEnd - whole, t);
      for (size_t k = wholeFrom; k < wholeTo; ++k) {
        const auto c = static_cast<uint32_t>(whole + k);
        add(LoadedHash(c), c);
      }
      const auto [from, to] = Share(shortenedEnd - wholeEnd, t);
      for (size_t k = from; k < to; ++k)
        AddShortenedForms(static_cast<uint32_t>(wholeEnd + k), add);
    };
    for (uint64_t first = 0; first < slices; first += kSlicesCounted) {
      const uint64_t counted = std::min(kSlicesCounted, slices - first);
      // Per counted slice and part; then where the slice's next entry goes.
      InParallel([&](Worker& w, size_t t) {
        w.Counts.assign(counted * kParts, 0);
        if (slices == 1) {
          forEachForm(t, [&](uint64_t spread, uint32_t, uint64_t) { ++w.Counts[PartOf(spread)]; });
          return;
        }
        forEachForm(t, [&](uint64_t spread, uint32_t, uint64_t slice) {
          if (slice - first < counted) ++w.Counts[(slice - first) * kParts + PartOf(spread)];
        });
      });
      for (uint64_t s = 0; s < counted; ++s) {
        const size_t base = s * kParts;
        // Part by part, each worker's entries after the one before it.
        uint32_t total = 0;
        for (size_t p = 0; p < kParts; ++p) {
          partStarts_[p] = total;
          for (Worker& w : workers_) total += std::exchange(w.Counts[base + p], total);
        }
        partStarts_[kParts] = total;
        // A larger slice than the last: the old entries are let go first, so
        // the two are never held at once.
        if (total > entries_.capacity()) std::vector<uint64_t>().swap(entries_);
        entries_.resize(total);
        InParallel([&](Worker& w, size_t t) {
          forEachForm(t, [&](uint64_t spread, uint32_t core, uint64_t slice) {
            if (slice == first + s) {
              entries_[w.Counts[base + PartOf(spread)]++] = EntryOf(spread, core);
            }
          });
        });
        InParallel([&](Worker& w, size_t t) {
          const auto [from, to] = Share(kParts, t);
          for (size_t p = from; p < to; ++p) ComparePart(p, w);
        });
      }
    }
  }

  // Every form of the core with one byte removed; removing any byte of a run
  // of equal bytes gives the same form, so only the first of a run is used.
  // With h the core's hash, p the hash of the bytes before byte i and v its
  // value, the form without byte i hashes to
  // h + kBase^(n - 1 - i) * (p * (1 - kBase) - v).
  template <typename Add>
  void AddShortenedForms(uint32_t c, const Add& add) const {
    const std::string_view core = FoldedCore(c);
    const size_t n = core.size();
    const uint64_t whole = LoadedHash(c);
    uint64_t before = 0;  // hash of core[0..i)
    for (size_t i = 0; i < n; ++i) {
      const uint64_t value = ByteValue(core[i]);
      if (i == 0 || core[i] != core[i - 1]) {
        add(whole + powers_[n - 1 - i] * (before * (1 - kBase) - value), c);
      }
      before = before * kBase + value;
    }
  }

  // Within a part, the entries with the same rest are the candidates. Few
  // rests come twice: two bitmaps of all rests find them, and only their
  // entries are sorted.
  void ComparePart(size_t p, Worker& w) const {
    const uint64_t* begin = entries_.data() + partStarts_[p];
    const uint64_t* end = entries_.data() + partStarts_[p + 1];
    if (end - begin < 2) return;
    uint64_t* seen = w.Seen.data();
    uint64_t* twice = w.Twice.data();
    for (const uint64_t* e = begin; e != end; ++e) {
      const uint32_t rest = RestOf(*e);
      const uint64_t bit = uint64_t{1} << (rest & 63);
      twice[rest >> 6] |= seen[rest >> 6] & bit;
      seen[rest >> 6] |= bit;
    }
    // The candidates are taken and the seen words cleared in one pass; a
    // rest seen twice is a candidate's, so clearing the candidates' words
    // leaves the twice bitmap clear too.
    w.Run.clear();
    for (const uint64_t* e = begin; e != end; ++e) {
      const uint32_t rest = RestOf(*e);
      seen[rest >> 6] = 0;
      if ((twice[rest >> 6] >> (rest & 63)) & 1) w.Run.push_back(*e);
    }
    for (const uint64_t entry : w.Run) twice[RestOf(entry) >> 6] = 0;
    std::sort(w.Run.begin(), w.Run.end());
    for (size_t first = 0; first < w.Run.size();) {
      size_t last = first + 1;
      while (last < w.Run.size() && (w.Run[last] >> 32) == (w.Run[first] >> 32)) ++last;
      for (size_t x = first; x + 1 < last; ++x) {
        for (size_t y = x + 1; y < last; ++y) {
          Consider(static_cast<uint32_t>(w.Run[x]), static_cast<uint32_t>(w.Run[y]), w);
        }
      }
      first = last;
    }
  }

  void Consider(uint32_t a, uint32_t b, Worker& w) const {
    // Misspellings of one district's name are often one edit apart; cores
    // that only one district uses need no closer look.
    if (a == b) return;
    const int32_t sole = LoadedSole(a);
    if (sole > 0 && sole == LoadedSole(b)) return;
    if (!IsOneEditApart(FoldedCore(a), FoldedCore(b))) return;
    if (corePairs_) {
      w.Found.push_back((static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b));
      return;
    }
    // A pair may meet in more than one form: its item pairs are then found
    // again, and dropped once all are sorted.
    AddItemPairs(a, b, w.Found);
  }

  void AddItemPairs(uint32_t a, uint32_t b, std::vector<uint64_t>& found) const {
    ForEachItemOf(a, [&](uint32_t itemOfA) {
      ForEachItemOf(b, [&](uint32_t itemOfB) {
        if (ItemAt(itemOfA).District == ItemAt(itemOfB).District) return;
        const uint32_t first = std::min(itemOfA, itemOfB);
        const uint32_t second = std::max(itemOfA, itemOfB);
        if (!(PlainItem(first) && PlainItem(second)) && !RuleAllows(ItemAt(first), ItemAt(second))) {
          return;
        }
        found.push_back((static_cast<uint64_t>(first) << 32) | second);
      });
    });
  }

  // Share t of n things among the workers, in order.
  std::pair<size_t, size_t> Share(size_t n, size_t t) const {
    return {n * t / workers_.size(), n * (t + 1) / workers_.size()};
  }

  // Runs work(worker, t) for every worker at once, each on its own share;
  // what they find is merged in a fixed order afterwards, so the result is
  // the same for any number of workers.
  template <typename Work>
  void InParallel(const Work& work) {
    RunShares(threads_, [&](size_t t) { work(workers_[t], t); });
  }

  // Texts without markers always pass; the rest are asked.
  bool RuleAllows(const SimilarItem& a, const SimilarItem& b) const {
    return MarkersAllowDuplicate(SimilarRuleText(state_.District(a.District), a.Slot),
                                 SimilarRuleText(state_.District(b.District), b.Slot), a.District,
                                 b.District, state_.Districts);
  }

  // Items are numbered in file order, so sorting the numbers orders the pairs
  // by line and slot.
  std::vector<SimilarPair> Ordered() {
    std::vector<uint32_t>().swap(places_);
    std::vector<const char*>().swap(owned_);
    std::vector<uint32_t>().swap(firstItem_);
    std::vector<bool>().swap(several_);
    std::vector<uint64_t>().swap(moreItems_);
    // The workers' pairs go to ranges of first items, range after range,
    // each worker's after the one before it; each range is sorted on its
    // own, and its pairs made.
    const size_t ranges = workers_.size();
    const size_t items = firstItemOf_.back();
    const auto rangeOf = [&](uint64_t pair) {
      return static_cast<size_t>((pair >> 32) * ranges / std::max<size_t>(items, 1));
    };
    std::vector<std::vector<size_t>> at(workers_.size(), std::vector<size_t>(ranges + 1, 0));
    InParallel([&](Worker& w, size_t t) {
      for (const uint64_t pair : w.Found) ++at[t][rangeOf(pair)];
    });
    std::vector<size_t> rangeStarts(ranges + 1, 0);
    size_t total = 0;
    for (size_t r = 0; r < ranges; ++r) {
      rangeStarts[r] = total;
      for (std::vector<size_t>& counts : at) total += std::exchange(counts[r], total);
    }
    rangeStarts[ranges] = total;
    std::vector<uint64_t> found(total);
    InParallel([&](Worker& w, size_t t) {
      for (const uint64_t pair : w.Found) found[at[t][rangeOf(pair)]++] = pair;
      std::vector<uint64_t>().swap(w.Found);
    });
    std::vector<size_t> kept(ranges + 1, 0);  // per range, then where its pairs go
    InParallel([&](Worker&, size_t r) {
      const auto begin = found.begin() + static_cast<std::ptrdiff_t>(rangeStarts[r]);
      const auto end = found.begin() + static_cast<std::ptrdiff_t>(rangeStarts[r + 1]);
      std::sort(begin, end);
      kept[r] = static_cast<size_t>(std::unique(begin, end) - begin);
    });
    size_t pairCount = 0;
    for (size_t& n : kept) pairCount += std::exchange(n, pairCount);
    std::vector<SimilarPair> pairs(pairCount);
    InParallel([&](Worker&, size_t r) {
      SimilarItem first;
      uint32_t firstNumber = CoreTable::kNone;
      for (size_t k = 0; k < kept[r + 1] - kept[r]; ++k) {
        const uint64_t pair = found[rangeStarts[r] + k];
        if (static_cast<uint32_t>(pair >> 32) != firstNumber) {
          firstNumber = static_cast<uint32_t>(pair >> 32);
          first = ItemAt(firstNumber);
        }
        pairs[kept[r] + k] = SimilarPair{first, ItemAt(static_cast<uint32_t>(pair))};
      }
    });
    return pairs;
  }

  // The pairs of cores found, once each, and the items of just those cores,
  // numbered afresh in the order of the search's numbers.
  SimilarCoreGraph Graph() {
    std::vector<uint32_t>().swap(places_);
    std::vector<const char*>().swap(owned_);
    std::vector<bool>().swap(several_);
    // All workers' pairs, side by side, sorted on all cores; a pair met in
    // more than one form is kept once.
    std::vector<size_t> foundFrom(workers_.size() + 1, 0);
    for (size_t t = 0; t < workers_.size(); ++t) {
      foundFrom[t + 1] = foundFrom[t] + workers_[t].Found.size();
    }
    std::vector<uint64_t> found(foundFrom.back());
    InParallel([&](Worker& w, size_t t) {
      std::copy(w.Found.begin(), w.Found.end(),
                found.begin() + static_cast<std::ptrdiff_t>(foundFrom[t]));
      std::vector<uint64_t>().swap(w.Found);
    });
    SortOnCores(found, std::less<uint64_t>());
    found.erase(std::unique(found.begin(), found.end()), found.end());

    SimilarCoreGraph graph;
    // The search's core numbers of the cores that take part, and their new
    // numbers, in the same order: marked (every thread writes the same
    // value), counted part by part, and numbered from each part's start.
    std::vector<uint32_t> numberOf(firstItem_.size(), CoreTable::kNone);
    ForEachPart(found.size(), 65536, [&](size_t, size_t begin, size_t end) {
      for (size_t k = begin; k < end; ++k) {
        std::atomic_ref<uint32_t>(numberOf[static_cast<uint32_t>(found[k] >> 32)])
            .store(0, std::memory_order_relaxed);
        std::atomic_ref<uint32_t>(numberOf[static_cast<uint32_t>(found[k])])
            .store(0, std::memory_order_relaxed);
      }
    });
    // Per part of the search's cores: its cores taking part and their
    // items, then the first new number and entry of each part.
    const size_t coreParts = PartCount(numberOf.size(), 65536);
    const auto partBegin = [&](size_t part) { return numberOf.size() * part / coreParts; };
    std::vector<uint32_t> takenFrom(coreParts + 1, 0);
    std::vector<uint32_t> itemsFrom(coreParts + 1, 0);
    RunShares(coreParts, [&](size_t part) {
      uint32_t taken = 0;
      for (size_t core = partBegin(part); core < partBegin(part + 1); ++core) {
        if (numberOf[core] == 0) ++taken;
      }
      takenFrom[part + 1] = taken;
    });
    for (size_t part = 0; part < coreParts; ++part) takenFrom[part + 1] += takenFrom[part];
    const uint32_t taking = takenFrom[coreParts];
    RunShares(coreParts, [&](size_t part) {
      uint32_t number = takenFrom[part];
      uint32_t items = 0;
      auto more = std::lower_bound(moreItems_.begin(), moreItems_.end(),
                                   static_cast<uint64_t>(partBegin(part)) << 32);
      for (size_t core = partBegin(part); core < partBegin(part + 1); ++core) {
        for (; more != moreItems_.end() && (*more >> 32) == core; ++more) {
          if (numberOf[core] == 0) ++items;
        }
        if (numberOf[core] == 0) {
          numberOf[core] = number++;
          ++items;
        }
      }
      itemsFrom[part + 1] = items;
    });
    for (size_t part = 0; part < coreParts; ++part) itemsFrom[part + 1] += itemsFrom[part];
    graph.CorePairs.resize(found.size());
    ForEachPart(found.size(), 65536, [&](size_t, size_t begin, size_t end) {
      for (size_t k = begin; k < end; ++k) {
        graph.CorePairs[k] = {numberOf[static_cast<uint32_t>(found[k] >> 32)],
                              numberOf[static_cast<uint32_t>(found[k])]};
      }
    });
    std::vector<uint64_t>().swap(found);
    // Each core's first item, then its further ones, sorted by core.
    graph.CoreItemStarts.resize(static_cast<size_t>(taking) + 1);
    graph.CoreItems.resize(itemsFrom[coreParts]);
    RunShares(coreParts, [&](size_t part) {
      uint32_t at = itemsFrom[part];
      auto more = std::lower_bound(moreItems_.begin(), moreItems_.end(),
                                   static_cast<uint64_t>(partBegin(part)) << 32);
      for (size_t core = partBegin(part); core < partBegin(part + 1); ++core) {
        const bool taken = numberOf[core] != CoreTable::kNone;
        if (taken) {
          graph.CoreItemStarts[numberOf[core]] = at;
          graph.CoreItems[at++] = firstItem_[core];
        }
        for (; more != moreItems_.end() && (*more >> 32) == core; ++more) {
          if (taken) graph.CoreItems[at++] = static_cast<uint32_t>(*more);
        }
      }
    });
    graph.CoreItemStarts[taking] = static_cast<uint32_t>(graph.CoreItems.size());
    std::vector<uint32_t>().swap(numberOf);
    std::vector<uint32_t>().swap(firstItem_);
    std::vector<uint64_t>().swap(moreItems_);
    graph.Plain.reserve(graph.CoreItems.size());
    for (const uint32_t item : graph.CoreItems) graph.Plain.push_back(PlainItem(item));
    std::vector<uint64_t>().swap(plain_);
    graph.DistrictOfBlock = std::move(districtOfBlock_);
    graph.FirstItemOf = std::move(firstItemOf_);
    return graph;
  }

  const DistrictDocument& state_;
  const bool corePairs_;
  const size_t entriesPerPass_;
  const size_t itemsPerTable_;
  const unsigned threads_;
  std::vector<Worker> workers_;
  const Folded fold_{};
  const std::string_view file_;
  int corePartBits_ = 0;
  std::vector<CorePart> parts_;  // while the cores are collected
  // The cores, shortest first: where each stands, and the texts the program
  // set itself; those of length n are firstOfLength_[n] .. [n + 1].
  std::vector<uint32_t> places_;
  std::vector<const char*> owned_;
  size_t longest_ = 0;
  std::vector<uint32_t> firstOfLength_;
  LengthCores shorter_;                // of the round's length m
  LengthCores longer_;                 // of length m + 1
  std::vector<uint32_t> firstItemOf_;  // per district, and one past the last
  static constexpr int kBlockBits = 6;
  std::vector<uint32_t> districtOfBlock_;  // per 64 items: the district of the first
  // A bit per item, set when its text has no marker; written by all workers.
  mutable std::vector<uint64_t> plain_;
  std::vector<uint32_t> firstItem_;        // per core
  std::vector<bool> several_;              // per core: used by more than one district
  std::vector<uint64_t> moreItems_;        // core above item, for a core's items after its first
  std::vector<uint64_t> powers_;
  std::vector<uint32_t> partStarts_;  // per part of a slice, and one past the last
  std::vector<uint64_t> entries_;     // of a slice, by part
};

}  // namespace

bool IsOneEditApart(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  size_t front = 0;
  while (front < a.size() && a[front] == b[front]) ++front;
  if (a.size() < b.size()) {
    // b holds one byte more: past the first difference the rest lines up.
    return a.substr(front) == b.substr(front + 1);
  }
  if (front == a.size()) return false;  // equal
  size_t last = a.size() - 1;           // the last difference
  while (a[last] == b[last]) --last;
  if (last == front) return true;  // one byte replaced
  return last == front + 1 && a[front] == b[last] && a[last] == b[front];
}

std::string SimilarCore(std::string_view text) { return UpperCase(ComparedCoreOf(text)); }

std::string SimilarRuleText(const DistrictRecord& district, int32_t Slot) {
  return Slot == 0 ? UpperCase(district.Name) : std::string(StoredTextOf(district, Slot));
}

SimilarItem SimilarCoreGraph::ItemAt(uint32_t item) const {
  // From the district of the item's block forward: a few steps.
  auto district = static_cast<size_t>(DistrictOfBlock[item >> kBlockBits]);
  while (FirstItemOf[district + 1] <= item) ++district;
  return SimilarItem{static_cast<int32_t>(district),
                     static_cast<int32_t>(item - FirstItemOf[district])};
}

SimilarCoreGraph FindSimilarCoreGraph(const DistrictDocument& state, unsigned Threads) {
  if (Threads == 0) {
    Threads = state.DistrictCount() < 20000 ? 1U : ThreadCount();
  }
  return PairSearch(state, SimilarEntriesPerPass, Threads, SimilarItemsPerTable, true)
      .RunForGraph();
}

std::vector<SimilarPair> FindSimilarPairs(const DistrictDocument& state, size_t EntriesPerPass,
                                          unsigned Threads, size_t ItemsPerTable) {
  // Threads pay only on large files; a real file's size takes milliseconds.
  // A large one is shared among all cores, as the other checks are.
  if (Threads == 0) {
    Threads = state.DistrictCount() < 20000 ? 1U : ThreadCount();
  }
  return PairSearch(state, EntriesPerPass, Threads, ItemsPerTable).Run();
}

}  // namespace quorvin
