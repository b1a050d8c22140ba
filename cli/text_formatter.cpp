/*
 * Writes findings and summaries to the stream as plain lines, adding each line feed itself;
 * ready-made blocks go out just as they come.
 */
#include "cli/text_formatter.h"

namespace quorvin {

void TextFormatter::Report(const Finding& finding) {
  out_.write(finding.TextLine.data(), static_cast<std::streamsize>(finding.TextLine.size()));
  out_.put('\n');
}

void TextFormatter::Report(const Summary& summary) {
  if (!summary.TextLine.empty()) out_ << summary.TextLine << '\n';
}

void TextFormatter::ReportText(std::string_view lines) {
  out_.write(lines.data(), static_cast<std::streamsize>(lines.size()));
}

}  // namespace quorvin
