#pragma once
// Text from the files as the dialogs show it. A line of a district file can be
// megabytes long: a label takes minutes to lay it out, wider than any screen.
// Shown, each line is cut after MaxShownLineLength characters and ends with
// "…"; what the program keeps and compares is never cut.

#include <QString>
#include <QStyledItemDelegate>

namespace quorvin {

inline constexpr qsizetype MaxShownLineLength = 1000;

// Lines end at CR LF, LF or CR, which are kept as they are.
QString LimitLineLengths(const QString& text, qsizetype maxLength = MaxShownLineLength);

// Draws the rows of a list with their text cut as above: a row of a 50 MB
// line took a minute to draw. The rows themselves keep their whole text.
class CutLongTextDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace quorvin
