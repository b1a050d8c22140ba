/*
 * Paints a push button whose caption is broken into lines at spaces and centred as a block. Each
 * paint lets the style draw the button without text, then computes the lines afresh from the
 * current font and size, so nothing needs updating after a resize.
 */
#include "ui/main_window/wrap_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

namespace quorvin {

namespace {
constexpr int kMargin = 2;  // pixels between the caption and the bevel
}

QRect WrapButton::CaptionRect() const {
  return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QStringList WrapButton::CaptionLines() const {
  // Breaks at spaces, as the painter's word wrap does.
  QStringList lines;
  const QFontMetrics metrics(font());
  const int width = CaptionRect().width();
  QString line;
  // Skipping empty parts collapses runs of spaces; a blank caption gives no lines.
  for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    // The empty-line test keeps a word wider than the button on a line of its own, without an
    // empty line before it.
    if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
      lines << line;
      line = word;
    } else {
      line = candidate;
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

void WrapButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // Otherwise the style would draw the caption too, beneath the wrapped lines.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);

  const QStringList lines = CaptionLines();
  const QFontMetrics metrics(font());
  const int lineHeight = metrics.height();
  const QRect area = CaptionRect();
  // Lines closer together than the font's own spacing when two would not fit.
  const int step =
      lines.size() > 1
          ? std::min(lineHeight, (area.height() - lineHeight) / (int(lines.size()) - 1))
          : lineHeight;
  // With an area 30 high and lines of 16, two lines get a step of 14 and fill exactly 30.
  const int blockHeight = lineHeight + step * (int(lines.size()) - 1);
  int top = area.top() + (area.height() - blockHeight) / 2;
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  for (const QString& line : lines) {
    painter.drawText(QRect(area.left(), top, area.width(), lineHeight), Qt::AlignCenter, line);
    top += step;
  }
}

}  // namespace quorvin
