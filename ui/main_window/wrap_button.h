#pragma once
// A command button whose caption wraps onto a second line when it is too long
// for the button, as the window's wider captions must.

#include <QPushButton>

namespace quorvin {

class WrapButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

  // The caption's lines at the button's present width.
  QStringList CaptionLines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect CaptionRect() const;
};

}  // namespace quorvin
