#include "core/edit_operations.h"

#include <algorithm>
#include <utility>

#include "core/duplicates.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

// The variation in slot j of r, or nothing for a deleted slot or no slot.
const VariationEntry* LiveSlot(const DistrictRecord& r, int32_t j) {
  const VariationEntry* slot = r.Variations.Find(j);
  return slot != nullptr && !slot->IsDeleted() ? slot : nullptr;
}

// The first slot of r, from slot 1, whose text is exactly sText; 0 when none.
int32_t FirstSlotWith(const DistrictRecord& r, std::string_view sText) {
  int32_t j = 0;
  for (const VariationEntry& slot : r.Variations) {
    ++j;
    if (slot.Text == sText) return j;
  }
  return 0;
}

// The slots an edit changes, each as it was before its first change, so
// that what the edit did is counted when it is done.
class SlotTally {
 public:
  // Room for every slot of the district and one appended.
  SlotTally(const DistrictDocument& document, int32_t district)
      : document_(document),
        district_(district),
        seen_(static_cast<size_t>(document.District(district).VariationCount()) + 2) {}
  // For an edit of the given slots, in that order: when none comes twice,
  // each change is counted as it is made and nothing is kept.
  SlotTally(const DistrictDocument& document, int32_t district, const std::vector<int32_t>& slots)
      : SlotTally(document, district) {
    once_ = true;
    for (const int32_t j : slots) {
      if (j < 1 || static_cast<size_t>(j) >= seen_.size() || seen_[static_cast<size_t>(j)]) {
        once_ = false;
        break;
      }
      seen_[static_cast<size_t>(j)] = 1;
    }
    std::fill(seen_.begin(), seen_.end(), 0);
  }

  // Slot j is about to change; a number past the last slot is a new slot.
  void Before(int32_t j) {
    const VariationEntry* slot = document_.District(district_).Variations.Find(j);
    if (slot == nullptr) {
      Take(j, false, false, {});
    } else {
      Take(j, true, !slot->IsDeleted(), slot->Text.View());
    }
  }
  // Variation j is about to take the text after in place of before.
  void Changing(int32_t j, std::string_view before, std::string_view after) {
    if (!once_) {
      Take(j, true, true, before);
    } else if (before != after) {
      ++counted_.Changed;
    }
  }
  // Variation j is about to be deleted.
  void Deleting(int32_t j) {
    if (!once_) {
      Before(j);
    } else {
      ++counted_.Deleted;
    }
  }

  // What the changes came to; the document keeps it as its LastEdit.
  SlotChanges Done(DistrictDocument& document) const {
    SlotChanges changes = counted_;
    changes.District = district_;
    const DistrictRecord& r = document.District(district_);
    for (const Taken& taken : taken_) {
      const VariationEntry* slot = r.Variations.Find(taken.Slot);
      const bool live = slot != nullptr && !slot->IsDeleted();
      const std::string_view before = std::string_view(texts_).substr(taken.From, taken.Length);
      if (!taken.Live && live) {
        // A deleted slot comes back only by an undone delete.
        ++(taken.Existed ? changes.Restored : changes.Added);
      } else if (taken.Live && !live) {
        ++changes.Deleted;
      } else if (live && slot->Text.View() != before) {
        ++changes.Changed;
      }
    }
    document.LastEdit = changes;
    return changes;
  }

 private:
  struct Taken {
    int32_t Slot = 0;
    bool Existed = false;
    bool Live = false;
    size_t From = 0;  // its text in texts_
    size_t Length = 0;
  };

  // The first time slot j is taken it is kept as it is; later times change
  // nothing.
  void Take(int32_t j, bool existed, bool live, std::string_view text) {
    if (j < 1) return;
    const auto at = static_cast<size_t>(j);
    if (at >= seen_.size()) seen_.resize(at + 1);
    if (seen_[at] != 0) return;
    seen_[at] = 1;
    taken_.push_back(Taken{j, existed, live, texts_.size(), live ? text.size() : 0});
    if (live) texts_ += text;
  }

  const DistrictDocument& document_;
  int32_t district_;
  std::vector<Taken> taken_;
  std::string texts_;          // the texts taken, one after the other
  std::vector<uint8_t> seen_;  // by slot: taken already
  // Each slot of the edit comes once: changes counted as they are made.
  bool once_ = false;
  SlotChanges counted_;
};

// The number a slot appended to district d will have.
int32_t NextSlot(const DistrictDocument& document, int32_t d) {
  return document.District(d).VariationCount() + 1;
}

// Every item goes through the same steps: the district's undo slot first,
// then the item.
void RecordItem(DistrictDocument& document, int16_t type, const std::string& sNewName,
                const std::string& sOldName, int32_t lDistrict, UserMessages& messages) {
  SelectUndoSlot(document.Undo, lDistrict);
  document.Undo.Current().NewItem(type, sNewName, sOldName, lDistrict, messages);
}

std::string CurrentCaption(const DistrictDocument& document) {
  return document.Undo.Current().WhatAmI(document.Districts);
}

// Ok's common end: the district rescanned, the text as typed checked for a
// warning.
EditOutcome Committed(DistrictDocument& document, int32_t lDistrict, std::string_view sTyped,
                      const SlotTally& tally) {
  EditOutcome outcome;
  outcome.Changed = true;
  outcome.Slots = tally.Done(document);
  outcome.UndoCaption = CurrentCaption(document);
  ScanDistrictDuplicates(document, lDistrict, false);
  const ValidationResult check = ValidateVariation(sTyped, NullWording::NullDistrict);
  outcome.Warning = check.WarningFlag;
  if (check.WarningFlag) outcome.WarningText = check.WarningText;
  document.FileChanged = true;
  return outcome;
}

EditOutcome RefusedEdit() {
  EditOutcome outcome;
  outcome.Refused = true;
  return outcome;
}

}  // namespace

EditOutcome AddVariation(DistrictDocument& document, int32_t lDistrict, std::string_view sTyped,
                         UserMessages& messages) {
  if (document.EditDistrict(lDistrict) == nullptr) return RefusedEdit();
  const std::string t(TrimSpaces(sTyped));
  RecordItem(document, UndoAdd, t, std::string(), lDistrict, messages);
  SlotTally tally(document, lDistrict);
  tally.Before(NextSlot(document, lDistrict));
  document.AppendVariation(lDistrict, t);
  return Committed(document, lDistrict, sTyped, tally);
}

EditOutcome ChangeVariation(DistrictDocument& document, int32_t lDistrict, int32_t j,
                            std::string_view sTyped, UserMessages& messages) {
  const DistrictRecord* r = document.EditDistrict(lDistrict);
  const VariationEntry* slot = r != nullptr ? LiveSlot(*r, j) : nullptr;
  if (slot == nullptr) return RefusedEdit();
  const std::string t(TrimSpaces(sTyped));
  RecordItem(document, UndoChange, t, slot->Text.ToString(), lDistrict, messages);
  SlotTally tally(document, lDistrict);
  tally.Before(j);
  document.SetVariationText(lDistrict, j, t);
  return Committed(document, lDistrict, sTyped, tally);
}

std::string DeleteQuestion(const DistrictDocument& document, int32_t lDistrict,
                           const std::vector<int32_t>& slots) {
  if (slots.size() == 1) {
    const VariationEntry* slot = document.District(lDistrict).Variations.Find(slots.front());
    const std::string_view text = slot != nullptr ? slot->Text.View() : std::string_view{};
    return "Are you sure you want to delete variation " + std::string(TrimSpaces(text));
  }
  return "Are you sure you want to delete these " + std::to_string(slots.size()) + " variations?";
}

EditOutcome DeleteVariations(DistrictDocument& document, int32_t lDistrict,
                             const std::vector<int32_t>& slots, UserMessages& messages) {
  EditOutcome outcome;
  const DistrictRecord* r = document.EditDistrict(lDistrict);
  if (r == nullptr || slots.empty()) return outcome;
  SlotTally tally(document, lDistrict, slots);
  for (const int32_t j : slots) {
    const VariationEntry* slot = LiveSlot(*r, j);
    if (slot == nullptr) continue;
    const std::string t(TrimSpaces(slot->Text.View()));
    SelectUndoSlot(document.Undo, lDistrict);
    tally.Deleting(j);
    document.DeleteVariation(lDistrict, j);
    document.Undo.Current().NewItem(UndoDelete, t, std::string(), lDistrict, messages);
  }
  outcome.Changed = true;
  outcome.Slots = tally.Done(document);
  outcome.UndoCaption = CurrentCaption(document);
  document.FileChanged = true;
  ScanDistrictDuplicates(document, lDistrict, false);
  return outcome;
}

ToggleOutcome ToggleVariationMarkers(DistrictDocument& document, int32_t lDistrict,
                                     const std::vector<int32_t>& slots, MarkerToggle toggle,
                                     bool add, UserMessages& messages) {
  ToggleOutcome outcome;
  const DistrictRecord* r = document.EditDistrict(lDistrict);
  if (r == nullptr) return outcome;
  SlotTally tally(document, lDistrict, slots);
  for (const int32_t j : slots) {
    const VariationEntry* slot = LiveSlot(*r, j);
    if (slot == nullptr) continue;
    const std::string oldText = slot->Text.ToString();
    std::string newText = ApplyMarkerRule(toggle, add, oldText);
    // The item holds the text as stored, surrounding spaces and all: Undo
    // finds the variation by that text.
    RecordItem(document, UndoChange, newText, oldText, lDistrict, messages);
    tally.Changing(j, oldText, newText);
    document.SetVariationText(lDistrict, j, newText);
    outcome.NewTexts.emplace_back(j, std::move(newText));
  }
  outcome.Slots = tally.Done(document);
  if (!outcome.NewTexts.empty()) {
    outcome.Changed = true;
    outcome.UndoCaption = CurrentCaption(document);
    document.FileChanged = true;
  }
  return outcome;
}

int32_t PendingUndoDistrict(const DistrictDocument& document) {
  const UndoClass& slot = document.Undo.Current();
  return slot.Count() < 1 ? 0 : slot.DistrictIndex();
}

UndoOutcome UndoNewestItem(DistrictDocument& document) {
  UndoOutcome outcome;
  UndoClass& slot = document.Undo.Current();
  if (slot.Count() < 1) return outcome;

  int16_t type = 0;
  std::string newName;
  std::string oldName;
  int32_t d = 0;
  slot.GetItem(type, newName, oldName, d);
  const DistrictRecord& r = document.District(d);
  SlotTally tally(document, d);
  switch (type) {
    case UndoAdd:
      if (const int32_t j = FirstSlotWith(r, newName)) {
        tally.Before(j);
        document.DeleteVariation(d, j);
      }
      break;
    case UndoChange:
      // Only a text the district still shows is changed back.
      if (const int32_t j = FirstSlotWith(r, newName); LiveSlot(r, j) != nullptr) {
        tally.Before(j);
        document.SetVariationText(d, j, oldName);
      }
      break;
    case UndoDelete:
      // Only the text comes back, into the first deleted slot or at the end.
      if (const int32_t j = FirstSlotWith(r, DeletedSlotText)) {
        tally.Before(j);
        document.SetVariationText(d, j, newName);
      } else {
        tally.Before(NextSlot(document, d));
        document.AppendVariation(d, newName);
      }
      break;
    default:
      break;
  }
  document.FileChanged = true;
  outcome.Changed = true;
  outcome.District = d;
  outcome.Slots = tally.Done(document);

  if (document.Undo.Current().Count() < 1) {
    // This district's run is used up: the next Undo continues with the
    // district edited before it.
    int16_t previous = static_cast<int16_t>(document.Undo.CurrentUndoSlot - 1);
    if (previous < 1) previous = UndoSlotCount;
    document.Undo.CurrentUndoSlot = previous;
  }
  outcome.UndoCaption = CurrentCaption(document);
  ScanDistrictDuplicates(document, d, false);
  return outcome;
}

}  // namespace quorvin
