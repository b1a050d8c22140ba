#pragma once
// The platform that window tests use: a queue of answers for each service,
// a record of every prompt shown, settings in a temporary store, printed lines
// captured. A dialog with no scripted answer fails the test; so does an answer
// left unused when the platform is destroyed.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "tests/support/qt_print.h"

class QDialog;

namespace quorvin::testing {

struct RecordedPrompt {
  QString Service;                // "MsgBox", "InputBox", "OpenFile", "SaveFile", "Modal"
  QString Text;                   // the prompt (message and input box), or the window title (modal)
  int Style = 0;                  // message box style
  QString Title;                  // as passed; empty means the application's title
  QStringList Buttons;            // modal windows: the captions of their visible buttons
  FileDialogRequest FileRequest;  // file dialogs: what was asked
  QString DefaultText;            // input box: the text proposed
};

class ScriptedPlatform : public MessageBoxService,
                         public InputBoxService,
                         public FileDialogService,
                         public SettingsStore,
                         public PrinterService,
                         public ModalRunner {
 public:
  ScriptedPlatform();
  ~ScriptedPlatform() override;  // fails the test for answers left unused

  // The services, with the program folder set to a fresh temporary folder.
  Platform platform();
  QString ProgramFolder() const;

  // Answers, consumed in order per service.
  void AnswerMsgBox(int result);
  void AnswerInputBox(const QString& text);          // "" is what Cancel gives
  void AnswerOpenFile(std::optional<QString> path);  // nullopt: the user cancels
  void AnswerSaveFile(std::optional<QString> path);
  // A modal window of the program's own: the handler reads it and presses one
  // of its buttons (or closes it); the window is closed afterwards if still open.
  void AnswerModal(std::function<void(QDialog&)> handler);
  // What the next EndDoc reports.
  void FailNextPrint(const QString& reason);

  const std::vector<RecordedPrompt>& Prompts() const { return prompts_; }
  // Texts of the recorded message boxes, in order.
  QStringList MessageTexts() const;
  QStringList PrintedLines() const { return printedLines_; }
  int PrintJobs() const { return printJobs_; }
  // Lines sent but not yet ended by EndDoc.
  QStringList PendingPrintLines() const { return pendingPrintLines_; }
  // Fails the test for every answer not used yet, and forgets them.
  void VerifyAllAnswersUsed();

  // MessageBoxService
  int MsgBox(const QString& prompt, int style, const QString& title) override;
  // InputBoxService
  QString InputBox(const QString& prompt, const QString& title,
                   const QString& defaultText) override;
  // FileDialogService
  std::optional<QString> GetOpenFileName(const FileDialogRequest& request) override;
  std::optional<QString> GetSaveFileName(const FileDialogRequest& request) override;
  // SettingsStore (kept in memory, per test)
  QString GetSetting(const QString& appName, const QString& section, const QString& key) override;
  void SaveSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& value) override;
  // PrinterService
  void PrintLine(const QString& line) override;
  void PrintLine(const QString& first, const QString& second) override;
  PrintOutcome EndDoc() override;
  // ModalRunner
  void RunModal(QDialog& dialog) override;

 private:
  static constexpr int kMaxUnexpectedDialogs = 50;
  void NoteUnexpectedDialog();

  QTemporaryDir programFolder_;
  int unexpectedDialogs_ = 0;
  std::deque<int> msgBoxAnswers_;
  std::deque<QString> inputAnswers_;
  std::deque<std::optional<QString>> openAnswers_;
  std::deque<std::optional<QString>> saveAnswers_;
  std::deque<std::function<void(QDialog&)>> modalAnswers_;
  std::optional<QString> nextPrintFailure_;
  std::map<QString, QString> settings_;
  std::vector<RecordedPrompt> prompts_;
  QStringList printedLines_;
  QStringList pendingPrintLines_;
  int printJobs_ = 0;
};

}  // namespace quorvin::testing
