// The district list's column widths for a whole file at once, the texts'
// bounds found on the cores, against widening to each district line in turn.

#include "ui/main_window/district_column_widths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <random>
#include <string>
#include <vector>

#include "core/district_file.h"
#include "core/parallel_work.h"
#include "tests/core_support/silent_feedback.h"
#include "ui/main_window/district_list_model.h"

namespace quorvin {
namespace {

// A file of count lines whose widest texts lie anywhere: names, counties and
// volumes of wide, narrow and code-page letters (some kerned, some repeated),
// empty volumes between full ones, numbers short, long and negative, and
// comment and blank lines between the district lines.
std::string RandomFile(int count, uint32_t seed) {
  std::mt19937 random(seed);
  const std::string letters = "WMmwiIl1.AVTaoyY \xC6\xE9\xDF\xFF";
  const auto text = [&](int longest) {
    std::string t;
    const int length = 1 + static_cast<int>(random() % static_cast<uint32_t>(longest));
    for (int i = 0; i < length; ++i) t += letters[random() % letters.size()];
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t.empty() ? std::string("X") : t;
  };
  const std::vector<std::string> counties{"Kent", "Yorkshire", "Shropshire and Montgomeryshire",
                                          "Isle of Wight"};
  const std::vector<int> numbers{1837, 9999, -32768, 32767, 0, 5, -1, 12345};
  std::string file;
  for (int n = 0; n < count; ++n) {
    const uint32_t kind = random() % 20;
    if (kind == 0) {
      file += "# a comment\r\n";
      continue;
    }
    if (kind == 1) {
      file += "\r\n";
      continue;
    }
    file += text(30);
    file += '+';
    file += kind % 2 == 0 ? counties[random() % counties.size()] : text(24);
    file += "+x";
    for (int k = 0; k < 4; ++k) file += '+' + std::to_string(numbers[random() % numbers.size()]);
    const int volumes = 1 + static_cast<int>(random() % 6);
    for (int k = 0; k < volumes; ++k) file += '+' + (random() % 3 == 0 ? std::string() : text(6));
    file += "|" + text(12) + "\r\n";
  }
  return file;
}

std::vector<int32_t> TitleWidths() {
  std::vector<int32_t> widths(DistrictListModel::ColumnCount + 1, 0);
  for (size_t k = 1; k < widths.size(); ++k) widths[k] = static_cast<int32_t>(40 * k);
  return widths;
}

TEST(DistrictColumnWidths, AWholeFileAtOnceWidensAsEachLineInTurn) {
  DistrictDocument document;
  SilentFeedback feedback;
  ASSERT_TRUE(ReadDistrictBytes(document, RandomFile(6000, 7), feedback).Opened);
  QFont bold = QApplication::font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 3);

  for (const QFont& font : {QApplication::font(), bold}) {
    // Each line in turn, in file order and from the end back.
    std::vector<int32_t> plain = TitleWidths();
    std::vector<int32_t> backwards = TitleWidths();
    DistrictColumnWidths oneByOne;
    DistrictColumnWidths fromTheEnd;
    oneByOne.Forget();
    fromTheEnd.Forget();
    for (int32_t d = 1; d <= document.DistrictCount(); ++d) {
      if (document.District(d).IsRetainedLine) continue;
      oneByOne.Widen(document.District(d), font, plain);
    }
    for (int32_t d = document.DistrictCount(); d >= 1; --d) {
      if (document.District(d).IsRetainedLine) continue;
      fromTheEnd.Widen(document.District(d), font, backwards);
    }
    ASSERT_EQ(backwards, plain);
    ASSERT_NE(plain, TitleWidths());
    int32_t firstDistrict = 1;
    while (document.District(firstDistrict).IsRetainedLine) ++firstDistrict;

    for (const unsigned threads : {1u, 3u, 0u}) {
      SetThreadCount(threads);  // 0: the process's own count again
      for (const size_t partSize : {size_t{1}, size_t{500}, size_t{8192}}) {
        std::vector<int32_t> widths = TitleWidths();
        DistrictColumnWidths atOnce;
        atOnce.Forget();
        atOnce.WidenAll(document, font, widths, partSize);
        EXPECT_EQ(widths, plain) << threads << " threads, parts of " << partSize;
        // A line listed again afterwards widens nothing.
        atOnce.Widen(document.District(firstDistrict), font, widths);
        EXPECT_EQ(widths, plain);
      }
    }
    SetThreadCount(0);
  }
}

// Columns already wider than every text stay as they are; with every width
// 0, each column takes its widest text.
TEST(DistrictColumnWidths, WidthsOnlyGrow) {
  DistrictDocument document;
  SilentFeedback feedback;
  ASSERT_TRUE(ReadDistrictBytes(document, RandomFile(300, 11), feedback).Opened);
  const QFont font = QApplication::font();
  for (const int32_t start : {0, 1000000}) {
    std::vector<int32_t> plain(DistrictListModel::ColumnCount + 1, start);
    std::vector<int32_t> widths = plain;
    DistrictColumnWidths oneByOne;
    DistrictColumnWidths atOnce;
    for (int32_t d = 1; d <= document.DistrictCount(); ++d) {
      if (!document.District(d).IsRetainedLine) oneByOne.Widen(document.District(d), font, plain);
    }
    atOnce.WidenAll(document, font, widths, 16);
    EXPECT_EQ(widths, plain) << start;
    if (start > 0) {
      EXPECT_EQ(widths, std::vector<int32_t>(widths.size(), start));
    }
  }
}

}  // namespace
}  // namespace quorvin
