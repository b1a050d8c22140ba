#include "ui/dialogs/custom_message_box.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

#include "platform/display_text.h"
#include "platform/units.h"

namespace quorvin {

namespace {

// Halves go to the even neighbour (37.5 -> 38, 40.5 -> 40).
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

// The widest a one-line layout may make the window; longer prompts wrap.
constexpr int MaxWindowWidth = 500;
constexpr int IconSize = 32;
constexpr int IconMargin = 10;
// With an icon the label starts right of it: 10 + 32 + 10.
constexpr int IconLabelLeft = 52;

QStringList TextLines(const QString& text) {
  QString unified = text;
  unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return unified.split(QLatin1Char('\n'));
}

// Fractional advances are rounded up, so a label as wide as its text holds
// it on one line.
double TextWidth(const QFontMetricsF& metrics, const QString& text) {
  double widest = 0;
  for (const QString& line : TextLines(text)) {
    widest = std::max(widest, std::ceil(metrics.horizontalAdvance(line)));
  }
  return widest;
}

double TextHeight(const QFontMetrics& metrics, const QString& text) {
  return static_cast<double>(metrics.lineSpacing()) * static_cast<double>(TextLines(text).size());
}

// A push button whose caption wraps at its width, as a button made taller to
// hold two lines must show them.
class CaptionButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    QRect area = rect().adjusted(2, 1, -2, -1);
    if (isDown()) {
      area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                     style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                          palette(), isEnabled(), caption, QPalette::ButtonText);
  }
};

}  // namespace

MessageBoxLayout ComputeMessageBoxLayout(const MessageBoxMeasures& measures) {
  MessageBoxLayout layout;
  const int count = static_cast<int>(measures.CaptionWidths.size());
  if (count < 1) {
    return layout;
  }
  const int n = count - 1;

  int b = 0;
  for (double width : measures.CaptionWidths) {
    if (width > b) {
      b = Round(width);
    }
  }
  b += 10;
  if (b < 75) {
    b = 75;
  }
  // n, not the number of captions: a single button is never narrowed.
  int height = measures.DesignButtonHeight;
  while (n * (b + 20) > MaxWindowWidth) {
    b = Round(b / 2.0);
    height = Round(height + measures.FirstCaptionHeight + 1);
  }
  layout.B = b;
  layout.Button0Height = height;

  const int t = Round(measures.PromptWidth);
  const int r = (n + 1) * (b + 20);
  layout.RowWidth = r;
  const double th = measures.PromptHeight;
  // The long-prompt height guesses the wrapped lines as T / 450.
  const int longHeight = Round((th + 2) * (t / 450.0) + 10);
  const int oneLineHeight = Round(th + 5);
  layout.LabelTop = measures.DesignLabelTop;
  // The icon takes 42 pixels more of the row than the bare margin of 20.
  const int margin = measures.HasIcon ? 62 : 20;
  layout.LabelLeft = measures.HasIcon ? IconLabelLeft : 10;
  if (t + margin <= MaxWindowWidth) {
    if (measures.HasIcon) layout.LabelTop = 16;
    layout.LabelHeight = oneLineHeight;
    if (t + margin <= r) {
      // Without an icon the label spans the button row; with one it is the
      // prompt's width plus the icon's margin.
      layout.LabelWidth = measures.HasIcon ? t + 62 : r - 20;
      layout.WindowWidth = r;
    } else {
      layout.LabelWidth = t;
      layout.WindowWidth = t + margin;
    }
  } else {
    layout.LabelWidth = MaxWindowWidth - margin;
    layout.LongPrompt = true;
    layout.LabelHeight = longHeight;
    layout.WindowWidth = MaxWindowWidth;
  }

  const int h = layout.LabelHeight;
  if (measures.HasIcon && h < IconSize) {
    // A prompt lower than the icon: the buttons go below the icon.
    layout.ButtonTop = 52;
    layout.ClientHeight = height + 62;
  } else {
    layout.ButtonTop = layout.LabelTop + h + 10;
    layout.ClientHeight = h + height + 30;
  }

  const int clientWidth = layout.WindowWidth;
  layout.ButtonLefts.resize(static_cast<size_t>(count));
  if (n == 0) {
    layout.ButtonLefts[0] = Round(clientWidth / 2.0 - b / 2.0);
  } else {
    layout.ButtonLefts[0] = measures.DesignButtonLeft;
    // The last button's right edge lies 10 pixels inside the window.
    for (int i = 1; i <= n; ++i) {
      layout.ButtonLefts[static_cast<size_t>(i)] =
          Round(static_cast<double>(clientWidth - 10 - b) * i / n);
    }
  }

  // Button 0 never takes a role, whatever its caption.
  for (int i = 1; i < std::min(count, static_cast<int>(measures.Captions.size())); ++i) {
    const QString& caption = measures.Captions.at(i);
    if (caption.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) {
      layout.CancelButton = i;
    }
    if (caption.compare(QLatin1String("Ok"), Qt::CaseInsensitive) == 0 ||
        caption.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0) {
      layout.DefaultButton = i;
    }
  }
  return layout;
}

void FitLabelToWrappedPrompt(MessageBoxLayout& layout, int wrappedHeight) {
  if (!layout.LongPrompt || wrappedHeight <= layout.LabelHeight) return;
  layout.LabelHeight = wrappedHeight;
  const int buttonTop = std::max(layout.ButtonTop, layout.LabelTop + wrappedHeight + 10);
  layout.ClientHeight += buttonTop - layout.ButtonTop;
  layout.ButtonTop = buttonTop;
}

int MessageBoxStyleForIcon(int Img) {
  switch (Img) {
    case 32513:
      return MsgCritical;
    case 32514:
      return MsgQuestion;
    case 32515:
      return MsgExclamation;
    case 32516:
      return MsgInformation;
    default:
      return 0;
  }
}

frmCustomMessageBox::frmCustomMessageBox(Platform& platform, QWidget* parent)
    : QDialog(parent), platform_(platform) {
  setObjectName(QStringLiteral("frmCustomMessageBox"));
  setWindowTitle(QStringLiteral("Message Box"));
  // No close button: only a button of the window closes it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  lblCaption_ = new QLabel(this);
  lblCaption_->setObjectName(QStringLiteral("lblCaption"));
  lblCaption_->setTextFormat(Qt::PlainText);
  lblCaption_->setWordWrap(true);
  lblCaption_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblCaption_->setGeometry(TwipsToPixels(1080), TwipsToPixels(120), TwipsToPixels(2295),
                           TwipsToPixels(375));

  auto* first = new CaptionButton(this);
  first->setObjectName(QStringLiteral("cmdButton0"));
  first->setAutoDefault(false);
  first->setGeometry(TwipsToPixels(120), TwipsToPixels(1080), TwipsToPixels(975),
                     TwipsToPixels(375));
  connect(first, &QPushButton::clicked, this, [this] { Press(0); });
  cmdButton_.push_back(first);
}

frmCustomMessageBox::~frmCustomMessageBox() = default;

MessageBoxMeasures frmCustomMessageBox::Measure(const QString& Prompt, int Img,
                                                const QStringList& ButtonCaptions) const {
  const QFontMetricsF metrics(font());
  const QFontMetrics lineMetrics(font());
  MessageBoxMeasures measures;
  measures.Captions = ButtonCaptions;
  for (const QString& caption : ButtonCaptions) {
    measures.CaptionWidths.push_back(TextWidth(metrics, caption));
  }
  if (!ButtonCaptions.isEmpty()) {
    measures.FirstCaptionHeight = TextHeight(lineMetrics, ButtonCaptions.first());
  }
  measures.PromptWidth = TextWidth(metrics, Prompt);
  measures.PromptHeight = TextHeight(lineMetrics, Prompt);
  measures.HasIcon = Img != 0;
  measures.DesignLabelTop = TwipsToPixels(120);
  measures.DesignButtonLeft = TwipsToPixels(120);
  measures.DesignButtonHeight = TwipsToPixels(375);
  return measures;
}

QString frmCustomMessageBox::MyMsgBox(const QString& Prompt, int Img, const QString& Title,
                                      const QStringList& ButtonCaptions) {
  Img_ = Img;
  if (ButtonCaptions.isEmpty() || ButtonCaptions.size() > 6) {
    return QString();
  }
  setWindowTitle(Title.isEmpty() ? ApplicationTitle() : Title);

  // Each call starts with button 0 alone, as the window was designed.
  while (cmdButton_.size() > 1) {
    delete cmdButton_.back();
    cmdButton_.pop_back();
  }
  cmdButton_[0]->setDefault(false);

  // A line of megabytes (from a hostile file) is shown cut, as in every box.
  const QString shown = LimitLineLengths(Prompt);
  MessageBoxLayout layout = ComputeMessageBoxLayout(Measure(shown, Img, ButtonCaptions));
  prompt_ = Prompt;
  // Only the long-prompt layouts wrap; the others are as wide as the text.
  lblCaption_->setWordWrap(layout.LongPrompt);
  lblCaption_->setText(TextLines(shown).join(QLatin1Char('\n')));
  // The estimate of the wrapped lines can fall short: the label is made as
  // tall as its text needs at its width.
  if (layout.LongPrompt)
    FitLabelToWrappedPrompt(layout, lblCaption_->heightForWidth(layout.LabelWidth));
  lblCaption_->setGeometry(layout.LabelLeft, layout.LabelTop, layout.LabelWidth,
                           layout.LabelHeight);
  setFixedSize(layout.WindowWidth, layout.ClientHeight);

  icon_ = QPixmap();
  const int style = MessageBoxStyleForIcon(Img);
  if (style != 0) {
    QStyle::StandardPixmap standard = QStyle::SP_MessageBoxInformation;
    if (style == MsgCritical) standard = QStyle::SP_MessageBoxCritical;
    if (style == MsgQuestion) standard = QStyle::SP_MessageBoxQuestion;
    if (style == MsgExclamation) standard = QStyle::SP_MessageBoxWarning;
    icon_ = this->style()->standardIcon(standard, nullptr, this).pixmap(IconSize, IconSize);
  }

  captions_ = ButtonCaptions;
  cancelButton_ = layout.CancelButton;
  defaultButton_ = layout.DefaultButton;
  for (int i = 0; i < ButtonCaptions.size(); ++i) {
    QPushButton* button = nullptr;
    if (i == 0) {
      button = cmdButton_[0];
    } else {
      button = new CaptionButton(this);
      button->setObjectName(QStringLiteral("cmdButton%1").arg(i));
      // Enter presses the default button only, never the focused one.
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, [this, i] { Press(i); });
      cmdButton_.push_back(button);
    }
    button->setText(ButtonCaptions.at(i));
    button->setGeometry(layout.ButtonLefts[static_cast<size_t>(i)], layout.ButtonTop, layout.B,
                        layout.Button0Height);
    button->setDefault(i == defaultButton_);
    button->show();
  }

  pressedCaption_.clear();
  pressed_ = false;
  platform_.Modals.RunModal(*this);
  icon_ = QPixmap();
  return pressedCaption_;
}

void frmCustomMessageBox::Press(int index) {
  if (index < 0 || index >= captions_.size()) {
    return;
  }
  pressedCaption_ = captions_.at(index);
  pressed_ = true;
  accept();
}

void frmCustomMessageBox::reject() {
  // Every way of dismissing the window other than a button is the cancel
  // button, when there is one; without it nothing happens.
  if (pressed_) {
    QDialog::reject();
  } else if (cancelButton_ >= 0) {
    cmdButton_[static_cast<size_t>(cancelButton_)]->click();
  }
}

void frmCustomMessageBox::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (!icon_.isNull()) {
    QPainter painter(this);
    painter.drawPixmap(QRect(IconMargin, IconMargin, IconSize, IconSize), icon_);
  }
}

void frmCustomMessageBox::closeEvent(QCloseEvent* event) {
  if (pressed_) {
    event->accept();
  } else {
    event->ignore();
  }
}

void frmCustomMessageBox::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::NoModifier) {
    int role = -1;
    switch (event->key()) {
      case Qt::Key_Escape:
        role = cancelButton_;
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        role = defaultButton_;
        break;
      default:
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    if (role >= 0) {
      cmdButton_[static_cast<size_t>(role)]->click();
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmCustomMessageBox::mousePressEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  // The hidden repeat of the prompt: the background only, not the label.
  if (event->button() == Qt::LeftButton &&
      event->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier) &&
      childAt(position) == nullptr) {
    platform_.Messages.MsgBox(prompt_, MessageBoxStyleForIcon(Img_) + MsgOkOnly, windowTitle());
  }
  QDialog::mousePressEvent(event);
}

QString MyMsgBox(Platform& platform, const QString& Prompt, int Img, const QString& Title,
                 const QStringList& ButtonCaptions) {
  if (ButtonCaptions.isEmpty() || ButtonCaptions.size() > 6) {
    return QString();
  }
  frmCustomMessageBox box(platform);
  return box.MyMsgBox(Prompt, Img, Title, ButtonCaptions);
}

}  // namespace quorvin
