// The main window on generated files of 2,500, 25,000 and 250,000 districts,
// offscreen: Open (read and fill the district list), a click on a district of
// 1,000 variations, a click on one of its variations, the complete check.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <map>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "tests/core_support/district_file_generator.h"
#include "ui/main_window/main_window.h"

namespace quorvin {
namespace {

constexpr uint32_t kSeed = 20240601;
constexpr int kBigDistrictVariations = 1000;

// Answers every dialog at once: files as set, messages with their last button
// (Cancel stops the duplicated-name warnings), repair questions with Remove,
// report windows closed unseen.
class BenchPlatform : public MessageBoxService,
                      public InputBoxService,
                      public FileDialogService,
                      public SettingsStore,
                      public PrinterService,
                      public ModalRunner {
 public:
  Platform platform() { return Platform{*this, *this, *this, *this, *this, *this, folder_.path()}; }

  int MsgBox(const QString&, int style, const QString&) override {
    switch (style & 0xF) {
      case MsgOkCancel:
        return MsgResultCancel;
      case MsgYesNo:
        return MsgResultYes;
      default:
        return MsgResultOk;
    }
  }
  QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<QString> GetOpenFileName(const FileDialogRequest&) override { return {}; }
  std::optional<QString> GetSaveFileName(const FileDialogRequest&) override { return {}; }
  QString GetSetting(const QString&, const QString&, const QString&) override { return {}; }
  void SaveSetting(const QString&, const QString&, const QString&, const QString&) override {}
  void PrintLine(const QString&) override {}
  void PrintLine(const QString&, const QString&) override {}
  PrintOutcome EndDoc() override { return {}; }
  void RunModal(QDialog& dialog) override {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->text() == QLatin1String("Remove")) {
        button->click();
        return;
      }
    }
  }

 private:
  QTemporaryDir folder_;
};

// A generated file with one district of 1,000 variations at its end.
struct SizedFile {
  QString Path;
  int32_t BigDistrict = 0;  // its record number once read
};

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

std::string Letters(int n) {
  std::string text;
  for (int i = 0; i < 3; ++i) {
    text.insert(text.begin(), static_cast<char>('a' + n % 26));
    n /= 26;
  }
  return text;
}

const SizedFile& FileOf(int32_t districts) {
  static std::map<int32_t, SizedFile> files;
  auto found = files.find(districts);
  if (found != files.end()) return found->second;
  std::string bytes = GenerateDistrictFile(districts, kSeed);
  std::string big = "Bigtown+Bigshire+x+1837+3+9999+0+30+1a";
  for (int i = 0; i < kBigDistrictVariations; ++i) big += "|Bigtown " + Letters(i);
  bytes += big + "\r\n";
  SizedFile file;
  file.Path = Folder().filePath(QStringLiteral("districts_%1.txt").arg(districts));
  QFile out(file.Path);
  out.open(QIODevice::WriteOnly);
  out.write(bytes.data(), static_cast<qint64>(bytes.size()));
  out.close();
  return files[districts] = file;
}

struct OpenWindow {
  BenchPlatform Services;
  std::unique_ptr<Form1> Window;
  int32_t Big = 0;
  explicit OpenWindow(int32_t districts) {
    Window = std::make_unique<Form1>(Services.platform());
    Window->State().LowercaseWords = GeneratedLowercaseWords();
    Window->show();
    Window->OpenFileAtStart(FileOf(districts).Path);
    const EditorState& state = Window->State();
    for (int32_t d = state.DistrictCount(); d >= 1; --d) {
      if (state.District(d).Name == "Bigtown") {
        Big = d;
        break;
      }
    }
  }
};

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(2500)->Arg(25000)->Arg(250000)->Unit(benchmark::kMillisecond);
}

void BM_Open(benchmark::State& state) {
  const int32_t districts = static_cast<int32_t>(state.range(0));
  FileOf(districts);
  BenchPlatform services;
  Form1 window(services.platform());
  window.State().LowercaseWords = GeneratedLowercaseWords();
  window.show();
  for (auto _ : state) {
    window.OpenFileAtStart(FileOf(districts).Path);
    benchmark::DoNotOptimize(window.State().DistrictCount());
  }
  state.counters["districts"] = window.State().DistrictCount();
}

void BM_ClickDistrict(benchmark::State& state) {
  OpenWindow open(static_cast<int32_t>(state.range(0)));
  Form1& w = *open.Window;
  for (auto _ : state) {
    w.SelectDistrictRow(open.Big);
    w.SelectDistrict();
  }
  state.counters["rows"] = w.lvVariations->topLevelItemCount();
}

void BM_ClickVariation(benchmark::State& state) {
  OpenWindow open(static_cast<int32_t>(state.range(0)));
  Form1& w = *open.Window;
  w.SelectDistrictRow(open.Big);
  w.SelectDistrict();
  QTreeWidgetItem* row = w.lvVariations->topLevelItem(kBigDistrictVariations / 2);
  for (auto _ : state) {
    w.State().EditMode = ModeDistrict;
    w.lvVariations->clearSelection();
    row->setSelected(true);
    w.SelectVariations(row);
  }
}

void BM_CompleteCheck(benchmark::State& state) {
  OpenWindow open(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) open.Window->CompleteVariationCheck();
}

BENCHMARK(BM_Open)->Apply(Sizes);
BENCHMARK(BM_ClickDistrict)->Apply(Sizes);
BENCHMARK(BM_ClickVariation)->Apply(Sizes);
BENCHMARK(BM_CompleteCheck)->Apply(Sizes);

}  // namespace
}  // namespace quorvin

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
