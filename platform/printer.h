#pragma once
// The printer: lines of text, then the end of the document.

#include <QString>

namespace quorvin {

struct PrintOutcome {
  bool Printed = false;  // the pages went to a printer or a PDF file
  QString Reason;        // why not, when the user should be told
};

class PrinterService {
 public:
  virtual ~PrinterService() = default;
  virtual void PrintLine(const QString& line) = 0;
  // A line made of two items.
  virtual void PrintLine(const QString& first, const QString& second) = 0;
  // Sends the lines printed since the last end as one document.
  virtual PrintOutcome EndDoc() = 0;
};

}  // namespace quorvin
