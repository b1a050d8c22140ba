// Start-up, the controls and their layout, the routes between the panels, the
// fit to a short screen, growth with the window, the window's keys, and
// closing.

#include "ui/main_window/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>

#include "core/colours.h"
#include "core/variation_rules.h"
#include "platform/display_text.h"
#include "platform/message_box.h"
#include "platform/program_folders.h"
#include "platform/text_codec.h"
#include "platform/units.h"
#include "ui/main_window/change_panel.h"
#include "ui/main_window/district_panel.h"
#include "ui/main_window/editor_column.h"
#include "ui/main_window/file_buttons.h"
#include "ui/main_window/recovery_keeper.h"
#include "ui/main_window/variation_panel.h"
#include "ui/main_window/window_support.h"
#include "ui/main_window/wrap_button.h"

namespace quorvin {

namespace {

// Dark grey (0x00BBGGRR): disabled, yet readable on the light grey boxes.
constexpr uint32_t DisabledTextColour = 0x505050;

QString Text(std::string_view latin) {
  return QString::fromLatin1(latin.data(), static_cast<qsizetype>(latin.size()));
}

void SetUpListView(QTreeView& view) {
  view.setRootIsDecorated(false);
  view.setItemsExpandable(false);
  view.setUniformRowHeights(true);
  view.setAllColumnsShowFocus(true);
  // No list edits the text of its rows in place.
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.header()->setStretchLastSection(false);
  view.header()->setSectionsMovable(false);
  view.header()->setSectionsClickable(false);
  view.setItemDelegate(new CutLongTextDelegate(&view));
}

QRect ToPixels(const TwipsRect& r) {
  return QRect(TwipsToPixels(r.Left), TwipsToPixels(r.Top), TwipsToPixels(r.Width),
               TwipsToPixels(r.Height));
}

}  // namespace

Form1::Form1(Platform platform, QWidget* parent)
    : QWidget(parent), ComDlg1(platform.Files), platform_(platform) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quorvin Editor"));
  SetBackground(*this, QPalette::Window, WindowBackground);
  // The design's sizes are made for a small font.
  QFont smaller = font();
  smaller.setPointSizeF(8);
  smaller.setStretch(QFont::SemiCondensed);
  setFont(smaller);

  CreateControls();
  CreatePanels();
  layout_ = baseLayout_ = DesignLayout();
  resize(TwipsToPixels(DesignClientWidth), TwipsToPixels(DesignClientHeight));
  setMinimumSize(size());
  PlaceControls();

  ConnectPanels();
  CreateUnsavedWork();

  StartUp();
}

Form1::~Form1() {
  // The event hooks call into this window and its panels; they go now, before
  // the base class hides the widgets they watch and so sends them events.
  for (QObject* child : findChildren<QObject*>()) {
    if (auto* hook = dynamic_cast<EventHook*>(child)) delete hook;
  }
  // The panels' lists read the records, which go before the widgets do: the
  // panels take their models from the views as they go.
  delete districts_;
  delete variations_;
  delete changes_;
  delete editor_;
  delete files_;
}

QWidget* Form1::Control(std::string_view name) const { return findChild<QWidget*>(Text(name)); }

void Form1::CreateControls() {
  for (const ControlEntry& control : MainWindowControls()) {
    QWidget* container =
        control.Container.empty() ? static_cast<QWidget*>(this) : Control(control.Container);
    QWidget* widget = nullptr;
    const QString caption = Text(control.Caption);
    switch (control.Kind) {
      case ControlKind::Label: {
        auto* label = new QLabel(caption, container);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        widget = label;
        break;
      }
      case ControlKind::ListView:
      case ControlKind::CheckListView: {
        // The three long lists are views of the panels' models; the
        // comments are few rows of their own.
        if (control.Name == "lvComments") {
          widget = new QTreeWidget(container);
        } else {
          widget = new QTreeView(container);
        }
        SetUpListView(*static_cast<QTreeView*>(widget));
        break;
      }
      case ControlKind::Frame: {
        auto* frame = new QFrame(container);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        widget = frame;
        break;
      }
      case ControlKind::ListBox: {
        auto* list = new QListWidget(container);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        widget = list;
        break;
      }
      case ControlKind::CheckBox:
        widget = new QCheckBox(caption, container);
        break;
      case ControlKind::TextBox:
        widget = new QLineEdit(container);
        break;
      case ControlKind::Button:
        widget = new WrapButton(caption, container);
        break;
    }
    widget->setObjectName(Text(control.Name));
    if (control.Background) {
      QPalette::ColorRole role = QPalette::Window;
      if (control.Kind == ControlKind::Button) role = QPalette::Button;
      if (control.Kind == ControlKind::TextBox || control.Kind == ControlKind::ListBox)
        role = QPalette::Base;
      SetBackground(*widget, role, *control.Background);
    }
    if (control.Kind == ControlKind::TextBox) {
      // The style's grey for disabled text all but vanishes on the box's grey
      // background; a variation shown while several are selected must stay readable.
      QPalette palette = widget->palette();
      palette.setColor(QPalette::Disabled, QPalette::Text, ToQColor(DisabledTextColour));
      widget->setPalette(palette);
    }
  }
}

void Form1::CreatePanels() {
  // Each takes its own controls by name and is their only user.
  files_ = new FileButtons(*this);
  districts_ = new DistrictPanel(*this, document_, state_.ColumnWidths);
  variations_ = new VariationPanel(*this, document_);
  changes_ = new ChangePanel(*this);
  editor_ = new EditorColumn(*this, state_);
}

void Form1::PlaceControls() {
  for (const WindowLayout::Entry& entry : layout_.Entries) {
    if (QWidget* widget = Control(entry.Name)) widget->setGeometry(ToPixels(entry.Position));
  }
}

void Form1::ConnectPanels() {
  connect(files_, &FileButtons::OpenClicked, this, [this] { OpenDistrictFile(); });
  connect(files_, &FileButtons::SaveClicked, this, [this] { SaveCommand(); });
  connect(files_, &FileButtons::CheckClicked, this, [this] { CompleteVariationCheck(); });

  connect(districts_, &DistrictPanel::DistrictChosen, this, [this] { SelectDistrict(); });
  connect(districts_, &DistrictPanel::CategoryChosen, this, [this] { FilterByCategory(); });

  connect(variations_, &VariationPanel::VariationsChosen, this,
          [this](int row) { SelectVariations(row); });
  connect(variations_, &VariationPanel::AddClicked, this, [this] { cbAdd_Click(); });
  connect(variations_, &VariationPanel::DeleteClicked, this, [this] { cbDelete_Click(); });
  connect(variations_, &VariationPanel::ToggleClicked, this,
          [this](MarkerToggle toggle) { ToggleMarkers(toggle); });
  connect(variations_, &VariationPanel::SaveVariationsClicked, this,
          [this] { SaveSelectedVariations(); });

  connect(editor_, &EditorColumn::TextChanged, this, [this] { tbEdit_Change(); });
  connect(editor_, &EditorColumn::OkClicked, this, [this] { cbOk_Click(); });
  connect(editor_, &EditorColumn::CancelClicked, this, [this] { cbCancel_Click(); });
  connect(editor_, &EditorColumn::BoxToggled, this, [this](MarkerBox box) {
    if (box == MarkerBox::Spelling) {
      cbSpelling_Click();
    } else {
      cbVariation_Click();
    }
  });
  connect(editor_, &EditorColumn::UndoClicked, this, [this] { UndoLastEdit(); });
  connect(editor_, &EditorColumn::Refused, this, [this] { Beep(); });

  connect(changes_, &ChangePanel::ProcessClicked, this, [this] { ProcessChangeFile(); });
  connect(changes_, &ChangePanel::ApplyClicked, this, [this](bool SelectedOnly, bool AsSpelling) {
    ApplyChangeRows(SelectedOnly, AsSpelling);
  });
  connect(changes_, &ChangePanel::ClearClicked, this, [this] { cbClearSel_Click(); });
  connect(changes_, &ChangePanel::EditClicked, this, [this] { cbEditSel_Click(); });
  connect(changes_, &ChangePanel::RowTicked, this, [this](int row) { LvChanges_ItemCheck(row); });
  connect(changes_, &ChangePanel::RowClicked, this, [this](int row) { LvChanges_ItemClick(row); });
}

void Form1::StartUp() {
  // Twenty undo slots exist with the state; the first is the current one.
  document_.Undo.CurrentUndoSlot = 1;
  document_.Undo.UndoSlots[1].Clear();

  const QString wordList = WordListPath(platform_.ProgramFolder);
  LowercaseWordsResult words = LoadLowercaseWords(QFile::encodeName(wordList).toStdString());
  if (words.Found) {
    document_.LowercaseWords = std::move(words.Words);
  } else {
    document_.LowercaseWords.assign(1, std::string());
    platform_.Messages.MsgBox(ToQString(NoLowercaseFileMessage), MsgInformation + MsgOkOnly);
  }

  // The single columns are twice as wide as their lists.
  variations_->WidenColumn();
  changes_->WidenColumn();

  document_.FileChanged = false;
  state_.EditMode = ModeNoFile;
  RefreshControls();
}

void Form1::ApplyFit(const FitResult& fit) {
  if (!fit.Fitted) return;
  baseLayout_ = fit.Layout;
  layout_ = fit.Layout;
  const int clientHeight = TwipsToPixels(fit.Layout.ClientHeight);
  setMinimumSize(TwipsToPixels(fit.Layout.ClientWidth), clientHeight);
  resize(width(), clientHeight);
  move(x(), 0);
  PlaceControls();
}

void Form1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!LayoutFitted_) {
    LayoutFitted_ = true;
    if (const QScreen* display = screen()) {
      const double tpp = TwipsPerPixel();
      const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
      // Before the window is shown its frame is not known: the caption bar
      // stands for it.
      const int outer =
          frameGeometry().height() > height() ? frameGeometry().height() : height() + caption;
      ScreenMetrics metrics;
      metrics.WindowOuterHeight = RoundHalfEven(outer * tpp);
      metrics.ScreenHeight = RoundHalfEven(display->geometry().height() * tpp);
      metrics.TwipsPerPixelY = tpp;
      metrics.FullScreenClientHeightPixels = display->availableGeometry().height() - caption;
      metrics.CaptionHeightPixels = caption;
      ApplyFit(FitWindowToScreen(baseLayout_, metrics));
    }
  }
  const double tpp = TwipsPerPixel();
  const WindowLayout grown =
      GrowLayout(baseLayout_, RoundHalfEven(width() * tpp), RoundHalfEven(height() * tpp));
  if (!(grown.Entries.size() == layout_.Entries.size() &&
        std::equal(grown.Entries.begin(), grown.Entries.end(), layout_.Entries.begin(),
                   [](const WindowLayout::Entry& a, const WindowLayout::Entry& b) {
                     return a.Position == b.Position;
                   }))) {
    layout_ = grown;
    PlaceControls();
  }
  PlaceStatusBar();
}

void Form1::keyPressEvent(QKeyEvent* event) {
  // "Ok" is the window's default button and "Cancel" its cancel button.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      editor_->PressOk();
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      editor_->PressCancel();
      event->accept();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void Form1::closeEvent(QCloseEvent* event) {
  // Closing with unsaved changes asks the Open command's question first.
  if (document_.FileChanged &&
      platform_.Messages.MsgBox(
          QStringLiteral("This will loose your changes.\r\nAre you sure you want to do this?"),
          MsgYesNo + MsgQuestion) != MsgResultYes) {
    event->ignore();
    return;
  }
  // The changes are let go by the user's choice: no recovery is kept.
  if (document_.FileChanged) recovery_->Forget();
  event->accept();
}

}  // namespace quorvin
