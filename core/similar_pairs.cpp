#include "core/similar_pairs.h"

#include <algorithm>
#include <utility>

#include "core/code_page.h"
#include "core/duplicates.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

// Polynomial hashing modulo the prime 2^61 - 1: the hash of a core with one
// byte removed is made from the hashes of the bytes before and after it, so
// all of a core's shortened forms cost one pass over it. Equal texts always
// hash equal; unequal ones that collide are sorted out by IsOneEditApart.
__extension__ using WideProduct = unsigned __int128;
constexpr uint64_t kModulus = (uint64_t{1} << 61) - 1;
constexpr uint64_t kBase = 0x16c3a3f5e2b9d1a7ULL % kModulus;

uint64_t MulMod(uint64_t a, uint64_t b) {
  const WideProduct product = static_cast<WideProduct>(a) * b;
  uint64_t r = (static_cast<uint64_t>(product) & kModulus) + static_cast<uint64_t>(product >> 61);
  if (r >= kModulus) r -= kModulus;
  if (r >= kModulus) r -= kModulus;
  return r;
}

uint64_t AddMod(uint64_t a, uint64_t b) {
  const uint64_t r = a + b;
  return r >= kModulus ? r - kModulus : r;
}

// Plus one, so that a leading zero byte still counts.
uint64_t ByteValue(char c) { return static_cast<uint64_t>(static_cast<unsigned char>(c)) + 1; }

uint64_t HashOf(std::string_view text) {
  uint64_t h = 0;
  for (char c : text) h = AddMod(MulMod(h, kBase), ByteValue(c));
  return h;
}

// The distinct cores, each stored once, with an open-addressing index.
class CoreTable {
 public:
  uint32_t Intern(std::string_view core) {
    const uint64_t hash = HashOf(core);
    if (slots_.size() < 2 * (hashes_.size() + 1)) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t at = Spread(hash) & mask;; at = (at + 1) & mask) {
      const uint32_t held = slots_[at];
      if (held == 0) {
        const auto id = static_cast<uint32_t>(hashes_.size());
        slots_[at] = id + 1;
        hashes_.push_back(hash);
        pool_.append(core);
        starts_.push_back(pool_.size());
        return id;
      }
      if (hashes_[held - 1] == hash && Core(held - 1) == core) return held - 1;
    }
  }

  size_t Count() const { return hashes_.size(); }
  uint64_t Hash(uint32_t id) const { return hashes_[id]; }
  std::string_view Core(uint32_t id) const {
    return std::string_view(pool_).substr(starts_[id], starts_[id + 1] - starts_[id]);
  }

  // The index is only needed while cores are added.
  void DropIndex() { std::vector<uint32_t>().swap(slots_); }

 private:
  static size_t Spread(uint64_t hash) {
    return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ULL) >> 24);
  }

  void Grow() {
    std::vector<uint32_t> bigger(std::max<size_t>(1024, slots_.size() * 2), 0);
    const size_t mask = bigger.size() - 1;
    for (uint32_t id = 0; id < hashes_.size(); ++id) {
      size_t at = Spread(hashes_[id]) & mask;
      while (bigger[at] != 0) at = (at + 1) & mask;
      bigger[at] = id + 1;
    }
    slots_.swap(bigger);
  }

  std::string pool_;
  std::vector<size_t> starts_{0};
  std::vector<uint64_t> hashes_;
  std::vector<uint32_t> slots_;
};

struct Item {
  int32_t District = 0;
  int32_t Slot = 0;
  uint32_t Core = 0;
};

int32_t LiveSlotLimit(const DistrictRecord& district) {
  return std::min<int32_t>(district.VariationCount,
                           static_cast<int32_t>(district.Variations.size()) - 1);
}

std::string_view StoredText(const DistrictRecord& district, int32_t Slot) {
  return Slot == 0 ? std::string_view(district.Name)
                   : std::string_view(district.Variations[static_cast<size_t>(Slot)].Text);
}

// Index entries: the hash's upper 32 bits above the core's number. Entries
// that share the upper half are candidates.
using Entry = uint64_t;
constexpr uint32_t KeyOf(Entry e) { return static_cast<uint32_t>(e >> 32); }
constexpr uint32_t CoreOf(Entry e) { return static_cast<uint32_t>(e); }

// Sorts by key (the upper 32 bits): two stable passes of 16 bits.
void SortByKey(std::vector<Entry>& entries, std::vector<Entry>& scratch) {
  if (entries.size() < (size_t{1} << 16)) {
    std::sort(entries.begin(), entries.end());
    return;
  }
  scratch.resize(entries.size());
  std::vector<size_t> counts(size_t{1} << 16);
  for (const int shift : {32, 48}) {
    std::fill(counts.begin(), counts.end(), 0);
    for (Entry e : entries) ++counts[(e >> shift) & 0xFFFF];
    size_t total = 0;
    for (size_t& count : counts) total += std::exchange(count, total);
    for (Entry e : entries) scratch[counts[(e >> shift) & 0xFFFF]++] = e;
    entries.swap(scratch);
  }
}

class PairSearch {
 public:
  PairSearch(const EditorState& state, size_t entriesPerPass)
      : state_(state), entriesPerPass_(std::max<size_t>(entriesPerPass, 1)) {}

  std::vector<SimilarPair> Run() {
    CollectItems();
    GroupItemsByCore();
    FindCorePairs();
    return ItemPairs();
  }

 private:
  void CollectItems() {
    size_t expected = 0;
    for (int32_t d = 1; d <= state_.DistrictCount; ++d) {
      const DistrictRecord& district = state_.District(d);
      if (!district.IsRetainedLine) expected += 1 + static_cast<size_t>(LiveSlotLimit(district));
    }
    items_.reserve(expected);
    for (int32_t d = 1; d <= state_.DistrictCount; ++d) {
      const DistrictRecord& district = state_.District(d);
      if (district.IsRetainedLine) continue;
      AddItem(d, 0, district.Name);
      const int32_t last = LiveSlotLimit(district);
      for (int32_t v = 1; v <= last; ++v) {
        const VariationEntry& slot = district.Variations[static_cast<size_t>(v)];
        if (!slot.IsDeleted()) AddItem(d, v, slot.Text);
      }
    }
    cores_.DropIndex();
  }

  void AddItem(int32_t district, int32_t slot, std::string_view text) {
    const std::string core = SimilarCore(text);
    if (core.size() < SimilarCoreMinimum) return;
    items_.push_back(Item{district, slot, cores_.Intern(core)});
  }

  // itemsOfCore_[firstItem_[c] .. firstItem_[c + 1]) are core c's items, in
  // file order.
  void GroupItemsByCore() {
    firstItem_.assign(cores_.Count() + 1, 0);
    for (const Item& item : items_) ++firstItem_[item.Core + 1];
    for (size_t c = 1; c < firstItem_.size(); ++c) firstItem_[c] += firstItem_[c - 1];
    itemsOfCore_.resize(items_.size());
    std::vector<uint32_t> next(firstItem_.begin(), firstItem_.end() - 1);
    for (uint32_t i = 0; i < items_.size(); ++i) itemsOfCore_[next[items_[i].Core]++] = i;
  }

  void FindCorePairs() {
    // Cores by length: a pair is one core of length m and one of m + 1 that
    // loses a byte, or two of length m + 1 that each lose one, so every
    // candidate meets among the forms of length m.
    size_t longest = 0;
    for (uint32_t c = 0; c < cores_.Count(); ++c)
      longest = std::max(longest, cores_.Core(c).size());
    std::vector<uint32_t> firstOfLength(longest + 2, 0);
    for (uint32_t c = 0; c < cores_.Count(); ++c) ++firstOfLength[cores_.Core(c).size() + 1];
    for (size_t n = 1; n < firstOfLength.size(); ++n) firstOfLength[n] += firstOfLength[n - 1];
    std::vector<uint32_t> byLength(cores_.Count());
    {
      std::vector<uint32_t> next(firstOfLength.begin(), firstOfLength.end() - 1);
      for (uint32_t c = 0; c < cores_.Count(); ++c) byLength[next[cores_.Core(c).size()]++] = c;
    }
    const auto coresOfLength = [&](size_t n) -> std::pair<const uint32_t*, const uint32_t*> {
      if (n > longest) return {nullptr, nullptr};
      return {byLength.data() + firstOfLength[n], byLength.data() + firstOfLength[n + 1]};
    };

    powers_.assign(longest + 1, 1);
    for (size_t n = 1; n <= longest; ++n) powers_[n] = MulMod(powers_[n - 1], kBase);

    for (size_t m = SimilarCoreMinimum - 1; m < longest; ++m) {
      const auto [whole, wholeEnd] =
          m >= SimilarCoreMinimum ? coresOfLength(m) : coresOfLength(longest + 1);
      const auto [shortened, shortenedEnd] = coresOfLength(m + 1);
      const size_t expected = static_cast<size_t>(wholeEnd - whole) +
                              (m + 1) * static_cast<size_t>(shortenedEnd - shortened);
      uint64_t slices = 1;
      while (expected / slices > entriesPerPass_) slices *= 2;
      for (uint64_t slice = 0; slice < slices; ++slice) {
        entries_.clear();
        const auto add = [&](uint64_t hash, uint32_t core) {
          if ((hash & (slices - 1)) == slice) {
            entries_.push_back((static_cast<Entry>(hash >> 29) << 32) | core);
          }
        };
        for (const uint32_t* c = whole; c != wholeEnd; ++c) add(cores_.Hash(*c), *c);
        for (const uint32_t* c = shortened; c != shortenedEnd; ++c) AddShortenedForms(*c, add);
        SortByKey(entries_, scratch_);
        CompareCandidates();
      }
    }
    std::sort(corePairs_.begin(), corePairs_.end());
    corePairs_.erase(std::unique(corePairs_.begin(), corePairs_.end()), corePairs_.end());
  }

  // Every form of the core with one byte removed; removing any byte of a run
  // of equal bytes gives the same form, so only the first of a run is used.
  template <typename Add>
  void AddShortenedForms(uint32_t c, const Add& add) {
    const std::string_view core = cores_.Core(c);
    const size_t n = core.size();
    after_.assign(n + 1, 0);  // after_[i]: hash of core[i..n)
    for (size_t i = n; i-- > 0;) {
      after_[i] = AddMod(MulMod(ByteValue(core[i]), powers_[n - 1 - i]), after_[i + 1]);
    }
    uint64_t before = 0;  // hash of core[0..i)
    for (size_t i = 0; i < n; ++i) {
      if (i == 0 || core[i] != core[i - 1]) {
        add(AddMod(MulMod(before, powers_[n - 1 - i]), after_[i + 1]), c);
      }
      before = AddMod(MulMod(before, kBase), ByteValue(core[i]));
    }
  }

  void CompareCandidates() {
    for (size_t run = 0; run < entries_.size();) {
      size_t end = run + 1;
      while (end < entries_.size() && KeyOf(entries_[end]) == KeyOf(entries_[run])) ++end;
      for (size_t x = run; x + 1 < end; ++x) {
        for (size_t y = x + 1; y < end; ++y) {
          const uint32_t a = CoreOf(entries_[x]);
          const uint32_t b = CoreOf(entries_[y]);
          if (a == b || !IsOneEditApart(cores_.Core(a), cores_.Core(b))) continue;
          corePairs_.push_back((static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b));
        }
      }
      run = end;
    }
  }

  std::vector<SimilarPair> ItemPairs() {
    std::vector<uint64_t> found;  // first item above second, by position in the file
    for (const uint64_t pair : corePairs_) {
      const auto a = static_cast<uint32_t>(pair >> 32);
      const auto b = static_cast<uint32_t>(pair);
      for (uint32_t i = firstItem_[a]; i < firstItem_[a + 1]; ++i) {
        for (uint32_t j = firstItem_[b]; j < firstItem_[b + 1]; ++j) {
          const uint32_t first = std::min(itemsOfCore_[i], itemsOfCore_[j]);
          const uint32_t second = std::max(itemsOfCore_[i], itemsOfCore_[j]);
          if (items_[first].District == items_[second].District) continue;
          if (!RuleAllows(items_[first], items_[second])) continue;
          found.push_back((static_cast<uint64_t>(first) << 32) | second);
        }
      }
    }
    std::sort(found.begin(), found.end());
    std::vector<SimilarPair> pairs;
    pairs.reserve(found.size());
    for (const uint64_t pair : found) {
      const Item& first = items_[static_cast<size_t>(pair >> 32)];
      const Item& second = items_[static_cast<size_t>(pair & 0xFFFFFFFFU)];
      pairs.push_back(SimilarPair{{first.District, first.Slot}, {second.District, second.Slot}});
    }
    return pairs;
  }

  // Texts without markers have no suffix and no date, and always pass.
  bool RuleAllows(const Item& a, const Item& b) const {
    const DistrictRecord& districtA = state_.District(a.District);
    const DistrictRecord& districtB = state_.District(b.District);
    const auto plain = [](std::string_view text) {
      return text.find_first_of("!%") == std::string_view::npos;
    };
    if (plain(StoredText(districtA, a.Slot)) && plain(StoredText(districtB, b.Slot))) return true;
    return MarkersAllowDuplicate(SimilarRuleText(districtA, a.Slot),
                                 SimilarRuleText(districtB, b.Slot), a.District, b.District,
                                 state_.Districts);
  }

  const EditorState& state_;
  const size_t entriesPerPass_;
  CoreTable cores_;
  std::vector<Item> items_;
  std::vector<uint32_t> firstItem_;
  std::vector<uint32_t> itemsOfCore_;
  std::vector<uint64_t> powers_;
  std::vector<uint64_t> after_;
  std::vector<Entry> entries_;
  std::vector<Entry> scratch_;
  std::vector<uint64_t> corePairs_;  // smaller core number above the larger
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

std::string SimilarCore(std::string_view text) {
  return UpperCase(TrimSpaces(CoreForm(TrimSpaces(text)).Core));
}

std::string SimilarRuleText(const DistrictRecord& district, int32_t Slot) {
  return Slot == 0 ? UpperCase(district.Name)
                   : district.Variations.at(static_cast<size_t>(Slot)).Text;
}

std::vector<SimilarPair> FindSimilarPairs(const EditorState& state, size_t EntriesPerPass) {
  return PairSearch(state, EntriesPerPass).Run();
}

}  // namespace quorvin
