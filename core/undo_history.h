#pragma once
// The per-district undo history: a ring of 20 slots, each holding the edits of
// one district.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/user_messages.h"

namespace quorvin {

class DistrictList;

enum UndoTypes : int16_t { UndoAdd = 1, UndoChange = 2, UndoDelete = 3 };

struct UndoItem {
  std::string NewName;
  int16_t UndoType = 0;
  std::string OldName;
};

class UndoClass {
 public:
  UndoClass();

  int16_t Count() const { return count_; }
  // Describes the newest item; empty when the slot is empty. District names
  // come from the records.
  std::string WhatAmI(const DistrictList& Districts) const;
  // The district whose edits the slot holds; 0 while it has had no item
  // since it was made or cleared.
  int32_t DistrictIndex() const { return district_; }
  // Removes the newest item; on an empty slot gives 0, "", "", -1.
  void GetItem(int16_t& iUndoType, std::string& sNewName, std::string& sOldName,
               int32_t& lDistrict);
  // Appends an item. An item for another district than the slot's is refused
  // with the two "Undo Crash" messages.
  void NewItem(int16_t iUndoType, const std::string& sNewName, const std::string& sOldName,
               int32_t lDistrict, UserMessages& messages);
  void Clear();

  // Items the slot has room for before it must grow (100, then count + 50).
  int32_t Room() const { return room_; }
  // Item 1 to Room(); one not yet added is empty. Throws std::out_of_range
  // outside 0 to Room().
  const UndoItem& Item(int32_t number) const;

 private:
  int16_t count_ = 0;
  int32_t district_ = 0;
  int32_t room_;
  // Index 0 unused; only as long as the items added so far, so that a new
  // slot (and a document's twenty of them) costs nothing until it is used.
  std::vector<UndoItem> items_;
};

inline constexpr int16_t UndoSlotCount = 20;

struct UndoHistory {
  std::array<UndoClass, UndoSlotCount + 1> UndoSlots;  // 1..20 used
  int16_t CurrentUndoSlot = 1;

  UndoClass& Current() { return UndoSlots[static_cast<size_t>(CurrentUndoSlot)]; }
  const UndoClass& Current() const { return UndoSlots[static_cast<size_t>(CurrentUndoSlot)]; }
  void ClearAll();
};

// Makes CurrentUndoSlot a slot that may take items for lDistrict: the current
// one if it already belongs to it, else the next slot of the ring, cleared.
void SelectUndoSlot(UndoHistory& history, int32_t lDistrict);

}  // namespace quorvin
