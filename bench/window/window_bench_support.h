#pragma once
// What the window benchmarks share: a platform that answers every dialog at
// once, the generated files with one district of 1,000 variations at their
// end, and the main window with such a file open.

#include <benchmark/benchmark.h>

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "tests/core_support/district_file_generator.h"
#include "ui/main_window/main_window.h"

namespace quorvin {

// The window's control of that object name; the window makes every one.
template <class T>
T& Ctl(QWidget& window, const char* objectName) {
  return *window.findChild<T*>(QLatin1String(objectName));
}

inline constexpr uint32_t kSeed = 20240601;
inline constexpr int kBigDistrictVariations = 1000;

// Answers every dialog at once: the open dialog with OpenAnswer, messages with
// their last button (Cancel stops the duplicated-name warnings, Yes the
// question above 20 change rows), repair questions with Remove, report windows
// closed unseen.
class BenchPlatform : public MessageBoxService,
                      public InputBoxService,
                      public FileDialogService,
                      public SettingsStore,
                      public PrinterService,
                      public ModalRunner {
 public:
  Platform platform() { return Platform{*this, *this, *this, *this, *this, *this, folder_.path()}; }
  QString FilePath(const char* name) const { return folder_.filePath(QLatin1String(name)); }
  std::optional<QString> OpenAnswer;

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
  std::optional<QString> GetOpenFileName(const FileDialogRequest&) override { return OpenAnswer; }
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

inline void WriteBytes(const QString& path, const std::string& bytes) {
  QFile out(path);
  out.open(QIODevice::WriteOnly);
  out.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A generated file with one district of 1,000 variations at its end.
struct SizedFile {
  QString Path;
  int32_t BigDistrict = 0;  // its record number once read
};

inline QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

inline std::string Letters(int n) {
  std::string text;
  for (int i = 0; i < 3; ++i) {
    text.insert(text.begin(), static_cast<char>('a' + n % 26));
    n /= 26;
  }
  return text;
}

inline const SizedFile& FileOf(int32_t districts) {
  static std::map<int32_t, SizedFile> files;
  auto found = files.find(districts);
  if (found != files.end()) return found->second;
  std::string bytes = GenerateDistrictFile(districts, kSeed);
  std::string big = "Bigtown+Bigshire+x+1837+3+9999+0+30+1a";
  for (int i = 0; i < kBigDistrictVariations; ++i) big += "|Bigtown " + Letters(i);
  bytes += big + "\r\n";
  SizedFile file;
  file.Path = Folder().filePath(QStringLiteral("districts_%1.txt").arg(districts));
  WriteBytes(file.Path, bytes);
  return files[districts] = file;
}

struct OpenWindow {
  BenchPlatform Services;
  std::unique_ptr<Form1> Window;
  int32_t Big = 0;
  explicit OpenWindow(int32_t districts) {
    Window = std::make_unique<Form1>(Services.platform());
    Window->Document().LowercaseWords = GeneratedLowercaseWords();
    Window->show();
    Window->OpenFileAtStart(FileOf(districts).Path);
    const DistrictDocument& state = Window->Document();
    for (int32_t d = state.DistrictCount(); d >= 1; --d) {
      if (state.District(d).Name == "Bigtown") {
        Big = d;
        break;
      }
    }
  }
};

inline void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(2500)->Arg(25000)->Arg(250000)->Unit(benchmark::kMillisecond);
}

}  // namespace quorvin
