#include "core/similar_pairs.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/code_page.h"
#include "core/duplicates.h"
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

uint64_t HashOf(std::string_view text) {
  uint64_t h = 0;
  for (char c : text) h = h * kBase + ByteValue(c);
  return h;
}

// Texts that differ only in their last bytes have hashes that differ only in
// their low bits; a multiplication carries them into the upper half, which is
// what the index and the core table use.
uint64_t Spread(uint64_t h) { return h * 0xff51afd7ed558ccdULL; }

bool IsMarkerByte(char c) { return c == SpellingMarker || c == DateMarker; }

// The rule's core without a copy: CoreForm's name part, trimmed. The test
// holds it to CoreForm.
std::string_view CoreView(std::string_view text) {
  std::string_view s = TrimSpaces(text);
  size_t k = 0;
  while (k < s.size() && IsMarkerByte(s[k])) ++k;
  if (k > 0) s = TrimLeadingSpaces(s.substr(k));
  size_t marker = 0;
  while (marker < s.size() && !IsMarkerByte(s[marker])) ++marker;
  if (marker < s.size() && marker > 0) s = s.substr(0, marker);
  return TrimSpaces(s);
}

const std::array<char, 256>& UpperCaseTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (size_t b = 0; b < t.size(); ++b) t[b] = UpperCaseByte(static_cast<char>(b));
    return t;
  }();
  return table;
}

// Record access, in one place.
int32_t DistrictCountOf(const EditorState& state) { return state.DistrictCount(); }
int32_t SlotCountOf(const DistrictRecord& district) { return district.VariationCount(); }
const VariationEntry& SlotOf(const DistrictRecord& district, int32_t Slot) {
  return district.Variations[Slot];
}
std::string_view StoredTextOf(const DistrictRecord& district, int32_t Slot) {
  return Slot == 0 ? std::string_view(district.Name)
                   : std::string_view(SlotOf(district, Slot).Text);
}

// The distinct cores, each stored once, upper-cased.
class CoreTable {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFU;

  // Room for this many cores without growing the index on the way.
  void Reserve(size_t cores) {
    while (slots_.size() * 3 < cores * 5) Grow();
  }

  // Where Intern will look first for a core of this spread hash.
  const void* Probe(uint64_t spread) const {
    return slots_.empty() ? nullptr
                          : &slots_[static_cast<size_t>(spread >> 32) & (slots_.size() - 1)];
  }

  // spread is Spread(HashOf(core)). kNone when the pool is full (more than
  // 4 GiB of cores, far beyond any file that fits in memory).
  uint32_t Intern(std::string_view core, uint64_t spread) {
    if ((Count() + 1) * 5 > slots_.size() * 3) Grow();
    const uint64_t tag = spread & kTagBits;
    const size_t mask = slots_.size() - 1;
    for (size_t at = static_cast<size_t>(tag >> 32) & mask;; at = (at + 1) & mask) {
      const uint64_t held = slots_[at];
      if (held == 0) {
        if (pool_.size() + core.size() >= kNone || Count() + 1 >= kNone) return kNone;
        const auto id = static_cast<uint32_t>(Count());
        slots_[at] = tag | (id + 1);
        pool_.append(core);
        starts_.push_back(static_cast<uint32_t>(pool_.size()));
        return id;
      }
      const auto heldId = static_cast<uint32_t>(held) - 1;
      if ((held & kTagBits) == tag && Core(heldId) == core) return heldId;
    }
  }

  size_t Count() const { return starts_.size() - 1; }
  std::string_view Core(uint32_t id) const {
    return std::string_view(pool_).substr(starts_[id], starts_[id + 1] - starts_[id]);
  }

  // Renumbers the cores shortest first, so that the cores of one length lie
  // side by side, and drops the index. Returns the new number of each core.
  std::vector<uint32_t> SortByLength() {
    std::vector<uint64_t>().swap(slots_);
    size_t longest = 0;
    for (uint32_t c = 0; c < Count(); ++c) longest = std::max(longest, Core(c).size());
    std::vector<uint32_t> next(longest + 2, 0);
    for (uint32_t c = 0; c < Count(); ++c) ++next[Core(c).size() + 1];
    for (size_t n = 1; n < next.size(); ++n) next[n] += next[n - 1];
    std::vector<uint32_t> renumbered(Count());
    for (uint32_t c = 0; c < Count(); ++c) renumbered[c] = next[Core(c).size()]++;
    std::vector<uint32_t> order(Count());
    for (uint32_t c = 0; c < Count(); ++c) order[renumbered[c]] = c;
    std::string pool;
    pool.reserve(pool_.size());
    std::vector<uint32_t> starts{0};
    starts.reserve(starts_.size());
    for (const uint32_t c : order) {
      pool.append(Core(c));
      starts.push_back(static_cast<uint32_t>(pool.size()));
    }
    pool_.swap(pool);
    starts_.swap(starts);
    return renumbered;
  }

 private:
  static constexpr uint64_t kTagBits = 0xFFFFFFFF00000000ULL;

  void Grow() {
    std::vector<uint64_t> bigger(std::max<size_t>(size_t{1} << 12, slots_.size() * 2), 0);
    const size_t mask = bigger.size() - 1;
    for (const uint64_t held : slots_) {
      if (held == 0) continue;
      size_t at = static_cast<size_t>(held >> 32) & mask;
      while (bigger[at] != 0) at = (at + 1) & mask;
      bigger[at] = held;
    }
    slots_.swap(bigger);
  }

  std::string pool_;
  std::vector<uint32_t> starts_{0};
  std::vector<uint64_t> slots_;  // the hash's upper half above 1 + the core's number; 0 empty
};

// Index entries: the spread hash's upper half above the core's number.
// Entries that share the upper half are candidates.
using Entry = uint64_t;
constexpr uint32_t KeyOf(Entry e) { return static_cast<uint32_t>(e >> 32); }
constexpr uint32_t CoreOf(Entry e) { return static_cast<uint32_t>(e); }

// Brings equal keys (the upper 32 bits) together: three stable passes of
// 11, 11 and 10 bits, each small enough for its counts to stay in cache.
void SortByKey(std::vector<Entry>& entries, std::vector<Entry>& scratch) {
  if (entries.size() < (size_t{1} << 12)) {
    std::sort(entries.begin(), entries.end());
    return;
  }
  scratch.resize(entries.size());
  std::array<size_t, 2048> counts;
  for (const int shift : {32, 43, 54}) {
    const uint64_t mask = shift == 54 ? 0x3FF : 0x7FF;
    counts.fill(0);
    for (const Entry e : entries) ++counts[(e >> shift) & mask];
    size_t total = 0;
    for (size_t& count : counts) total += std::exchange(count, total);
    for (const Entry e : entries) scratch[counts[(e >> shift) & mask]++] = e;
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
    SearchEachLength();
    return Ordered();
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
    itemCore_.assign(count, CoreTable::kNone);
    plain_.assign(count, true);
    cores_.Reserve(count);

    for (int32_t d = 1; d <= districts; ++d) {
      const DistrictRecord& district = state_.District(d);
      if (district.IsRetainedLine) continue;
      const uint32_t first = firstItemOf_[static_cast<size_t>(d)];
      Queue(first, district.Name);
      const int32_t slots = SlotCountOf(district);
      for (int32_t v = 1; v <= slots; ++v) {
        const VariationEntry& slot = SlotOf(district, v);
        if (!slot.IsDeleted()) Queue(first + static_cast<uint32_t>(v), slot.Text);
      }
    }
    Flush();
    const std::vector<uint32_t> renumbered = cores_.SortByLength();
    for (uint32_t& core : itemCore_) {
      if (core != CoreTable::kNone) core = renumbered[core];
    }
  }

  // Cores go into the table a batch at a time, each batch's places in the
  // index fetched ahead: the index is far larger than the cache.
  static constexpr size_t kBatch = 16;

  void Queue(uint32_t item, std::string_view text) {
    // A text without markers has no suffix and no date, and passes the rule.
    plain_[item] = text.find_first_of("!%") == std::string_view::npos;
    const std::string_view core = CoreView(text);
    if (core.size() < SimilarCoreMinimum) return;
    const std::array<char, 256>& upper = UpperCaseTable();
    const size_t start = batchBytes_.size();
    for (const char c : core) batchBytes_.push_back(upper[static_cast<unsigned char>(c)]);
    const uint64_t spread = Spread(HashOf(std::string_view(batchBytes_).substr(start)));
    __builtin_prefetch(cores_.Probe(spread));
    batch_[batchCount_++] = Pending{item, start, core.size(), spread};
    if (batchCount_ == kBatch) Flush();
  }

  void Flush() {
    for (size_t k = 0; k < batchCount_; ++k) {
      const Pending& p = batch_[k];
      itemCore_[p.Item] =
          cores_.Intern(std::string_view(batchBytes_).substr(p.Start, p.Length), p.Spread);
    }
    batchCount_ = 0;
    batchBytes_.clear();
  }

  // itemsOfCore_[firstItem_[c] .. firstItem_[c + 1]) are core c's items, in
  // file order.
  void GroupItemsByCore() {
    soleDistrict_.assign(cores_.Count(), 0);
    firstItem_.assign(cores_.Count() + 1, 0);
    int32_t district = 0;
    for (uint32_t i = 0; i < itemCore_.size(); ++i) {
      while (firstItemOf_[static_cast<size_t>(district) + 1] <= i) ++district;
      const uint32_t core = itemCore_[i];
      if (core == CoreTable::kNone) continue;
      ++firstItem_[core + 1];
      int32_t& sole = soleDistrict_[core];
      sole = (sole == 0 || sole == district) ? district : -1;
    }
    for (size_t c = 1; c < firstItem_.size(); ++c) firstItem_[c] += firstItem_[c - 1];
    itemsOfCore_.resize(firstItem_.back());
    std::vector<uint32_t> next(firstItem_.begin(), firstItem_.end() - 1);
    for (uint32_t i = 0; i < itemCore_.size(); ++i) {
      if (itemCore_[i] != CoreTable::kNone) itemsOfCore_[next[itemCore_[i]]++] = i;
    }
    std::vector<uint32_t>().swap(itemCore_);
  }

  SimilarItem ItemAt(uint32_t item) const {
    const auto after = std::upper_bound(firstItemOf_.begin() + 1, firstItemOf_.end(), item);
    const auto district = static_cast<int32_t>(after - firstItemOf_.begin()) - 1;
    return SimilarItem{district,
                       static_cast<int32_t>(item - firstItemOf_[static_cast<size_t>(district)])};
  }

  // A pair is one core of length m and one of m + 1 that loses a byte, or two
  // of length m + 1 that each lose one: every candidate meets among the forms
  // of length m, and the cores of two lengths are all that one length needs.
  void SearchEachLength() {
    const auto count = static_cast<uint32_t>(cores_.Count());
    const size_t longest = count == 0 ? 0 : cores_.Core(count - 1).size();
    std::vector<uint32_t> firstOfLength(longest + 2, count);
    for (uint32_t c = count; c-- > 0;) firstOfLength[cores_.Core(c).size()] = c;
    for (size_t n = longest; n-- > 0;) {
      firstOfLength[n] = std::min(firstOfLength[n], firstOfLength[n + 1]);
    }

    powers_.assign(longest + 1, 1);
    for (size_t n = 1; n <= longest; ++n) powers_[n] = powers_[n - 1] * kBase;

    for (size_t m = SimilarCoreMinimum - 1; m < longest; ++m) {
      const uint32_t wholeFirst = m >= SimilarCoreMinimum ? firstOfLength[m] : firstOfLength[m + 1];
      const uint32_t wholeEnd = firstOfLength[m + 1];
      const uint32_t shortenedFirst = firstOfLength[m + 1];
      const uint32_t shortenedEnd = firstOfLength[m + 2];
      const size_t expected = (wholeEnd - wholeFirst) + (m + 1) * (shortenedEnd - shortenedFirst);
      uint64_t slices = 1;
      while (expected / slices > entriesPerPass_) slices *= 2;
      for (uint64_t slice = 0; slice < slices; ++slice) {
        entries_.clear();
        const auto add = [&](uint64_t hash, uint32_t core) {
          const uint64_t spread = Spread(hash);
          if (((spread >> 16) & (slices - 1)) == slice) {
            entries_.push_back((spread & 0xFFFFFFFF00000000ULL) | core);
          }
        };
        for (uint32_t c = wholeFirst; c < wholeEnd; ++c) add(HashOf(cores_.Core(c)), c);
        for (uint32_t c = shortenedFirst; c < shortenedEnd; ++c) AddShortenedForms(c, add);
        SortByKey(entries_, scratch_);
        CompareCandidates();
      }
      // A pair may meet in more than one form; the cores of one length are
      // done once they are all compared.
      std::sort(corePairs_.begin(), corePairs_.end());
      corePairs_.erase(std::unique(corePairs_.begin(), corePairs_.end()), corePairs_.end());
      for (const uint64_t pair : corePairs_) {
        AddItemPairs(static_cast<uint32_t>(pair >> 32), static_cast<uint32_t>(pair));
      }
      corePairs_.clear();
    }
  }

  // Every form of the core with one byte removed; removing any byte of a run
  // of equal bytes gives the same form, so only the first of a run is used.
  template <typename Add>
  void AddShortenedForms(uint32_t c, const Add& add) {
    const std::string_view core = cores_.Core(c);
    const size_t n = core.size();
    after_.resize(n + 1);  // after_[i]: hash of core[i..n)
    after_[n] = 0;
    for (size_t i = n; i-- > 0;) {
      after_[i] = ByteValue(core[i]) * powers_[n - 1 - i] + after_[i + 1];
    }
    uint64_t before = 0;  // hash of core[0..i)
    for (size_t i = 0; i < n; ++i) {
      if (i == 0 || core[i] != core[i - 1]) add(before * powers_[n - 1 - i] + after_[i + 1], c);
      before = before * kBase + ByteValue(core[i]);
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
          // Misspellings of one district's name are often one edit apart;
          // cores that only one district uses need no closer look.
          if (a == b || (soleDistrict_[a] > 0 && soleDistrict_[a] == soleDistrict_[b])) continue;
          if (!IsOneEditApart(cores_.Core(a), cores_.Core(b))) continue;
          corePairs_.push_back((static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b));
        }
      }
      run = end;
    }
  }

  void AddItemPairs(uint32_t a, uint32_t b) {
    for (uint32_t i = firstItem_[a]; i < firstItem_[a + 1]; ++i) {
      for (uint32_t j = firstItem_[b]; j < firstItem_[b + 1]; ++j) {
        const uint32_t itemOfA = itemsOfCore_[i];
        const uint32_t itemOfB = itemsOfCore_[j];
        const int32_t districtA =
            soleDistrict_[a] > 0 ? soleDistrict_[a] : ItemAt(itemOfA).District;
        const int32_t districtB =
            soleDistrict_[b] > 0 ? soleDistrict_[b] : ItemAt(itemOfB).District;
        if (districtA == districtB) continue;
        const uint32_t first = std::min(itemOfA, itemOfB);
        const uint32_t second = std::max(itemOfA, itemOfB);
        if (!(plain_[first] && plain_[second]) && !RuleAllows(ItemAt(first), ItemAt(second))) {
          continue;
        }
        found_.push_back((static_cast<uint64_t>(first) << 32) | second);
      }
    }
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
    cores_ = CoreTable();
    for (auto* v : {&firstItem_, &itemsOfCore_}) std::vector<uint32_t>().swap(*v);
    std::vector<int32_t>().swap(soleDistrict_);
    std::sort(found_.begin(), found_.end());
    std::vector<SimilarPair> pairs;
    pairs.reserve(found_.size());
    SimilarItem first;
    uint32_t firstNumber = CoreTable::kNone;
    for (const uint64_t pair : found_) {
      if (static_cast<uint32_t>(pair >> 32) != firstNumber) {
        firstNumber = static_cast<uint32_t>(pair >> 32);
        first = ItemAt(firstNumber);
      }
      pairs.push_back(SimilarPair{first, ItemAt(static_cast<uint32_t>(pair))});
    }
    return pairs;
  }

  struct Pending {
    uint32_t Item;
    size_t Start;
    size_t Length;
    uint64_t Spread;
  };

  const EditorState& state_;
  const size_t entriesPerPass_;
  CoreTable cores_;
  std::vector<uint32_t> firstItemOf_;  // per district, and one past the last
  std::vector<uint32_t> itemCore_;     // per item, until grouped
  std::vector<bool> plain_;            // per item: no marker in its text
  std::array<Pending, kBatch> batch_{};
  size_t batchCount_ = 0;
  std::string batchBytes_;
  std::vector<int32_t> soleDistrict_;  // per core: the one district using it, or -1
  std::vector<uint32_t> firstItem_;
  std::vector<uint32_t> itemsOfCore_;
  std::vector<uint64_t> powers_;
  std::vector<uint64_t> after_;
  std::vector<Entry> entries_;
  std::vector<Entry> scratch_;
  std::vector<uint64_t> corePairs_;  // smaller core number above the larger
  std::vector<uint64_t> found_;      // first item's number above the second's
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

std::string SimilarCore(std::string_view text) { return UpperCase(CoreView(text)); }

std::string SimilarRuleText(const DistrictRecord& district, int32_t Slot) {
  return Slot == 0 ? UpperCase(district.Name) : std::string(StoredTextOf(district, Slot));
}

std::vector<SimilarPair> FindSimilarPairs(const EditorState& state, size_t EntriesPerPass) {
  return PairSearch(state, EntriesPerPass).Run();
}

}  // namespace quorvin
