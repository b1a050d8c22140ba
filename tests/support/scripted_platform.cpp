/*
 * Plays both the user and the machine's services for window tests. A test queues answers first;
 * each dialog the program opens is recorded in one shared list of prompts and then takes the
 * oldest answer of its own kind. A dialog without an answer fails the test and gets a neutral
 * result so the program can go on, and an answer left over fails the test at the end. Settings
 * live in memory, and print lines gather until EndDoc finishes the job or fails it.
 */
#include "tests/support/scripted_platform.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace quorvin::testing {

namespace {

// Bits above the low four play no part in choosing the buttons: a style of 0x14 is judged by 4
// alone.
constexpr int kButtonSetMask = 0xF;

std::string Std(const QString& text) { return text.toStdString(); }

// The buttons a message box of this style offers, as results.
std::vector<int> ResultsOf(int style) {
  // The order inside each list matters, as NeutralResult takes the last entry: No for a Yes/No
  // box, and OK where OK is the only button.
  switch (style & kButtonSetMask) {
    case MsgOkCancel:
      return {MsgResultOk, MsgResultCancel};
    case MsgYesNo:
      return {MsgResultYes, MsgResultNo};
    default:
      return {MsgResultOk};
  }
}

// What a box gives when the user walks away from it: Cancel or No where the
// box has one.
int NeutralResult(int style) { return ResultsOf(style).back(); }

QString Describe(const std::optional<QString>& path) {
  return path ? *path : QStringLiteral("<cancel>");
}

}  // namespace

ScriptedPlatform::ScriptedPlatform() {
  // EXPECT rather than ASSERT, because ASSERT returns from its function with a value, which a
  // constructor cannot do.
  EXPECT_TRUE(programFolder_.isValid()) << "no temporary program folder";
}

// Leftover answers are reported even when the test never asks for the check itself.
ScriptedPlatform::~ScriptedPlatform() { VerifyAllAnswersUsed(); }

Platform ScriptedPlatform::platform() {
  // One object fills all six service places, so prompts of different services land in one list in
  // the order they appeared.
  return Platform{*this, *this, *this, *this, *this, *this, ProgramFolder()};
}

QString ScriptedPlatform::ProgramFolder() const { return programFolder_.path(); }

// The answer cannot be checked yet, as the box's style is unknown until it opens; MsgBox does
// that.
void ScriptedPlatform::AnswerMsgBox(int result) { msgBoxAnswers_.push_back(result); }
void ScriptedPlatform::AnswerInputBox(const QString& text) { inputAnswers_.push_back(text); }
// An empty optional stands for a cancelled dialog.
void ScriptedPlatform::AnswerOpenFile(std::optional<QString> path) {
  openAnswers_.push_back(std::move(path));
}
void ScriptedPlatform::AnswerSaveFile(std::optional<QString> path) {
  saveAnswers_.push_back(std::move(path));
}
void ScriptedPlatform::AnswerModal(std::function<void(QDialog&)> handler) {
  modalAnswers_.push_back(std::move(handler));
}
// Holds one failure at a time: a second call before EndDoc replaces the first reason.
void ScriptedPlatform::FailNextPrint(const QString& reason) { nextPrintFailure_ = reason; }

QStringList ScriptedPlatform::MessageTexts() const {
  QStringList texts;
  for (const RecordedPrompt& prompt : prompts_)
    if (prompt.Service == QLatin1String("MsgBox")) texts << prompt.Text;
  return texts;
}

// A dialog that asks again when it gets no answer (the repair question does)
// would keep a test with too few answers asking forever: end it instead.
void ScriptedPlatform::NoteUnexpectedDialog() {
  // The count is shared by every kind of dialog.
  if (++unexpectedDialogs_ < kMaxUnexpectedDialogs) return;
  // Written straight to stderr, because abort runs no destructors and leaves the test framework no
  // chance to sum up.
  std::fprintf(stderr, "ScriptedPlatform: %d unexpected dialogs; ending the test\n",
               unexpectedDialogs_);
  std::abort();
}

void ScriptedPlatform::VerifyAllAnswersUsed() {
  for (int answer : msgBoxAnswers_) ADD_FAILURE() << "MsgBox answer " << answer << " never used";
  for (const QString& answer : inputAnswers_)
    ADD_FAILURE() << "InputBox answer \"" << Std(answer) << "\" never used";
  for (const auto& answer : openAnswers_)
    ADD_FAILURE() << "OpenFile answer " << Std(Describe(answer)) << " never used";
  for (const auto& answer : saveAnswers_)
    ADD_FAILURE() << "SaveFile answer " << Std(Describe(answer)) << " never used";
  for (size_t i = 0; i < modalAnswers_.size(); ++i)
    ADD_FAILURE() << "Modal answer never used (a window was expected)";
  if (nextPrintFailure_)
    ADD_FAILURE() << "FailNextPrint(\"" << Std(*nextPrintFailure_) << "\") never used";
  // Emptied after reporting, so a test may call this itself and the destructor's second call does
  // not report the same answers again.
  msgBoxAnswers_.clear();
  inputAnswers_.clear();
  openAnswers_.clear();
  saveAnswers_.clear();
  modalAnswers_.clear();
  nextPrintFailure_.reset();
}

int ScriptedPlatform::MsgBox(const QString& prompt, int style, const QString& title) {
  // Recorded before the answer is looked up, so an unexpected box is in the list too.
  prompts_.push_back(RecordedPrompt{QStringLiteral("MsgBox"), prompt, style, title, {}, {}, {}});
  if (msgBoxAnswers_.empty()) {
    ADD_FAILURE() << "Unexpected MsgBox: \"" << Std(prompt) << "\" (style " << style << ")";
    NoteUnexpectedDialog();
    return NeutralResult(style);
  }
  int answer = msgBoxAnswers_.front();
  msgBoxAnswers_.pop_front();
  // A scripted answer the box has no button for means the box was not the one expected.
  std::vector<int> offered = ResultsOf(style);
  // The mismatch only fails the test; the program still receives the scripted answer.
  if (std::find(offered.begin(), offered.end(), answer) == offered.end())
    ADD_FAILURE() << "MsgBox \"" << Std(prompt) << "\" (style " << style
                  << ") has no button for the answer " << answer;
  return answer;
}

QString ScriptedPlatform::InputBox(const QString& prompt, const QString& title,
                                   const QString& defaultText) {
  prompts_.push_back(
      RecordedPrompt{QStringLiteral("InputBox"), prompt, 0, title, {}, {}, defaultText});
  if (inputAnswers_.empty()) {
    ADD_FAILURE() << "Unexpected InputBox: \"" << Std(prompt) << "\"";
    NoteUnexpectedDialog();
    // The box's default text is recorded but never given as an answer.
    return QString();
  }
  QString answer = inputAnswers_.front();
  inputAnswers_.pop_front();
  return answer;
}

namespace {
std::optional<QString> NextPath(std::deque<std::optional<QString>>& answers,
                                std::vector<RecordedPrompt>& prompts, const QString& service,
                                const FileDialogRequest& request) {
  prompts.push_back(
      RecordedPrompt{service, request.DialogTitle, 0, request.DialogTitle, {}, request, {}});
  if (answers.empty()) {
    ADD_FAILURE() << "Unexpected " << Std(service) << " dialog: \"" << Std(request.DialogTitle)
                  << "\" (file name \"" << Std(request.FileName) << "\")";
    return std::nullopt;
  }
  std::optional<QString> answer = answers.front();
  answers.pop_front();
  return answer;
}
}  // namespace

std::optional<QString> ScriptedPlatform::GetOpenFileName(const FileDialogRequest& request) {
  // Must come before NextPath, which removes the answer it uses: with one answer queued, a later
  // test would find none left and count an expected dialog as unexpected.
  if (openAnswers_.empty()) NoteUnexpectedDialog();
  return NextPath(openAnswers_, prompts_, QStringLiteral("OpenFile"), request);
}

std::optional<QString> ScriptedPlatform::GetSaveFileName(const FileDialogRequest& request) {
  if (saveAnswers_.empty()) NoteUnexpectedDialog();
  return NextPath(saveAnswers_, prompts_, QStringLiteral("SaveFile"), request);
}

namespace {
QString SettingKey(const QString& appName, const QString& section, const QString& key) {
  return appName + QLatin1Char('/') + section + QLatin1Char('/') + key;
}
}  // namespace

QString ScriptedPlatform::GetSetting(const QString& appName, const QString& section,
                                     const QString& key) {
  // Looked up with find, since operator[] would add an entry for each setting merely read.
  auto found = settings_.find(SettingKey(appName, section, key));
  return found == settings_.end() ? QString() : found->second;
}

void ScriptedPlatform::SaveSetting(const QString& appName, const QString& section,
                                   const QString& key, const QString& value) {
  settings_[SettingKey(appName, section, key)] = value;
}

void ScriptedPlatform::PrintLine(const QString& line) { pendingPrintLines_ << line; }

void ScriptedPlatform::PrintLine(const QString& first, const QString& second) {
  pendingPrintLines_ << first + second;
}

PrintOutcome ScriptedPlatform::EndDoc() {
  // A failed job is gone like a printed one: its lines do not carry over to the next.
  QStringList lines = std::exchange(pendingPrintLines_, {});
  if (nextPrintFailure_) {
    // Taken out as it is used, so only this job fails and the next EndDoc succeeds.
    QString reason = *std::exchange(nextPrintFailure_, std::nullopt);
    return PrintOutcome{false, reason};
  }
  ++printJobs_;
  // Lines of successive jobs run on in one list; only printJobs_ tells how many there were.
  printedLines_ << lines;
  return PrintOutcome{true, QString()};
}

void ScriptedPlatform::RunModal(QDialog& dialog) {
  // Shown for real, so that the handler sees laid-out, visible widgets.
  dialog.show();
  // Lets the pending show and layout events run before the buttons are read and the handler
  // starts.
  QCoreApplication::processEvents();
  RecordedPrompt prompt{
      QStringLiteral("Modal"), dialog.windowTitle(), 0, dialog.windowTitle(), {}, {}, {}};
  for (const QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->isVisible()) prompt.Buttons << button->text();
  prompts_.push_back(prompt);
  const QPointer<QDialog> stillThere(&dialog);  // a handler may close a window that deletes itself
  if (modalAnswers_.empty()) {
    ADD_FAILURE() << "Unexpected Modal window: \"" << Std(prompt.Text) << "\" with buttons \""
                  << Std(prompt.Buttons.join(QStringLiteral("\", \""))) << "\"";
    NoteUnexpectedDialog();
  } else {
    // Taken off the queue before it runs, because a handler may open another modal window: that
    // nested call must find the next handler in front, not this one again.
    std::function<void(QDialog&)> handler = std::move(modalAnswers_.front());
    modalAnswers_.pop_front();
    handler(dialog);
  }
  // A window the handler left open, or one nobody expected, is rejected here, as no user will come
  // to close it.
  if (stillThere && stillThere->isVisible()) stillThere->reject();
}

}  // namespace quorvin::testing
