#include "ui/main_window/edit_notes.h"

#include <QStringList>
#include <algorithm>

#include "platform/text_codec.h"

namespace quorvin {

namespace {

bool IsLive(const std::string& text) { return text != DeletedSlotText; }

QString Counted(int n, const char* one, const char* many) {
  return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

}  // namespace

DistrictSlots TakeDistrictSlots(const DistrictDocument& document, int32_t d) {
  DistrictSlots taken;
  taken.District = d;
  if (!document.Districts.Contains(d) || document.District(d).IsRetainedLine) return taken;
  const DistrictRecord& record = document.District(d);
  taken.Texts.reserve(static_cast<size_t>(record.VariationCount()));
  for (const VariationEntry& entry : record.Variations) taken.Texts.emplace_back(entry.Text.View());
  return taken;
}

QString EditNote(const DistrictDocument& document, const DistrictSlots& before,
                 bool sayNothingAdded) {
  const DistrictSlots after = TakeDistrictSlots(document, before.District);
  if (after.Texts.empty() && before.Texts.empty() && !sayNothingAdded) return {};
  int added = 0;
  int restored = 0;
  int changed = 0;
  int deleted = 0;
  // Slots keep their numbers: a slot is compared with itself, and new ones
  // come at the end.
  const size_t count = std::max(before.Texts.size(), after.Texts.size());
  for (size_t j = 0; j < count; ++j) {
    const bool wasLive = j < before.Texts.size() && IsLive(before.Texts[j]);
    const bool isLive = j < after.Texts.size() && IsLive(after.Texts[j]);
    if (!wasLive && isLive) {
      // A deleted slot comes back only by an undone delete.
      ++(j < before.Texts.size() ? restored : added);
    } else if (wasLive && !isLive) {
      ++deleted;
    } else if (wasLive && before.Texts[j] != after.Texts[j]) {
      ++changed;
    }
  }
  const QString name = document.Districts.Contains(before.District)
                           ? ToQString(document.District(before.District).Name)
                           : QString();
  QStringList parts;
  if (added > 0) {
    parts << Counted(added, "new variation", "new variations") + QStringLiteral(" added to ") +
                 name;
  }
  if (restored > 0) {
    parts << Counted(restored, "variation", "variations") + QStringLiteral(" restored to ") + name;
  }
  if (changed > 0) {
    parts << Counted(changed, "variation", "variations") + QStringLiteral(" changed in ") + name;
  }
  if (deleted > 0) {
    parts << Counted(deleted, "variation", "variations") + QStringLiteral(" deleted from ") + name;
  }
  if (parts.isEmpty() && sayNothingAdded) {
    return QStringLiteral("No new variations added to ") + name;
  }
  return parts.join(QStringLiteral(", "));
}

}  // namespace quorvin
