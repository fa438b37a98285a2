// The main window's controls: the menu, the toolbar, the three panes and the status bar.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "ui/AppIcon.h"
#include "ui/FileListModel.h"
#include "ui/Icons.h"
#include "ui/LineListModel.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowParts.h"
#include "ui/MessagesTr.h"

namespace tlm {

namespace {

// Pixel width of each of the two splitter handles between the three panes. CreateControls sets it
// once.
constexpr int kSplitterWidth = 10;
// Extra pixels added to the caption width of the Paste and Clear buttons. This leaves a margin
// around the caption once its mnemonic ampersand is stripped.
constexpr int kButtonPadding = 14;
// The MPEG panel and the tag controls below the titles share one height, so that their tops
// line up: as designed, or what the tag controls need in the window's language.
constexpr int kBottomPanelHeight = 192;
// The least number of lines the file list and the titles box show.
constexpr int kLeastListLines = 2;

// Builds a 28 px strip that runs left to right from the palette's Highlight colour to the same
// colour made 70% lighter by lighter(170). The parent must not be null, because its palette
// supplies both colours.
QLabel* HeaderStrip(const QString& caption, QWidget* parent) {
  auto* strip = new QLabel(caption, parent);
  const QColor from = parent->palette().color(QPalette::Highlight);
  const QColor to = from.lighter(170);
  strip->setFixedHeight(28);
  // The two colours go into the style sheet through their #rrggbb names, as the gradient's start
  // and end stops.
  strip->setStyleSheet(
      QStringLiteral("QLabel { color: white; font-weight: bold; padding-left: 6px; "
                     "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2); }")
          .arg(from.name(), to.name()));
  return strip;
}

// A label that names its field: the field's buddy, and the field's name for screen readers.
QLabel* Caption(const QString& text, QWidget* field, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(field);
  field->setAccessibleName(CaptionName(text));
  return label;
}

// A pane of the splitter: its header strip on top, the pane's controls below.
QVBoxLayout* PaneLayout(QWidget* pane, const QString& caption) {
  // Together with setChildrenCollapsible(false) in CreateControls, this 60 px least width is where
  // the splitter stops a drag, so a pane never vanishes. The zero margins let the header strip
  // reach the pane's edges.
  pane->setMinimumWidth(60);
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  layout->addWidget(HeaderStrip(caption, pane));
  return layout;
}

// A sunken vertical rule that splits the toolbar's buttons into groups.
QFrame* SeparatorLine(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// Keeps a toolbar button that shows an action from showing the action's text as its hint.
class NoHint : public QObject {
 public:
  using QObject::QObject;
  // Returning true swallows only ToolTip events; every other event passes on. CreateMenuAndToolbar
  // installs this filter on the rename, docs, about and exit buttons. The numbering and tags
  // buttons are left out and keep their hints.
  bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

// Sets the object name from a Latin-1 literal and returns the same pointer, so a widget can be
// built and named in one expression. Object names are what findChild and style sheet selectors
// match.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

// The order of steps matters. The menu and toolbar come first because toolBar_ goes into the
// central layout. The files pane comes before the titles pane, which installs a filter on
// directoryEdit_ and resizes infoPanel_. The focus chain and the least height come last, because
// they need every control to exist.
void MainWindow::CreateControls() {
  setWindowIcon(ApplicationIcon());
  CreateMenuAndToolbar();

  paneSplitter_ = Named(new QSplitter(Qt::Horizontal), "paneSplitter");
  paneSplitter_->setHandleWidth(kSplitterWidth);
  paneSplitter_->setChildrenCollapsible(false);
  // The panes sit at indices 0, 1 and 2. CreateTitlesPane relies on widgets made by
  // CreateFilesPane, so the order of these calls is fixed.
  paneSplitter_->addWidget(CreateFilesPane());
  paneSplitter_->addWidget(CreateTitlesPane());
  paneSplitter_->addWidget(CreatePreviewPane());
  // Only the preview pane, index 2, has a stretch factor. Width gained or lost on a resize goes to
  // it, and the files and titles panes keep their widths.
  paneSplitter_->setStretchFactor(2, 1);
  // A QSplitter never shows handle 0. Handles 1 and 2 sit left and right of the titles pane, and
  // their names let style sheets tell them apart.
  paneSplitter_->handle(1)->setObjectName(QStringLiteral("leftSplitterHandle"));
  paneSplitter_->handle(2)->setObjectName(QStringLiteral("rightSplitterHandle"));

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The toolbar is a plain widget above the splitter. The splitter's stretch of 1 gives it all the
  // height left over.
  layout->addWidget(toolBar_);
  layout->addWidget(paneSplitter_, 1);
  setCentralWidget(central);

  auto* statusBar = Named(new QStatusBar(this), "statusBar");
  // Stretch 1 lets the status text take the free width on the left. The permanent widgets sit at
  // the right, the order label before the counts.
  statusLabel_ = Named(new QLabel(tr("Waiting.."), statusBar), "statusLabel");
  statusBar->addWidget(statusLabel_, 1);
  countsLabel_ = Named(new QLabel(statusBar), "countsLabel");
  orderLabel_ = Named(new QLabel(tr("Manual order"), statusBar), "orderLabel");
  orderLabel_->setToolTip(
      tr("The files are paired in the order you set, or the order of the last rename; a mask "
         "that lists the same files keeps it, another folder or other files restore the listing "
         "order"));
  // The order label starts hidden and sits in the bar as a permanent widget.
  orderLabel_->hide();
  statusBar->addPermanentWidget(orderLabel_);
  statusBar->addPermanentWidget(countsLabel_);
  // Without this, dragEnterEvent and dropEvent in MainWindowOpen.cpp would never see drops on the
  // window itself.
  setAcceptDrops(true);
  statusBar->setSizeGripEnabled(true);
  setStatusBar(statusBar);
  CreateFocusChain();

  // 600x400 at least, and never so low that the panes cut their bottom panels: the panes keep
  // room for a few lines of the lists.
  const int line = fontMetrics().lineSpacing();
  // Each list's least height fits two lines, two frame widths and a horizontal scroll bar. For
  // example, with a 16 px line spacing, a 1 px frame and a 17 px scroll bar extent: 2*16 + 2*1 +
  // 17 = 51 px.
  for (QWidget* list : {static_cast<QWidget*>(fileList_), static_cast<QWidget*>(titlesEdit_)})
    list->setMinimumHeight(kLeastListLines * line +
                           2 * list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                           list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // minimumSizeHint is read only after the list minimums are set, so it already counts the lists
  // and the fixed-height bottom panels. The result is raised to at least 400 px.
  setMinimumSize(600, std::max(400, minimumSizeHint().height()));
  // With a primary screen, the 800x599 start size, the least size, the frame margins and the
  // screen's free area go to FirstStartGeometry, and PlaceInside applies the result. Without a
  // screen the window is only resized.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    PlaceInside(FirstStartGeometry(QSize(800, 599), minimumSize(), FrameMargins(),
                                   screen->availableGeometry()));
  else
    resize(800, 599);
}

void MainWindow::CreateMenuAndToolbar() {
  // The menu item and the toolbar button share the caption and its Alt key.
  auto action = [this](const char* name, const QString& text, int image) {
    // The image number picks the icon from ImageListIcon. Setting the icon text as well makes a
    // toolbar button show the same caption, mnemonic included.
    auto* a = Named(new QAction(ImageListIcon(image), text, this), name);
    a->setIconText(text);
    return a;
  };
  renameAction_ = action("renameAction", tr("&Rename"), 1);
  renameAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  exitAction_ = action("exitAction", tr("&Exit"), 0);
  exitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Open Folder, Undo and Load Titles have no icon and get no toolbar button; they live only in
  // the File menu.
  openFolderAction_ = Named(new QAction(tr("&Open Folder..."), this), "openFolderAction");
  openFolderAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  numberingAction_ = action("numberingAction", tr("&Numbering"), 4);
  // Because the action is checkable, its toolbar button shows as pressed while numbering is on.
  numberingAction_->setCheckable(true);
  numberingAction_->setToolTip(tr("Add 01, 02, 03... before every file name"));
  docsAction_ = action("docsAction", tr("&Docs"), 3);
  docsAction_->setShortcut(QKeySequence(Qt::Key_F1));
  aboutAction_ = action("aboutAction", tr("&About"), 2);
  // Ctrl+Z reaches the action only where the focused box has no undo of its own.
  undoAction_ = Named(new QAction(tr("&Undo Last Rename"), this), "undoAction");
  undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  // Undo starts disabled and stays so until something enables it.
  undoAction_->setEnabled(false);
  loadTitlesAction_ = Named(new QAction(tr("&Load Titles..."), this), "loadTitlesAction");
  // Ctrl+O opens a folder; L for Load.
  loadTitlesAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  titlesFromTagsAction_ = action("titlesFromTagsAction", tr("&Titles from Tags..."), 5);
  // The toolbar button shows the short Ta&gs caption, while the menu keeps the full &Titles from
  // Tags... text.
  titlesFromTagsAction_->setIconText(tr("Ta&gs"));
  titlesFromTagsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));

  auto* menuBar = Named(new QMenuBar(this), "menuBar");
  fileMenu_ = menuBar->addMenu(tr("&File"));
  fileMenu_->setObjectName(QStringLiteral("fileMenu"));
  fileMenu_->addAction(openFolderAction_);
  fileMenu_->addAction(renameAction_);
  fileMenu_->addAction(undoAction_);
  fileMenu_->addAction(loadTitlesAction_);
  fileMenu_->addAction(titlesFromTagsAction_);
  fileMenu_->addSeparator();
  fileMenu_->addAction(exitAction_);
  optionsMenu_ = menuBar->addMenu(tr("&Options"));
  optionsMenu_->setObjectName(QStringLiteral("optionsMenu"));
  optionsMenu_->addAction(numberingAction_);
  numberWidthMenu_ = optionsMenu_->addMenu(tr("Number &Width"));
  numberWidthMenu_->setObjectName(QStringLiteral("numberWidthMenu"));
  // A QActionGroup is exclusive by default, so checking one width unchecks the others.
  numberWidthGroup_ = new QActionGroup(this);
  // Each entry pairs an object name and a caption with the width stored as the action's data. The
  // last entry carries kNumberWidthByFiles instead of a digit count.
  const struct {
    const char* name;
    QString text;
    int width;
  } widths[] = {
      {"numberWidth2Action", tr("T&wo Digits: 01"), 2},
      {"numberWidth3Action", tr("T&hree Digits: 001"), 3},
      {"numberWidth4Action", tr("&Four Digits: 0001"), 4},
      {"numberWidthAutoAction", tr("&By the Number of Files: 01 or 001 ..."), kNumberWidthByFiles}};
  for (const auto& width : widths) {
    QAction* choice = Named(new QAction(width.text, numberWidthGroup_), width.name);
    choice->setCheckable(true);
    // The width kept as data is how a checked choice is matched back to a number.
    choice->setData(width.width);
    numberWidthMenu_->addAction(choice);
  }
  // This is called only after the loop, once all four choices exist in the group.
  SetNumberWidth(kDefaultNumberWidth);
  QMenu* help = menuBar->addMenu(tr("&Help"));
  help->setObjectName(QStringLiteral("helpMenu"));
  help->addAction(docsAction_);
  help->addSeparator();
  help->addAction(aboutAction_);
  setMenuBar(menuBar);

  // The toolbar is a plain QWidget with a horizontal layout, not a QToolBar. It is 41 px high,
  // with 2 px margins above and below the 24 px icons.
  toolBar_ = Named(new QWidget(this), "toolBar");
  toolBar_->setFixedHeight(41);
  auto* bar = new QHBoxLayout(toolBar_);
  bar->setContentsMargins(4, 2, 4, 2);
  bar->setSpacing(2);
  auto button = [this](const char* name, QAction* a) {
    auto* b = Named(new QToolButton(toolBar_), name);
    // The default action gives the button the action's icon text, icon, enabled and checked state,
    // and a click triggers the action.
    b->setDefaultAction(a);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(24, 24));
    // The toolbar's commands have their keys; Tab walks the panes only.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  // The groups are rename, numbering and tags; then docs and about; then exit. Each group is
  // opened by a rule, and the closing stretch packs them all to the left.
  bar->addWidget(SeparatorLine(toolBar_));
  bar->addWidget(renameButton_ = button("renameButton", renameAction_));
  bar->addWidget(numberingButton_ = button("numberingButton", numberingAction_));
  bar->addWidget(titlesFromTagsButton_ = button("titlesFromTagsButton", titlesFromTagsAction_));
  bar->addWidget(SeparatorLine(toolBar_));
  bar->addWidget(docsButton_ = button("docsButton", docsAction_));
  bar->addWidget(aboutButton_ = button("aboutButton", aboutAction_));
  bar->addWidget(SeparatorLine(toolBar_));
  bar->addWidget(exitButton_ = button("exitButton", exitAction_));
  bar->addStretch(1);
  // One filter object, owned by the toolbar, serves all four buttons and is deleted with the
  // toolbar.
  auto* noHint = new NoHint(toolBar_);
  for (QToolButton* b : {renameButton_, docsButton_, aboutButton_, exitButton_})
    b->installEventFilter(noHint);
}

QWidget* MainWindow::CreateFilesPane() {
  // The pane is created without a parent; it gets one when CreateControls adds it to the splitter.
  filesPane_ = Named(new QWidget, "filesPane");
  QVBoxLayout* layout = PaneLayout(filesPane_, tr("Files List"));

  auto* inputs = new QGridLayout;
  inputs->setContentsMargins(4, 0, 4, 0);
  directoryEdit_ = Named(new QLineEdit(filesPane_), "directoryEdit");
  inputs->addWidget(Caption(tr("D&irectory"), directoryEdit_, filesPane_), 0, 0, 1, 2);
  // The directory box starts at the user's home folder.
  directoryEdit_->setText(QDir::homePath());
  directoryEdit_->setToolTip(DirectoryHint());
  browseButton_ = Named(new QToolButton(filesPane_), "browseButton");
  browseButton_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  // The browse button reuses the directory box's hint, so both show the same text.
  browseButton_->setToolTip(directoryEdit_->toolTip());
  browseButton_->setAccessibleName(tr("Select directory"));
  inputs->addWidget(directoryEdit_, 1, 0);
  inputs->addWidget(browseButton_, 1, 1);
  // The mask box starts with kDefaultMask, the same mask the first preset sets.
  maskEdit_ = Named(new QLineEdit(QString::fromUtf8(kDefaultMask), filesPane_), "maskEdit");
  inputs->addWidget(Caption(tr("&Mask"), maskEdit_, filesPane_), 2, 0, 1, 2);
  maskEdit_->setToolTip(tr("Here you can specify a mask for the files to rename"));
  inputs->addWidget(maskEdit_, 3, 0);
  // The masks offered: the default, and every audio format; choosing one sets the box's text.
  maskPresetsButton_ = Named(new QToolButton(filesPane_), "maskPresetsButton");
  maskPresetsButton_->setArrowType(Qt::DownArrow);
  maskPresetsButton_->setPopupMode(QToolButton::InstantPopup);
  maskPresetsButton_->setAccessibleName(tr("Masks"));
  maskPresetsButton_->setToolTip(tr("Masks"));
  auto* presets = new QMenu(maskPresetsButton_);
  const struct {
    const char* object;
    QString text;
    const char* mask;
  } masks[] = {{"defaultMaskAction", QStringLiteral("*.&mp3"), kDefaultMask},
               {"allAudioMaskAction", tr("&All audio files"), kAllAudioMask}};
  for (const auto& preset : masks) {
    // A caption such as *.&mp3 gives the preset a mnemonic letter; the tooltip shows the mask
    // itself.
    QAction* action = Named(presets->addAction(preset.text), preset.object);
    const QString mask = QString::fromUtf8(preset.mask);
    action->setToolTip(mask);
    // The mask is captured by value, so each action keeps its own copy after the loop ends. Using
    // maskEdit_ as the context drops the connection if the box is destroyed.
    connect(action, &QAction::triggered, maskEdit_, [this, mask] {
      maskEdit_->setText(mask);
      maskEdit_->setCursorPosition(0);  // the mask's start in view
    });
  }
  maskPresetsButton_->setMenu(presets);
  inputs->addWidget(maskPresetsButton_, 3, 1);
  layout->addLayout(inputs);

  fileList_ = Named(new QListView(filesPane_), "fileList");
  fileList_->setAccessibleName(tr("Files List"));
  // The model is built over listing_.Listing() and owned by the view, so it is deleted with it.
  fileListModel_ = new FileListModel(listing_.Listing(), fileList_);
  fileList_->setModel(fileListModel_);
  fileList_->setItemDelegate(new LongestLineDelegate(fileListModel_, fileList_));
  // With uniform sizes the view takes every row's size from one row instead of measuring each.
  fileList_->setUniformItemSizes(true);
  fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The files can be put in the order of the titles: dragged, or moved with Alt+Up and Alt+Down.
  fileList_->setDragDropMode(QAbstractItemView::InternalMove);
  fileList_->setDefaultDropAction(Qt::MoveAction);
  fileList_->setDropIndicatorShown(true);
  // Both move actions are owned by the list.
  moveUpAction_ = Named(new QAction(tr("Move Up"), fileList_), "moveUpAction");
  moveUpAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
  moveDownAction_ = Named(new QAction(tr("Move Down"), fileList_), "moveDownAction");
  moveDownAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
  for (QAction* move : {moveUpAction_, moveDownAction_}) {
    // WidgetShortcut makes Alt+Up and Alt+Down act only while the list has focus.
    // ActionsContextMenu then also offers the two actions on a right click.
    move->setShortcutContext(Qt::WidgetShortcut);
    fileList_->addAction(move);
  }
  fileList_->setContextMenuPolicy(Qt::ActionsContextMenu);
  // File names are never edited in place.
  fileList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fileList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(fileList_, 1);
  // The hint is a child of the list's viewport, and a layout fills the viewport with it inside 4
  // px margins. It draws in the placeholder colour, lets clicks pass through to the list, and
  // starts hidden.
  fileListHint_ = Named(new QLabel(fileList_->viewport()), "fileListHint");
  fileListHint_->setWordWrap(true);
  fileListHint_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  fileListHint_->setForegroundRole(QPalette::PlaceholderText);
  fileListHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  fileListHint_->hide();
  auto* hintLayout = new QVBoxLayout(fileList_->viewport());
  hintLayout->setContentsMargins(4, 4, 4, 4);
  hintLayout->addWidget(fileListHint_);

  infoPanel_ = Named(new QFrame(filesPane_), "infoPanel");
  // This first height is the designed one; CreateTitlesPane later sets the same, possibly larger,
  // height on both this panel and the tag controls.
  infoPanel_->setFixedHeight(kBottomPanelHeight);
  infoPanel_->setFrameShape(QFrame::StyledPanel);
  infoPanel_->setFrameShadow(QFrame::Raised);
  infoPanel_->setToolTip(tr("MPEG file information"));
  auto* rows = new QGridLayout(infoPanel_);
  rows->setContentsMargins(2, 2, 2, 2);
  rows->setVerticalSpacing(0);
  rows->setHorizontalSpacing(4);
  // QT_TR_NOOP keeps the source caption in the table and marks it for translation; tr() translates
  // it where it is used. Each entry also names the member that receives its line edit.
  const struct {
    const char* caption;
    const char* field;
    QLineEdit** edit;
  } fields[] = {
      {QT_TR_NOOP("Valid MPEG:"), "validMpegField", &validMpegField_},
      {QT_TR_NOOP("File size:"), "fileSizeField", &fileSizeField_},
      {QT_TR_NOOP("MPEG type:"), "mpegTypeField", &mpegTypeField_},
      {QT_TR_NOOP("Bit rate:"), "bitRateField", &bitRateField_},
      {QT_TR_NOOP("Sample rate:"), "sampleRateField", &sampleRateField_},
      {QT_TR_NOOP("Encoder:"), "encoderField", &encoderField_},
  };
  // The captions' column: as designed, or as wide as the widest caption of the language, the
  // native formats' captions among them.
  int captionWidth = 89;
  const auto widen = [&](const QString& caption) {
    // The 4 px are added to each caption's width. For example, a caption 120 px wide raises the
    // column to 124 px, while one 80 px wide leaves it at 89.
    captionWidth = std::max(captionWidth, infoPanel_->fontMetrics().horizontalAdvance(caption) + 4);
  };
  for (const auto& f : fields) widen(tr(f.caption));
  for (const NativeInfoRow native : kNativeInfoRows) widen(NativeCaptionTr(native));
  int row = 0;
  for (const auto& f : fields) {
    auto* edit = Named(new QLineEdit(infoPanel_), f.field);
    QLabel* caption = Caption(tr(f.caption), edit, infoPanel_);
    // The row runs from 0 to 5 over the six entries and indexes infoCaptions_ and mpegCaptions_
    // alike. The first keeps the label, the second the MPEG caption text it was given.
    infoCaptions_[static_cast<std::size_t>(row)] = caption;
    mpegCaptions_[static_cast<std::size_t>(row)] = caption->text();
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setFixedWidth(captionWidth);
    edit->setReadOnly(true);
    edit->setFrame(false);
    // Click focus keeps these read-only fields out of Tab's path; they are not in the focus chain
    // either.
    edit->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = edit->palette();
    // Painting the field's base in the button colour makes the frameless field match the panel
    // behind it.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    edit->setPalette(palette);
    rows->addWidget(caption, row, 0);
    rows->addWidget(edit, row, 1);
    *f.edit = edit;
    ++row;
  }
  layout->addWidget(infoPanel_);
  return filesPane_;
}

QWidget* MainWindow::CreateTitlesPane() {
  // Like the files pane, this pane is parentless until the splitter takes it. It must be built
  // after the files pane, because it uses directoryEdit_ and infoPanel_.
  titlesPane_ = Named(new QWidget, "titlesPane");
  QVBoxLayout* layout = PaneLayout(titlesPane_, tr("Titles"));

  auto* strip = new QWidget(titlesPane_);
  // The 61 px strip holds the two stacked buttons on the left and the trim grid on the right, with
  // a stretch between them.
  strip->setFixedHeight(61);
  auto* stripLayout = new QHBoxLayout(strip);
  stripLayout->setContentsMargins(2, 0, 2, 0);
  auto* buttons = new QVBoxLayout;
  pasteButton_ = Named(new QPushButton(tr("&Paste"), strip), "pasteButton");
  pasteButton_->setToolTip(tr("Paste from clipboard"));
  clearButton_ = Named(new QPushButton(tr("&Clear"), strip), "clearButton");
  clearButton_->setToolTip(tr("Clear titles list"));
  // As wide as their captions, not the style's least button width: at the window's least
  // width the pane has no room to spare beside the trim boxes.
  for (QPushButton* button : {pasteButton_, clearButton_}) {
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The least width is the caption without its ampersand plus kButtonPadding. For example, if
    // Paste measures 30 px, the button is at least 44 px wide.
    button->setMinimumWidth(
        button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) +
        kButtonPadding);
    buttons->addWidget(button);
  }
  stripLayout->setSpacing(4);
  stripLayout->addLayout(buttons);
  stripLayout->addStretch(1);
  auto* trims = new QGridLayout;
  trims->setHorizontalSpacing(2);
  const QString trimHint = tr("Specify here a count of symbols you want to trim");
  // The helper lambdas capture trimHint by reference. They run only inside this method, while it
  // is alive.
  auto spin = [strip, &trimHint](const char* name) {
    auto* box = Named(new QSpinBox(strip), name);
    // Each trim box counts from 0 up to kMaxTrim and starts at 0.
    box->setRange(0, kMaxTrim);
    box->setSingleStep(1);
    box->setValue(0);
    box->setToolTip(trimHint);
    return box;
  };
  auto label = [strip, &trimHint](const QString& text, QSpinBox* box) {
    auto* l = Caption(text, box, strip);
    l->setToolTip(trimHint);
    return l;
  };
  auto unit = [strip, &trimHint](QSpinBox* box) {
    auto* l = new QLabel(tr("chars"), strip);
    l->setToolTip(trimHint);
    // The unit label's text, chars, becomes the spin box's accessible description.
    box->setAccessibleDescription(l->text());
    return l;
  };
  trimLeftSpin_ = spin("trimLeftSpin");
  trimRightSpin_ = spin("trimRightSpin");
  trims->addWidget(label(tr("Trim Left"), trimLeftSpin_), 0, 0);
  trims->addWidget(trimLeftSpin_, 0, 1);
  trims->addWidget(unit(trimLeftSpin_), 0, 2);
  trims->addWidget(label(tr("Trim Right"), trimRightSpin_), 1, 0);
  trims->addWidget(trimRightSpin_, 1, 1);
  trims->addWidget(unit(trimRightSpin_), 1, 2);
  stripLayout->addLayout(trims);
  layout->addWidget(strip);

  cleanTitlesCheck_ =
      Named(new QCheckBox(tr("Clean track &list"), titlesPane_), "cleanTitlesCheck");
  cleanTitlesCheck_->setToolTip(
      tr("Remove the track numbers and durations a pasted track list carries, and mark the lines "
         "whose duration differs from the file's"));
  auto* cleanRow = new QHBoxLayout;
  cleanRow->setContentsMargins(4, 0, 4, 0);
  cleanRow->addWidget(cleanTitlesCheck_);
  layout->addLayout(cleanRow);

  titlesEdit_ = Named(new QPlainTextEdit(titlesPane_), "titlesEdit");
  titlesEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Without this, Tab would insert a tab into the titles instead of following the focus chain.
  titlesEdit_->setTabChangesFocus(true);
  titlesEdit_->setAccessibleName(tr("Titles"));
  titlesEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  titlesEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  titlesEdit_->setToolTip(tr("Paste a list of the new names here"));
  // Drag and drop events of a QPlainTextEdit arrive at its viewport, so the filter goes there.
  // MainWindow::eventFilter in MainWindowOpen.cpp handles drops on both this box and the directory
  // box.
  titlesEdit_->viewport()->installEventFilter(this);
  directoryEdit_->installEventFilter(this);
  layout->addWidget(titlesEdit_, 1);

  auto* bottom = Named(new QWidget(titlesPane_), "tagControls");
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(4, 2, 4, 2);
  bottomLayout->setSpacing(2);
  tagsCheck_ = Named(new QCheckBox(tr("Also fill ID3 &Tags"), bottom), "tagsCheck");
  id3v2Check_ = Named(new QCheckBox(tr("Also write ID3&v2 tags"), bottom), "id3v2Check");
  trackNumbersCheck_ =
      Named(new QCheckBox(tr("&Write track numbers"), bottom), "trackNumbersCheck");
  bottomLayout->addWidget(tagsCheck_);
  // The tag options sit below the tag check box, indented as its parts.
  auto* tagOptions = new QVBoxLayout;
  tagOptions->setContentsMargins(12, 0, 0, 0);
  tagOptions->setSpacing(2);
  // The two tag options start disabled, as do the tags panel and the blank-fields hint below them.
  for (QCheckBox* option : {id3v2Check_, trackNumbersCheck_}) {
    option->setEnabled(false);
    tagOptions->addWidget(option);
  }
  bottomLayout->addLayout(tagOptions);
  tagsPanel_ = Named(new QFrame(bottom), "tagsPanel");
  tagsPanel_->setFrameShape(QFrame::StyledPanel);
  tagsPanel_->setFrameShadow(QFrame::Sunken);
  auto* tags = new QGridLayout(tagsPanel_);
  tags->setContentsMargins(4, 4, 4, 4);
  tags->setVerticalSpacing(2);
  tags->setHorizontalSpacing(3);
  artistEdit_ = Named(new QLineEdit(tagsPanel_), "artistEdit");
  albumEdit_ = Named(new QLineEdit(tagsPanel_), "albumEdit");
  yearEdit_ = Named(new QLineEdit(tagsPanel_), "yearEdit");
  // The year box is fixed at 41 px and spans only column 1.
  yearEdit_->setFixedWidth(41);
  commentEdit_ = Named(new QLineEdit(tagsPanel_), "commentEdit");
  tags->addWidget(Caption(tr("Artist"), artistEdit_, tagsPanel_), 0, 0);
  tags->addWidget(artistEdit_, 0, 1, 1, 3);
  tags->addWidget(Caption(tr("Album"), albumEdit_, tagsPanel_), 1, 0);
  tags->addWidget(albumEdit_, 1, 1, 1, 3);
  tags->addWidget(Caption(tr("Year"), yearEdit_, tagsPanel_), 2, 0);
  tags->addWidget(yearEdit_, 2, 1);
  // The comment has a row of its own, as wide as the artist's.
  tags->addWidget(Caption(tr("Comment"), commentEdit_, tagsPanel_), 3, 0);
  tags->addWidget(commentEdit_, 3, 1, 1, 3);
  fieldsFromNamesEdit_ = Named(new QLineEdit(tagsPanel_), "fieldsFromNamesEdit");
  fieldsFromNamesEdit_->setPlaceholderText(QStringLiteral("%artist% - %title%"));
  fieldsFromNamesEdit_->setToolTip(
      tr("Splits each new name into the fields of its tag, as in %artist% - %title%"));
  tags->addWidget(Caption(tr("Fields from names"), fieldsFromNamesEdit_, tagsPanel_), 4, 0);
  tags->addWidget(fieldsFromNamesEdit_, 4, 1, 1, 3);
  // Column 3 takes the spare width. The artist, album, comment and fields-from-names boxes span
  // columns 1 to 3 and widen, while the year stays narrow.
  tags->setColumnStretch(3, 1);
  tagsPanel_->setEnabled(false);
  bottomLayout->addWidget(tagsPanel_, 1);
  // What a blank field does; the ID3v1 tag is written whole from the fields.
  blankFieldsHint_ =
      Named(new QLabel(tr("Blank fields keep what the file's ID3v2 tag says."), bottom),
            "blankFieldsHint");
  blankFieldsHint_->setWordWrap(true);
  blankFieldsHint_->setEnabled(false);
  bottomLayout->addWidget(blankFieldsHint_);
  layout->addWidget(bottom);
  // The hint wraps to the pane's width at the window's least width.
  const int least = bottomLayout->heightForWidth(600 / 3 - 3);
  // For example, a least height of 210 gives max(192, 210) = 210. Both the tag controls and
  // infoPanel_ get that height, so their tops line up across the panes.
  const int height = std::max(kBottomPanelHeight, least > 0 ? least : bottom->sizeHint().height());
  bottom->setFixedHeight(height);
  infoPanel_->setFixedHeight(height);
  return titlesPane_;
}

QWidget* MainWindow::CreatePreviewPane() {
  previewPane_ = Named(new QWidget, "previewPane");
  QVBoxLayout* layout = PaneLayout(previewPane_, tr("Preview"));
  previewView_ = Named(new QListView(previewPane_), "previewView");
  previewView_->setAccessibleName(tr("Preview"));
  // The model is owned by the view.
  previewModel_ = new LineListModel(previewView_);
  previewView_->setModel(previewModel_);
  previewView_->setItemDelegate(new LongestLineDelegate(previewModel_, previewView_));
  previewView_->setUniformItemSizes(true);
  // The marks fit a line of text.
  const int line = previewView_->fontMetrics().height();
  // For example, a font 15 px high gives 15x15 marks.
  previewView_->setIconSize(QSize(line, line));
  previewView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  previewView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  previewView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  previewView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  copyPreviewAction_ = Named(new QAction(tr("Copy"), previewView_), "copyPreviewAction");
  copyPreviewAction_->setShortcut(QKeySequence::Copy);
  // Ctrl+C copies only while the preview has focus. The same action is offered on a right click.
  copyPreviewAction_->setShortcutContext(Qt::WidgetShortcut);
  previewView_->addAction(copyPreviewAction_);
  previewView_->setContextMenuPolicy(Qt::ActionsContextMenu);
  layout->addWidget(previewView_, 1);
  return previewPane_;
}

// The hint is the directory box's tooltip and, through it, the browse button's.
QString MainWindow::DirectoryHint() {
  return tr("Here you can specify a directory with the files to rename");
}

// Tab and Shift+Tab walk the controls in reading order, pane by pane.
void MainWindow::CreateFocusChain() {
  // The chain has 20 widgets, and each setTabOrder call puts chain[i] right after chain[i - 1],
  // giving 19 calls. Toolbar buttons and the read-only info fields are not in it.
  QWidget* const chain[] = {
      directoryEdit_, browseButton_, maskEdit_,     maskPresetsButton_,   fileList_,
      pasteButton_,   clearButton_,  trimLeftSpin_, trimRightSpin_,       cleanTitlesCheck_,
      titlesEdit_,    tagsCheck_,    id3v2Check_,   trackNumbersCheck_,   artistEdit_,
      albumEdit_,     yearEdit_,     commentEdit_,  fieldsFromNamesEdit_, previewView_};
  for (std::size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace tlm
