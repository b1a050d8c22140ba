// Start-up, the controls and their layout, the fit to a short screen, growth
// with the window, the window's keys, and closing.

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
#include <QShortcut>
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
#include "ui/main_window/change_list_model.h"
#include "ui/main_window/district_list_model.h"
#include "ui/main_window/recovery_keeper.h"
#include "ui/main_window/variation_list_model.h"
#include "ui/main_window/window_support.h"
#include "ui/main_window/wrap_button.h"

namespace quorvin {

namespace {

// The design's column widths, in twips.
constexpr int kDistrictColumnWidths[] = {2000, 700, 1440, 1440, 1440, 1440, 1440};
constexpr int kCommentTypeWidth = 1428;
constexpr int kCommentTextWidth = 4501;
// Dark grey (0x00BBGGRR): disabled, yet readable on the light grey boxes.
constexpr uint32_t DisabledTextColour = 0x505050;

QString Text(std::string_view latin) {
  return QString::fromLatin1(latin.data(), static_cast<qsizetype>(latin.size()));
}

void SetBackground(QWidget& widget, QPalette::ColorRole role, uint32_t colour) {
  QPalette palette = widget.palette();
  palette.setColor(role, ToQColor(colour));
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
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

  districtRows_ = new DistrictListModel(document_, this);
  variationRows_ = new VariationListModel(document_, this);
  changeRows_ = new ChangeListModel(this);
  CreateControls();
  layout_ = baseLayout_ = DesignLayout();
  resize(TwipsToPixels(DesignClientWidth), TwipsToPixels(DesignClientHeight));
  setMinimumSize(size());
  PlaceControls();

  ConnectControls();
  ConnectEditingControls();
  ConnectChangeFileControls();
  CreateUnsavedWork();

  StartUp();
}

Form1::~Form1() {
  // The district list reads the records, which go before the widgets do: it
  // must not ask for rows while the window is taken down.
  lvAlpha->setModel(nullptr);
  lvVariations->setModel(nullptr);
  // The event hooks call into this window; they go now, before the base class
  // hides the widgets they watch and so sends them events.
  for (QObject* child : findChildren<QObject*>()) {
    if (auto* hook = dynamic_cast<EventHook*>(child)) delete hook;
  }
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
        if (control.Name == "lvAlpha") {
          auto* view = new QTreeView(container);
          view->setModel(districtRows_);
          widget = view;
        } else if (control.Name == "lvVariations") {
          auto* view = new QTreeView(container);
          view->setModel(variationRows_);
          widget = view;
        } else if (control.Name == "LvChanges") {
          auto* view = new QTreeView(container);
          view->setModel(changeRows_);
          widget = view;
        } else {
          widget = new QTreeWidget(container);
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

  auto find = [this](const char* name) { return Control(name); };
  Label1 = static_cast<QLabel*>(find("Label1"));
  Label2 = static_cast<QLabel*>(find("Label2"));
  Label3 = static_cast<QLabel*>(find("Label3"));
  lvAlpha = static_cast<QTreeView*>(find("lvAlpha"));
  lvVariations = static_cast<QTreeView*>(find("lvVariations"));
  LvChanges = static_cast<QTreeView*>(find("LvChanges"));
  Frame1 = static_cast<QFrame*>(find("Frame1"));
  Frame2 = static_cast<QFrame*>(find("Frame2"));
  Frame3 = static_cast<QFrame*>(find("Frame3"));
  Frame4 = static_cast<QFrame*>(find("Frame4"));
  Frame5 = static_cast<QFrame*>(find("Frame5"));
  Frame6 = static_cast<QFrame*>(find("Frame6"));
  lbComments = static_cast<QListWidget*>(find("lbComments"));
  lbWhyError = static_cast<QLabel*>(find("lbWhyError"));
  lbApplyTo = static_cast<QLabel*>(find("lbApplyTo"));
  lvComments = static_cast<QTreeWidget*>(find("lvComments"));
  cbVariation = static_cast<QCheckBox*>(find("cbVariation"));
  cbSpelling = static_cast<QCheckBox*>(find("cbSpelling"));
  cbValidinyears = static_cast<QCheckBox*>(find("cbValidinyears"));
  cbVNF = static_cast<QCheckBox*>(find("cbVNF"));
  tbEdit = static_cast<QLineEdit*>(find("tbEdit"));
  cbOk = static_cast<QPushButton*>(find("cbOk"));
  cbCancel = static_cast<QPushButton*>(find("cbCancel"));
  lbStatus = static_cast<QLabel*>(find("lbStatus"));
  lbSelectCount = static_cast<QLabel*>(find("lbSelectCount"));
  lbUndo = static_cast<QLabel*>(find("lbUndo"));
  cbUndo = static_cast<QPushButton*>(find("cbUndo"));
  cbOpen = static_cast<QPushButton*>(find("cbOpen"));
  btnProcess = static_cast<QPushButton*>(find("btnProcess"));
  cbSave = static_cast<QPushButton*>(find("cbSave"));
  cbCompleteCheck = static_cast<QPushButton*>(find("cbCompleteCheck"));
  cbDelete = static_cast<QPushButton*>(find("cbDelete"));
  cbAdd = static_cast<QPushButton*>(find("cbAdd"));
  cbShriek = static_cast<QPushButton*>(find("cbShriek"));
  cbSaveVariations = static_cast<QPushButton*>(find("cbSaveVariations"));
  cbDate = static_cast<QPushButton*>(find("cbDate"));
  cbApplySelected = static_cast<QPushButton*>(find("cbApplySelected"));
  cbClearSel = static_cast<QPushButton*>(find("cbClearSel"));
  cbApplyAll = static_cast<QPushButton*>(find("cbApplyAll"));
  cbApplySelSpell = static_cast<QPushButton*>(find("cbApplySelSpell"));
  cbEditSel = static_cast<QPushButton*>(find("cbEditSel"));
  cbApplyAllSpell = static_cast<QPushButton*>(find("cbApplyAllSpell"));

  // The lists' columns at design time.
  for (int column = 0; column < DistrictListModel::ColumnCount; ++column) {
    lvAlpha->setColumnWidth(column, TwipsToPixels(kDistrictColumnWidths[column]));
  }
  lvAlpha->setSelectionMode(QAbstractItemView::SingleSelection);
  lvAlpha->setSelectionBehavior(QAbstractItemView::SelectRows);

  lvVariations->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LvChanges->setSelectionMode(QAbstractItemView::SingleSelection);

  lvComments->setColumnCount(2);
  lvComments->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Comment")});
  lvComments->setColumnWidth(0, TwipsToPixels(kCommentTypeWidth));
  lvComments->setColumnWidth(1, TwipsToPixels(kCommentTextWidth));
  lvComments->setSelectionMode(QAbstractItemView::SingleSelection);

  SetBackground(*lbComments, QPalette::Base, ColourGrey);
  cbOk->setDefault(true);
  cbOk->setToolTip(QStringLiteral("Enter"));
  cbCancel->setToolTip(QStringLiteral("Esc"));
  cbOpen->setToolTip(QStringLiteral("Ctrl+O"));
  cbSave->setToolTip(QStringLiteral("Ctrl+S"));
}

void Form1::PlaceControls() {
  for (const WindowLayout::Entry& entry : layout_.Entries) {
    if (QWidget* widget = Control(entry.Name)) widget->setGeometry(ToPixels(entry.Position));
  }
}

void Form1::ConnectControls() {
  // Ctrl+O and Ctrl+S press their buttons, as a click would, when enabled.
  auto* openKey = new QShortcut(QKeySequence::Open, this);
  connect(openKey, &QShortcut::activated, this, [this] {
    if (cbOpen->isEnabled()) cbOpen->click();
  });
  auto* saveKey = new QShortcut(QKeySequence::Save, this);
  connect(saveKey, &QShortcut::activated, this, [this] {
    if (cbSave->isEnabled()) cbSave->click();
  });

  connect(cbOpen, &QPushButton::clicked, this, [this] { OpenDistrictFile(); });
  connect(cbSave, &QPushButton::clicked, this, [this] { SaveCommand(); });
  connect(cbCompleteCheck, &QPushButton::clicked, this, [this] { CompleteVariationCheck(); });

  // A selection the user changes runs the list's handler; the program's own
  // changes block these signals. A click on the row already chosen runs it
  // too, as a click would; the press that changed the selection does not run
  // it twice.
  connect(lvAlpha->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    districtChangedInPress_ = true;
    SelectDistrict();
  });
  connect(lvAlpha, &QTreeView::clicked, this, [this] {
    if (!districtChangedInPress_) SelectDistrict();
    districtChangedInPress_ = false;
  });
  lvAlpha->viewport()->installEventFilter(this);

  connect(lvVariations->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    variationsChangedInPress_ = true;
    const QModelIndex current = lvVariations->currentIndex();
    if (current.isValid()) SelectVariations(current.row());
  });
  connect(lvVariations, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    if (!variationsChangedInPress_) SelectVariations(index.row());
    variationsChangedInPress_ = false;
  });
  lvVariations->viewport()->installEventFilter(this);

  connect(lbComments, &QListWidget::itemSelectionChanged, this, [this] { FilterByCategory(); });
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == lvAlpha->viewport()) districtChangedInPress_ = false;
    if (watched == lvVariations->viewport()) variationsChangedInPress_ = false;
  }
  return QWidget::eventFilter(watched, event);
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
  lvVariations->setColumnWidth(0, 2 * lvVariations->width());
  LvChanges->setColumnWidth(0, 2 * LvChanges->width());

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
      if (cbOk->isEnabled()) cbOk->click();
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      if (cbCancel->isEnabled()) cbCancel->click();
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
