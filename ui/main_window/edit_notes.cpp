/*
 * Builds the status text for one edit by turning each count above zero into a phrase with the
 * district's name and joining the phrases with commas.
 */
#include "ui/main_window/edit_notes.h"

#include <QStringList>

#include "platform/text_codec.h"

namespace quorvin {

namespace {

// Only 1 takes the singular.
QString Counted(int n, const char* one, const char* many) {
  return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

}  // namespace

QString EditNote(const DistrictDocument& document, const SlotChanges& changes,
                 bool sayNothingAdded) {
  // A district number the document does not contain gives an empty name instead of a record
  // lookup.
  const QString name = document.Districts.Contains(changes.District)
                           ? ToQString(document.District(changes.District).Name)
                           : QString();
  QStringList parts;
  if (changes.Added > 0) {
    parts << Counted(changes.Added, "new variation", "new variations") +
                 QStringLiteral(" added to ") + name;
  }
  if (changes.Restored > 0) {
    parts << Counted(changes.Restored, "variation", "variations") +
                 QStringLiteral(" restored to ") + name;
  }
  if (changes.Changed > 0) {
    parts << Counted(changes.Changed, "variation", "variations") + QStringLiteral(" changed in ") +
                 name;
  }
  if (changes.Deleted > 0) {
    parts << Counted(changes.Deleted, "variation", "variations") +
                 QStringLiteral(" deleted from ") + name;
  }
  // Reached with no parts only when none of the four counts is above zero.
  if (parts.isEmpty() && sayNothingAdded) {
    return QStringLiteral("No new variations added to ") + name;
  }
  // For Ashby with Added 2 and Deleted 1 this gives "2 new variations added to Ashby, 1 variation
  // deleted from Ashby". With no parts the result is empty.
  return parts.join(QStringLiteral(", "));
}

}  // namespace quorvin
