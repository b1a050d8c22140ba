/*
 * Collects printed lines and, when the document ends, paints them on a printer or into a PDF file.
 * EndDoc empties the collection first, then paints through PrintTo or, with no printer installed,
 * asks through OfferPdf, which ends in the same PrintTo. An outcome that is not printed carries a
 * reason only when something failed.
 */
#include "platform/qt_printer.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

namespace quorvin {

namespace {
constexpr int kFontPointSize = 10;
}  // namespace

QString QtPrinter::NoPrinterQuestion() {
  return QStringLiteral("No printer is installed. Save the pages as a PDF file instead?");
}

void QtPrinter::PrintLine(const QString& line) { pending_ << line; }

// The second item follows the first directly on the same line.
void QtPrinter::PrintLine(const QString& first, const QString& second) {
  pending_ << first + second;
}

bool QtPrinter::PrinterInstalled() const { return !QPrinterInfo::availablePrinters().isEmpty(); }

PrintOutcome QtPrinter::EndDoc() {
  // The document ends here whatever becomes of it; its lines never reach the next one.
  const QStringList lines = std::exchange(pending_, {});
  if (lines.isEmpty()) return PrintOutcome{false, QString()};
  if (!PrinterInstalled()) return OfferPdf(lines);

  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  // Printers can be installed with none set as the default. constFirst needs a non-empty list,
  // which is what PrinterInstalled tests for.
  if (info.isNull()) info = QPrinterInfo::availablePrinters().constFirst();
  QPrinter printer(info, QPrinter::HighResolution);
  return PrintTo(printer, lines);
}

PrintOutcome QtPrinter::OfferPdf(const QStringList& lines) {
  // The question has already said there is no printer; declining it, or
  // cancelling the save dialog, ends the command quietly.
  if (messages_.MsgBox(NoPrinterQuestion(), MsgYesNo + MsgExclamation) != MsgResultYes)
    return PrintOutcome{false, QString()};
  FileDialogRequest request;
  request.DialogTitle = QStringLiteral("Save as PDF");
  request.DefaultExt = QStringLiteral("pdf");
  request.Flags = FileOverwritePrompt | FileHideReadOnly | FileNoReadOnlyReturn;
  const std::optional<QString> path = files_.GetSaveFileName(request);
  if (!path) return PrintOutcome{false, QString()};

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(*path);
  PrintOutcome outcome = PrintTo(printer, lines);
  // An empty file and an absent one both have size 0 here, and either overrules the success
  // PrintTo reported.
  if (outcome.Printed && QFileInfo(*path).size() == 0)
    return PrintOutcome{false, QStringLiteral("The PDF file %1 could not be written.").arg(*path)};
  return outcome;
}

PrintOutcome QtPrinter::PrintTo(QPrinter& printer, const QStringList& lines) const {
  QPainter painter;
  if (!painter.begin(&printer))
    return PrintOutcome{false, QStringLiteral("The printer could not be started.")};
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(kFontPointSize);
  painter.setFont(font);
  // Measured for the printer, not the screen, so that line heights are in the same pixels as the
  // page rectangle.
  const QFontMetrics metrics(font, &printer);
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  const int lineHeight = metrics.lineSpacing();
  // Painter coordinates start at the printable area's corner.
  int y = 0;
  for (const QString& line : lines) {
    // With a page height of 1000 and a line height of 300, lines start at 0, 300 and 600; the
    // fourth would end at 1200 and opens a new page. The y > 0 test keeps a line taller than the
    // page from leaving a blank page before it.
    if (y > 0 && y + lineHeight > page.height()) {
      if (!printer.newPage()) {
        painter.end();
        return PrintOutcome{false, QStringLiteral("The printer refused a new page.")};
      }
      y = 0;
    }
    // drawText takes the baseline, so the ascent is added to put the line's top at y.
    painter.drawText(0, y + metrics.ascent(), line);
    y += lineHeight;
  }
  if (!painter.end()) return PrintOutcome{false, QStringLiteral("The pages could not be sent.")};
  if (printer.printerState() == QPrinter::Error)
    return PrintOutcome{false, QStringLiteral("The printer reported an error.")};
  return PrintOutcome{true, QString()};
}

}  // namespace quorvin
