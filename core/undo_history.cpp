/*
 * Keeps each slot as a stack of edits with the newest at items_[count_]. SelectUndoSlot has to
 * come before NewItem when the district changes, because NewItem refuses an item of a district
 * other than the slot's. GetItem takes from the top by lowering count_, and Clear also frees the
 * slot for another district.
 */
#include "core/undo_history.h"

#include <limits>
#include <stdexcept>

#include "core/district_records.h"

namespace quorvin {

namespace {

constexpr int32_t InitialRoom = 100;
constexpr int32_t GrowthRoom = 50;

}  // namespace

UndoClass::UndoClass() : room_(InitialRoom) {}

// A number within the room but past the stored items gets one shared empty item. An item GetItem
// has taken is still returned here until NewItem overwrites it or Clear drops it.
const UndoItem& UndoClass::Item(int32_t number) const {
  if (number < 0 || number > room_) throw std::out_of_range("no such undo item");
  static const UndoItem empty;
  return static_cast<size_t>(number) < items_.size() ? items_[static_cast<size_t>(number)] : empty;
}

std::string UndoClass::WhatAmI(const DistrictList& Districts) const {
  if (count_ < 1) return {};
  const UndoItem& item = items_[static_cast<size_t>(count_)];
  std::string districtName;
  if (Districts.Contains(district_)) {
    districtName = Districts[district_].Name.ToString();
  }
  switch (item.UndoType) {
    case UndoAdd:
      return "Add " + item.NewName + " to " + districtName;
    case UndoChange:
      return "Change " + item.OldName + " to " + item.NewName;
    case UndoDelete:
      return "Delete " + item.NewName + " from " + districtName;
    default:
      return {};
  }
}

void UndoClass::GetItem(int16_t& iUndoType, std::string& sNewName, std::string& sOldName,
                        int32_t& lDistrict) {
  if (count_ < 1) {
    iUndoType = 0;
    sNewName.clear();
    sOldName.clear();
    lDistrict = -1;
    return;
  }
  const UndoItem& item = items_[static_cast<size_t>(count_)];
  iUndoType = item.UndoType;
  sNewName = item.NewName;
  sOldName = item.OldName;
  // The slot keeps its district, so the same district reuses it.
  lDistrict = district_;
  --count_;
}

void UndoClass::NewItem(int16_t iUndoType, const std::string& sNewName, const std::string& sOldName,
                        int32_t lDistrict, UserMessages& messages) {
  if (district_ < 1) district_ = lDistrict;
  if (lDistrict != district_) {
    messages.ShowMessage("Undo Crash - District Error, Was " + std::to_string(district_) + " Now " +
                             std::to_string(lDistrict),
                         MessageIcon::Critical);
    messages.ShowMessage("You should Save your work and exit", MessageIcon::Critical);
    return;
  }
  // The count is 16-bit: a full slot keeps what it holds and records nothing more.
  if (count_ == std::numeric_limits<int16_t>::max()) return;
  ++count_;
  // room_ is only the bound that Item checks and Room reports: the 101st item raises it from 100
  // to 151, while items_ grows just to count_ + 1 entries.
  if (count_ > room_) room_ = count_ + GrowthRoom;
  if (static_cast<size_t>(count_) >= items_.size()) items_.resize(static_cast<size_t>(count_) + 1);
  UndoItem& item = items_[static_cast<size_t>(count_)];
  item.NewName = sNewName;
  item.UndoType = iUndoType;
  item.OldName = sOldName;
}

void UndoClass::Clear() {
  items_.clear();
  room_ = InitialRoom;
  count_ = 0;
  district_ = 0;
}

void UndoHistory::ClearAll() {
  for (int16_t slot = 1; slot <= UndoSlotCount; ++slot) {
    UndoSlots[static_cast<size_t>(slot)].Clear();
  }
}

// Only the current slot is compared: going back to an earlier district takes a fresh slot, and
// slot 20 is followed by slot 1, whose old edits are lost. In a new history slot 1 reports
// district 0, so selecting district 7 moves on to slot 2.
void SelectUndoSlot(UndoHistory& history, int32_t lDistrict) {
  // Compared in full, so districts beyond 16 bits keep their history together.
  if (history.Current().DistrictIndex() == lDistrict) return;
  ++history.CurrentUndoSlot;
  if (history.CurrentUndoSlot > UndoSlotCount) history.CurrentUndoSlot = 1;
  history.Current().Clear();
}

}  // namespace quorvin
