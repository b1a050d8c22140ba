#include "core/district_records.h"

#include <algorithm>

#include "core/variation_rules.h"

namespace quorvin {

namespace {

bool IsBlankRecord(const DistrictRecord& record) {
  return record.IsRetainedLine && record.LineText.empty() && record.Name.empty() &&
         record.VariationCount() == 0;
}

}  // namespace

void VariationEntry::MakeDeleted() {
  // The mark lives as long as the program: pointed at, not copied, so a line
  // of millions of blank pieces costs no allocation for each.
  Text = StoredText::Borrowed(DeletedSlotText);
  IsDuplicate = false;
  UnusualCapitals = false;
  IsInvalid = false;
  HasWarning = false;
}

const VariationEntry& VariationSlots::EmptySlot() {
  static const VariationEntry empty;
  return empty;
}

int32_t VariationSlots::Append(VariationEntry entry) {
  slots_.push_back(std::move(entry));
  return Count();
}

std::string_view VolumeFields::operator[](size_t k) const {
  if (k < 1 || k > 6) return {};
  std::string_view rest = fields_.View();
  if (rest.empty()) return {};
  for (size_t field = 1;; ++field) {
    const size_t plus = rest.find('+');
    if (field == k) return rest.substr(0, plus);
    if (plus == std::string_view::npos) return {};
    rest.remove_prefix(plus + 1);
  }
}

std::string VolumeFields::Shown() const {
  std::string shown;
  for (size_t k = 1; k <= 6; ++k) {
    const std::string_view volume = (*this)[k];
    if (volume.empty()) continue;
    if (!shown.empty()) shown += '+';
    shown += volume;
  }
  return shown;
}

int32_t DistrictRecord::AppendVariation(std::string_view sText,
                                        const std::vector<std::string>& LowercaseWords) {
  VariationEntry entry;
  entry.Text = sText;
  RefreshSlotFacts(entry, LowercaseWords);
  return Variations.Append(std::move(entry));
}

bool DistrictRecord::SetVariationText(int32_t j, std::string_view sText,
                                      const std::vector<std::string>& LowercaseWords) {
  VariationEntry* entry = Variations.Find(j);
  if (entry == nullptr) return false;
  entry->Text = sText;
  RefreshSlotFacts(*entry, LowercaseWords);
  return true;
}

bool DistrictRecord::DeleteVariation(int32_t j) {
  VariationEntry* entry = Variations.Find(j);
  if (entry == nullptr) return false;
  entry->MakeDeleted();
  return true;
}

std::vector<int32_t> DistrictRecord::LiveSlots() const {
  std::vector<int32_t> live;
  for (int32_t j = 1; j <= VariationCount(); ++j) {
    if (!Variations[j].IsDeleted()) live.push_back(j);
  }
  return live;
}

const DistrictRecord& DistrictList::EmptyRetainedRecord() {
  static const DistrictRecord empty = [] {
    DistrictRecord record;
    record.IsRetainedLine = true;
    return record;
  }();
  return empty;
}

DistrictRecord* DistrictList::Editable(int32_t N) {
  if (!Contains(N)) return nullptr;
  const uint32_t index = lines_[static_cast<size_t>(N) - 1];
  if (index == 0) return nullptr;
  DistrictRecord& record = records_[index - 1];
  return record.IsRetainedLine ? nullptr : &record;
}

int32_t DistrictList::Append(DistrictRecord record) {
  if (IsBlankRecord(record)) {
    lines_.push_back(0);
  } else {
    records_.push_back(std::move(record));
    lines_.push_back(static_cast<uint32_t>(records_.size()));
  }
  return Count();
}

void DistrictList::Reserve(int32_t lines, int32_t nonBlankLines) {
  lines_.reserve(static_cast<size_t>(lines));
  records_.reserve(static_cast<size_t>(nonBlankLines));
}

void DistrictList::Prepare(int32_t lines, int32_t nonBlankLines) {
  Clear();
  lines_.assign(static_cast<size_t>(std::max(0, lines)), 0);
  records_.resize(static_cast<size_t>(std::max(0, nonBlankLines)));
}

DistrictList::Stretch DistrictList::StretchOf(size_t firstLine, size_t lines, size_t firstRecord,
                                              size_t records) {
  Stretch stretch;
  stretch.list_ = this;
  stretch.firstLine_ = stretch.nextLine_ = std::min(firstLine, lines_.size());
  stretch.endLine_ = std::min(lines_.size(), stretch.firstLine_ + lines);
  stretch.nextRecord_ = std::min(firstRecord, records_.size());
  stretch.endRecord_ = std::min(records_.size(), stretch.nextRecord_ + records);
  return stretch;
}

bool DistrictList::Stretch::Append(DistrictRecord record) {
  if (nextLine_ == endLine_) return false;
  if (IsBlankRecord(record)) {
    list_->lines_[nextLine_++] = 0;
    return true;
  }
  if (nextRecord_ == endRecord_) return false;
  list_->records_[nextRecord_] = std::move(record);
  list_->lines_[nextLine_++] = static_cast<uint32_t>(++nextRecord_);
  return true;
}

DistrictRecord* DistrictList::Stretch::Last() {
  if (nextLine_ == firstLine_) return nullptr;
  const uint32_t index = list_->lines_[nextLine_ - 1];
  return index == 0 ? nullptr : &list_->records_[index - 1];
}

void DistrictList::Truncate(int32_t count) {
  if (count < 0 || count >= Count()) return;
  lines_.resize(static_cast<size_t>(count));
  // Records are in line order: the last line kept that has one tells how many stay.
  size_t kept = 0;
  for (size_t k = lines_.size(); k > 0; --k) {
    if (lines_[k - 1] != 0) {
      kept = lines_[k - 1];
      break;
    }
  }
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(kept), records_.end());
}

void DistrictList::Clear() {
  // The records of a large file give back their slots on all cores at
  // once: one by one, that takes longer than anything but the read.
  ForEachPart(records_.size(), 16384, [this](size_t, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) records_[k] = DistrictRecord{};
  });
  // Swapped out, so that the memory of a large file is given back.
  decltype(records_)().swap(records_);
  std::vector<uint32_t>().swap(lines_);
}

bool EditorState::SetVariationText(int32_t N, int32_t j, std::string_view sText) {
  DistrictRecord* record = EditDistrict(N);
  return record != nullptr && record->SetVariationText(j, sText, LowercaseWords);
}

int32_t EditorState::AppendVariation(int32_t N, std::string_view sText) {
  DistrictRecord* record = EditDistrict(N);
  return record != nullptr ? record->AppendVariation(sText, LowercaseWords) : 0;
}

bool EditorState::DeleteVariation(int32_t N, int32_t j) {
  DistrictRecord* record = EditDistrict(N);
  return record != nullptr && record->DeleteVariation(j);
}

void RefreshSlotFacts(VariationEntry& entry, const std::vector<std::string>& LowercaseWords) {
  if (entry.IsDeleted()) {
    entry.MakeDeleted();
    return;
  }
  // The grade is the same in every mode; only the wording of a null
  // variation differs.
  const ValidationResult validation = ValidateVariation(entry.Text, ModeDistrict);
  entry.IsInvalid = !validation.Valid;
  entry.HasWarning = validation.WarningFlag;
  entry.UnusualCapitals = HasUnusualCapitals(entry.Text, LowercaseWords);
}

}  // namespace quorvin
