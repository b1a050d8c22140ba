#pragma once
// The printer as QPrinter: lines are collected and painted, page by page, on
// the default printer when the document ends. Where no printer is installed
// the user may save the pages as a PDF file instead.

#include <QStringList>

#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/printer.h"

class QPrinter;

namespace quorvin {

class QtPrinter : public PrinterService {
 public:
  QtPrinter(MessageBoxService& messages, FileDialogService& files)
      : messages_(messages), files_(files) {}
  ~QtPrinter() override = default;

  void PrintLine(const QString& line) override;
  void PrintLine(const QString& first, const QString& second) override;
  // A document without lines sends nothing: not printed, and no reason to tell.
  // Nor is there one when the user declines the PDF offer or cancels its dialog.
  PrintOutcome EndDoc() override;

  static QString NoPrinterQuestion();

 protected:
  // Whether the system has a printer to send pages to.
  virtual bool PrinterInstalled() const;

 private:
  PrintOutcome PrintTo(QPrinter& printer, const QStringList& lines) const;
  PrintOutcome OfferPdf(const QStringList& lines);

  MessageBoxService& messages_;
  FileDialogService& files_;
  QStringList pending_;
};

}  // namespace quorvin
