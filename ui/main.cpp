// The main window: the three panes, the commands, the preview and the MPEG information panel.
#include "ui/main.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/JournalFolder.h"
#include "app/ManualPath.h"
#include "app/WindowSettings.h"
#include "core/RenameCheck.h"
#include "core/TitlesText.h"
#include "core/UndoJournal.h"
#include "mpeg/InfoPanel.h"
#include "platform/FileSystem.h"
#include "ui/AppIcon.h"
#include "ui/Docs.h"
#include "ui/Icons.h"
#include "ui/LineListModel.h"
#include "ui/Messages.h"
#include "ui/about.h"
#include "ui/progress.h"

namespace tlm {

namespace {

// Handle width; FormResize subtracts two handles when it shares the width out between the panes.
constexpr int kSplitterWidth = 10;
// Milliseconds each hint stays up; FormCreate gives this to every widget that has a tooltip.
constexpr int kHintPauseMs = 10000;
constexpr char kPreviewHint[] =
    "Here is a list of files after renaming. \r\nIf it satisfies you, you can press 'Rename' "
    "button.\r\nRemember: This cannot be undone!";
constexpr char kTrimHint[] = "Specify here a count of symbols you want to trim";

// File-system bytes in the platform's file-name encoding, used for the directory, the mask and the
// stored texts.
std::string ToBytes(const QString& text) {
  const QByteArray bytes = QFile::encodeName(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Plain UTF-8, used for tag fields and error text, unlike ToBytes.
std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QLabel* HeaderStrip(const QString& caption, QWidget* parent) {
  auto* strip = new QLabel(caption, parent);
  // The strip fades from the palette's highlight colour on the left to a lighter shade of it on
  // the right.
  const QColor from = parent->palette().color(QPalette::Highlight);
  const QColor to = from.lighter(170);
  strip->setFixedHeight(28);
  strip->setStyleSheet(
      QStringLiteral("QLabel { color: white; font-weight: bold; padding-left: 6px; "
                     "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2); }")
          .arg(from.name(), to.name()));
  return strip;
}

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
  // Swallows every tooltip event of the buttons it watches; all other events pass on.
  bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

ScreenRect ToScreenRect(const QRect& r) {
  // Width and height become right and bottom edges: (10, 20) sized 300 by 200 gives left 10, top
  // 20, right 310, bottom 220.
  return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// A stored rectangle as the window's geometry, brought onto the desktop as the system does with
// a placement record: no larger than the desktop and moved inside it. The file may hold any
// numbers; none overflows here, and none asks for a window the size of a huge image.
QRect ToGeometry(const ScreenRect& r, const QRect& desktop) {
  // 64-bit arithmetic, so edges near the int limits cannot overflow when subtracted.
  std::int64_t width = std::int64_t{r.Right} - r.Left;
  std::int64_t height = std::int64_t{r.Bottom} - r.Top;
  std::int64_t x = r.Left;
  std::int64_t y = r.Top;
  if (desktop.isValid()) {
    width = std::min<std::int64_t>(width, desktop.width());
    height = std::min<std::int64_t>(height, desktop.height());
    // Clamps the left edge so the whole width lies on the desktop; the max keeps the upper bound
    // from falling below the lower one, which std::clamp requires.
    x = std::clamp<std::int64_t>(
        x, desktop.left(),
        std::max<std::int64_t>(desktop.left(), desktop.left() + desktop.width() - width));
    y = std::clamp<std::int64_t>(
        y, desktop.top(),
        std::max<std::int64_t>(desktop.top(), desktop.top() + desktop.height() - height));
  }
  const auto fit = [](std::int64_t v, std::int64_t low) {
    // Positions may go down to minus Qt's widget size limit, sizes only down to zero; both are
    // capped at the limit, so a stored width of several billion cannot reach the window.
    return static_cast<int>(std::clamp<std::int64_t>(v, low, QWIDGETSIZE_MAX));
  };
  return QRect(fit(x, -QWIDGETSIZE_MAX), fit(y, -QWIDGETSIZE_MAX), fit(width, 0), fit(height, 0));
}

// Where the window may lie: the desktop of all screens without panels and docks.
QRect DesktopGeometry() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no primary screen the rectangle is invalid, and ToGeometry then fits the stored rectangle
  // to nothing.
  return screen ? screen->availableVirtualGeometry() : QRect();
}

// The primary screen: its size in (device-independent) pixels and its logical DPI, rounded.
ScreenInfo PrimaryScreenInfo() {
  ScreenInfo info;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    info.Width = screen->size().width();
    info.Height = screen->size().height();
    const qreal dpi = screen->logicalDotsPerInch();
    // A DPI that is not finite, not positive or absurdly large leaves the ScreenInfo default in
    // place.
    if (std::isfinite(dpi) && dpi > 0 && dpi < 100000)
      info.PixelsPerInch = static_cast<int>(std::lround(dpi));
  }
  return info;
}

// The local file or folder of a drop: the first URL, when it names a local path.
QString DroppedPath(const QMimeData* mime) {
  // Only the first URL counts; one that is not a local file gives an empty path.
  if (!mime || !mime->hasUrls() || mime->urls().isEmpty()) return {};
  const QUrl url = mime->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

QString Counted(std::size_t count, const char* what) {
  // Adds an s unless the count is exactly 1: 0 gives "0 files", 1 gives "1 file".
  return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(what)).arg(count == 1 ? "" : "s");
}

// The undo's summary details: each entry that was not undone, with the reason.
QString UndoDetails(const UndoResult& result) {
  QStringList lines;
  for (const UndoOutcome& outcome : result.Outcomes)
    if (!outcome.Undone)
      lines << ToDisplay(ReportLine(outcome.NewName, outcome.OldName, outcome.Result));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Holds the file list's repainting while the listing may change, and shows the listing's
// names and selection afresh afterwards, also when the change failed.
class TfrmMain::ListingUpdate {
 public:
  // Repainting is held off and the notified flag cleared, so the destructor can tell whether the
  // listing reported a read or a selection in between.
  explicit ListingUpdate(TfrmMain& window) : window_(window) {
    window_.FileListBox1->setUpdatesEnabled(false);
    window_.inListingUpdate_ = true;
    window_.listingNotified_ = false;
  }
  ~ListingUpdate() {
    window_.inListingUpdate_ = false;
    // Every read and every selection by the listing reports itself; nothing else changes it.
    if (window_.listingNotified_) {
      window_.fileListModel_->Reset();
      window_.SyncFileListSelection();
    }
    // Being in the destructor, repainting resumes even when the listing call threw.
    window_.FileListBox1->setUpdatesEnabled(true);
  }
  ListingUpdate(const ListingUpdate&) = delete;
  ListingUpdate& operator=(const ListingUpdate&) = delete;

 private:
  TfrmMain& window_;
};

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  // OpenUrl is a replaceable function member; this default hands the URL to the desktop.
  OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  // Qt stacks override cursors, so each busy report needs its matching idle report to restore the
  // cursor.
  listing_.OnBusyChanged = [](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  listing_.OnSelectionChanged = [this] {
    // Outside a ListingUpdate the report is ignored; inside one it tells the update to reset the
    // model.
    if (inListingUpdate_) listingNotified_ = true;
  };

  settings_ = std::make_unique<SettingsStore>(
      SettingsFilePath(ProgramFolder(), SettingsEnvironment::FromProcess()));
  // Settings are read before the controls exist and applied only on the first show, by
  // RestoreSettings.
  settings_->Load();

  journalFolder_ = UndoJournalFolderOfProcess();
  // Handlers are connected after the controls are built and FormCreate has run, so the texts the
  // controls start with fire no change handler.
  CreateControls();
  FormCreate();
  ConnectHandlers();
  frmProgress_ = new TfrmProgress(this);
}

TfrmMain::~TfrmMain() {
  // closeEvent normally stores the settings and sets settingsStored_; the destructor stores them
  // only when that did not happen.
  if (!settingsStored_) Guarded(nullptr, [this] { StoreSettings(); });
  FormDestroy();
  FlushSettings();
}

void TfrmMain::CreateControls() {
  setWindowIcon(ApplicationIcon());
  setMinimumSize(600, 400);
  resize(800, 599);
  // Centres the 800 by 599 default on the primary screen's available area; RestoreSettings may
  // move it on the first show.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(400, 300));

  CreateMenuAndToolbar();

  Splitter = Named(new QSplitter(Qt::Horizontal), "Splitter");
  Splitter->setHandleWidth(kSplitterWidth);
  Splitter->setChildrenCollapsible(false);
  Splitter->addWidget(CreateFilesPane());
  Splitter->addWidget(CreateTitlesPane());
  Splitter->addWidget(CreatePreviewPane());
  // Only the preview pane takes extra width as the splitter grows; FormResize sets all three sizes
  // on each resize.
  Splitter->setStretchFactor(2, 1);
  Splitter->handle(1)->setObjectName(QStringLiteral("JvNetscapeSplitter1"));
  Splitter->handle(2)->setObjectName(QStringLiteral("JvNetscapeSplitter2"));

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addWidget(Splitter, 1);
  setCentralWidget(central);

  auto* statusBar = Named(new QStatusBar(this), "StatusBar1");
  StatusBar1Text = Named(new QLabel(QStringLiteral("Waiting.."), statusBar), "StatusBar1Text");
  statusBar->addWidget(StatusBar1Text, 1);
  StatusBar1Counts = Named(new QLabel(statusBar), "StatusBar1Counts");
  statusBar->addPermanentWidget(StatusBar1Counts);
  setAcceptDrops(true);
  statusBar->setSizeGripEnabled(true);
  setStatusBar(statusBar);
}

void TfrmMain::CreateMenuAndToolbar() {
  auto action = [this](const char* name, const char* text, const char* caption, int image) {
    auto* a = Named(new QAction(ImageListIcon(image), QString::fromUtf8(text), this), name);
    a->setIconText(QString::fromUtf8(caption));
    return a;
  };
  Rename1 = action("Rename1", "Rename", "&Rename", 1);
  Rename1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  Exit2 = action("Exit2", "Exit", "&Exit", 0);
  Numbering1 = action("Numbering1", "Numbering", "&Numbering", 4);
  Numbering1->setCheckable(true);
  Numbering1->setToolTip(QStringLiteral("Add 01, 02, 03... before every file name"));
  Contents1 = action("Contents1", "Docs", "&Docs", 3);
  Contents1->setShortcut(QKeySequence(Qt::Key_F1));
  About1 = action("About1", "About", "&About", 2);
  // Ctrl+Z reaches the action only where the focused box has no undo of its own.
  UndoLastRename1 = Named(new QAction(QStringLiteral("Undo Last Rename"), this), "UndoLastRename1");
  UndoLastRename1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  // Off until UpdateUndoAction finds an undo journal for the listed folder.
  UndoLastRename1->setEnabled(false);
  LoadTitles1 = Named(new QAction(QStringLiteral("Load Titles..."), this), "LoadTitles1");

  auto* menuBar = Named(new QMenuBar(this), "JvMainMenu1");
  QMenu* file = menuBar->addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("File1"));
  file->addAction(Rename1);
  file->addAction(UndoLastRename1);
  file->addAction(LoadTitles1);
  // The undo command's state is checked each time the File menu opens, so it matches the journal
  // folder at that moment.
  connect(file, &QMenu::aboutToShow, this, Handler(&TfrmMain::UpdateUndoAction));
  file->addSeparator();
  file->addAction(Exit2);
  OptionsMenu = menuBar->addMenu(QStringLiteral("Options"));
  OptionsMenu->setObjectName(QStringLiteral("Options1"));
  OptionsMenu->addAction(Numbering1);
  QMenu* help = menuBar->addMenu(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("Help1"));
  help->addAction(Contents1);
  help->addSeparator();
  help->addAction(About1);
  setMenuBar(menuBar);

  Panel1 = Named(new QWidget(this), "Panel1");
  Panel1->setFixedHeight(41);
  auto* bar = new QHBoxLayout(Panel1);
  bar->setContentsMargins(4, 2, 4, 2);
  bar->setSpacing(2);
  auto button = [this](const char* name, QAction* a) {
    auto* b = Named(new QToolButton(Panel1), name);
    b->setDefaultAction(a);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(24, 24));
    return b;
  };
  bar->addWidget(SeparatorLine(Panel1));
  bar->addWidget(JvExpressButton1 = button("JvExpressButton1", Rename1));
  bar->addWidget(JvExpressButton2 = button("JvExpressButton2", Numbering1));
  bar->addWidget(SeparatorLine(Panel1));
  bar->addWidget(JvExpressButton3 = button("JvExpressButton3", Contents1));
  bar->addWidget(JvExpressButton4 = button("JvExpressButton4", About1));
  bar->addWidget(SeparatorLine(Panel1));
  bar->addWidget(JvExpressButton5 = button("JvExpressButton5", Exit2));
  bar->addStretch(1);
  // Four buttons lose their tooltips; the numbering button keeps its hint about the added numbers.
  auto* noHint = new NoHint(Panel1);
  for (QToolButton* b : {JvExpressButton1, JvExpressButton3, JvExpressButton4, JvExpressButton5})
    b->installEventFilter(noHint);
}

QWidget* TfrmMain::CreateFilesPane() {
  MPan1 = Named(new QWidget, "MPan1");
  MPan1->setMinimumWidth(60);
  auto* layout = new QVBoxLayout(MPan1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  layout->addWidget(HeaderStrip(QStringLiteral("Files List"), MPan1));

  auto* inputs = new QGridLayout;
  inputs->setContentsMargins(4, 0, 4, 0);
  inputs->addWidget(new QLabel(QStringLiteral("Directory"), MPan1), 0, 0, 1, 2);
  JvDirectoryEdit1 = Named(new QLineEdit(MPan1), "JvDirectoryEdit1");
  // Starts at the home folder; FormCreate lists it, and the settings or OpenOn may replace it on
  // the first show.
  JvDirectoryEdit1->setText(QDir::homePath());
  JvDirectoryEdit1->setToolTip(
      QStringLiteral("Here you can specify a directory with the files to rename"));
  JvDirectoryEdit1Browse = Named(new QToolButton(MPan1), "JvDirectoryEdit1Browse");
  JvDirectoryEdit1Browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  JvDirectoryEdit1Browse->setToolTip(JvDirectoryEdit1->toolTip());
  inputs->addWidget(JvDirectoryEdit1, 1, 0);
  inputs->addWidget(JvDirectoryEdit1Browse, 1, 1);
  inputs->addWidget(new QLabel(QStringLiteral("Mask"), MPan1), 2, 0, 1, 2);
  Edit1 = Named(new QLineEdit(QString::fromUtf8(kDefaultMask), MPan1), "Edit1");
  Edit1->setToolTip(QStringLiteral("Here you can specify a mask for the files to rename"));
  inputs->addWidget(Edit1, 3, 0, 1, 2);
  layout->addLayout(inputs);

  FileListBox1 = Named(new QListView(MPan1), "FileListBox1");
  fileListModel_ = new LineListModel(FileListBox1);
  // The model shows the listing's own name vector, so it must be reset whenever the listing reads
  // again; ListingUpdate does that.
  fileListModel_->Attach(&listing_.Names());
  FileListBox1->setModel(fileListModel_);
  FileListBox1->setItemDelegate(new LongestLineDelegate(fileListModel_, FileListBox1));
  FileListBox1->setUniformItemSizes(true);
  FileListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  FileListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FileListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(FileListBox1, 1);

  Panel2 = Named(new QFrame(MPan1), "Panel2");
  // The same fixed height as the tag panel under the titles, so the bottoms of the two panes line
  // up.
  Panel2->setFixedHeight(122);
  Panel2->setFrameShape(QFrame::StyledPanel);
  Panel2->setFrameShadow(QFrame::Raised);
  Panel2->setToolTip(QStringLiteral("MPEG file information"));
  auto* rows = new QGridLayout(Panel2);
  rows->setContentsMargins(2, 2, 2, 2);
  rows->setVerticalSpacing(0);
  rows->setHorizontalSpacing(4);
  // Each row pairs a caption with a read-only field and stores the new field in the member the
  // table points to.
  const struct {
    const char* caption;
    const char* field;
    QLineEdit** edit;
  } fields[] = {
      {"Valid MPEG:", "ValidMPEGText", &ValidMPEGText},
      {"File size:", "FileSizeText", &FileSizeText},
      {"MPEG type:", "MPEGTypeText", &MPEGTypeText},
      {"Bit rate:", "BitRateText", &BitRateText},
      {"Sample rate:", "SampleRateText", &SampleRateText},
      {"Encoder:", "EncoderText", &EncoderText},
  };
  int row = 0;
  for (const auto& f : fields) {
    auto* caption = new QLabel(QString::fromLatin1(f.caption), Panel2);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setFixedWidth(89);
    auto* edit = Named(new QLineEdit(Panel2), f.field);
    edit->setReadOnly(true);
    edit->setFrame(false);
    // Click focus lets a value be selected and copied without the fields joining the tab order.
    edit->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = edit->palette();
    // The base is painted in the button colour, so the read-only fields read as labels on the
    // panel.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    edit->setPalette(palette);
    rows->addWidget(caption, row, 0);
    rows->addWidget(edit, row, 1);
    *f.edit = edit;
    ++row;
  }
  layout->addWidget(Panel2);
  return MPan1;
}

QWidget* TfrmMain::CreateTitlesPane() {
  MPan2 = Named(new QWidget, "MPan2");
  MPan2->setMinimumWidth(60);
  auto* layout = new QVBoxLayout(MPan2);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  layout->addWidget(HeaderStrip(QStringLiteral("Titles"), MPan2));

  auto* strip = new QWidget(MPan2);
  strip->setFixedHeight(61);
  auto* stripLayout = new QHBoxLayout(strip);
  stripLayout->setContentsMargins(4, 0, 4, 0);
  auto* buttons = new QVBoxLayout;
  BitBtn1 = Named(new QPushButton(QStringLiteral("Paste"), strip), "BitBtn1");
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  BitBtn1->setToolTip(QStringLiteral("Paste from clipboard"));
  Button1 = Named(new QPushButton(QStringLiteral("Clear"), strip), "Button1");
  Button1->setToolTip(QStringLiteral("Clear titles list"));
  buttons->addWidget(BitBtn1);
  buttons->addWidget(Button1);
  stripLayout->addLayout(buttons);
  stripLayout->addStretch(1);
  auto* trims = new QGridLayout;
  trims->setHorizontalSpacing(3);
  auto spin = [strip](const char* name) {
    auto* box = Named(new QSpinBox(strip), name);
    // Both trims run from 0, their start, up to kMaxTrim characters.
    box->setRange(0, kMaxTrim);
    box->setSingleStep(1);
    box->setValue(0);
    box->setToolTip(QString::fromLatin1(kTrimHint));
    return box;
  };
  auto label = [strip](const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), strip);
    l->setToolTip(QString::fromLatin1(kTrimHint));
    return l;
  };
  JvSpinEdit1 = spin("JvSpinEdit1");
  JvSpinEdit2 = spin("JvSpinEdit2");
  trims->addWidget(label("Trim Left"), 0, 0);
  trims->addWidget(JvSpinEdit1, 0, 1);
  trims->addWidget(label("chars"), 0, 2);
  trims->addWidget(label("Trim Right"), 1, 0);
  trims->addWidget(JvSpinEdit2, 1, 1);
  trims->addWidget(label("chars"), 1, 2);
  stripLayout->addLayout(trims);
  layout->addWidget(strip);

  Memo1 = Named(new QPlainTextEdit(MPan2), "Memo1");
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setToolTip(QStringLiteral("Paste a list of the new names here"));
  // Filters on the titles box's viewport and on the directory box let eventFilter take file and
  // folder drops before the boxes treat them as text.
  Memo1->viewport()->installEventFilter(this);
  JvDirectoryEdit1->installEventFilter(this);
  layout->addWidget(Memo1, 1);

  auto* bottom = new QWidget(MPan2);
  bottom->setFixedHeight(122);
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(4, 2, 4, 2);
  bottomLayout->setSpacing(2);
  CheckBox1 = Named(new QCheckBox(QStringLiteral("Also fill ID3 Tags"), bottom), "CheckBox1");
  bottomLayout->addWidget(CheckBox1);
  Panel5 = Named(new QFrame(bottom), "Panel5");
  Panel5->setFrameShape(QFrame::StyledPanel);
  Panel5->setFrameShadow(QFrame::Sunken);
  auto* tags = new QGridLayout(Panel5);
  tags->setContentsMargins(4, 4, 4, 4);
  tags->setVerticalSpacing(2);
  ArtistEdit = Named(new QLineEdit(Panel5), "ArtistEdit");
  AlbumEdit = Named(new QLineEdit(Panel5), "AlbumEdit");
  YearEdit = Named(new QLineEdit(Panel5), "YearEdit");
  YearEdit->setFixedWidth(41);
  CommentEdit = Named(new QLineEdit(Panel5), "CommentEdit");
  tags->addWidget(new QLabel(QStringLiteral("Artist"), Panel5), 0, 0);
  tags->addWidget(ArtistEdit, 0, 1, 1, 3);
  tags->addWidget(new QLabel(QStringLiteral("Album"), Panel5), 1, 0);
  tags->addWidget(AlbumEdit, 1, 1, 1, 3);
  tags->addWidget(new QLabel(QStringLiteral("Year"), Panel5), 2, 0);
  tags->addWidget(YearEdit, 2, 1);
  tags->addWidget(new QLabel(QStringLiteral("Comment"), Panel5), 2, 2);
  tags->addWidget(CommentEdit, 2, 3);
  tags->setColumnStretch(3, 1);
  // The tag fields stay disabled until CheckBox1 is ticked.
  Panel5->setEnabled(false);
  bottomLayout->addWidget(Panel5, 1);
  layout->addWidget(bottom);
  return MPan2;
}

QWidget* TfrmMain::CreatePreviewPane() {
  MPan3 = Named(new QWidget, "MPan3");
  MPan3->setMinimumWidth(60);
  auto* layout = new QVBoxLayout(MPan3);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  layout->addWidget(HeaderStrip(QStringLiteral("Preview"), MPan3));
  Memo2 = Named(new QListView(MPan3), "Memo2");
  previewModel_ = new LineListModel(Memo2);
  Memo2->setModel(previewModel_);
  Memo2->setItemDelegate(new LongestLineDelegate(previewModel_, Memo2));
  Memo2->setUniformItemSizes(true);
  // Several preview lines can be selected and copied together with the shortcut or the context
  // menu.
  Memo2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Memo2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* copy = new QAction(QStringLiteral("Copy"), Memo2);
  copy->setShortcut(QKeySequence::Copy);
  // The shortcut works only while the preview has focus, so the copy shortcut in the other boxes
  // keeps its own meaning.
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this,
          [this] { Guarded(this, [this] { CopyPreviewSelection(); }); });
  Memo2->addAction(copy);
  Memo2->setContextMenuPolicy(Qt::ActionsContextMenu);
  layout->addWidget(Memo2, 1);
  return MPan3;
}

std::function<void()> TfrmMain::Handler(void (TfrmMain::*handler)()) {
  // Binds a member handler to this window and runs it through Guarded whenever the connected
  // signal fires.
  return [this, handler] { Guarded(this, [this, handler] { (this->*handler)(); }); };
}

void TfrmMain::ConnectHandlers() {
  connect(JvDirectoryEdit1, &QLineEdit::textChanged, this,
          Handler(&TfrmMain::JvDirectoryEdit1Change));
  connect(JvDirectoryEdit1Browse, &QToolButton::clicked, this, [this] {
    Guarded(this, [this] {
      const QString chosen = QFileDialog::getExistingDirectory(
          this, QStringLiteral("Select directory"), JvDirectoryEdit1->text());
      // A cancelled chooser gives an empty string and leaves the box as it is; a chosen folder
      // goes through the box's textChanged handler.
      if (!chosen.isEmpty()) JvDirectoryEdit1->setText(chosen);
    });
  });
  connect(Edit1, &QLineEdit::textChanged, this, Handler(&TfrmMain::Edit1Change));
  connect(FileListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          Handler(&TfrmMain::FileListSelectionChanged));
  connect(FileListBox1, &QListView::doubleClicked, this,
          Handler(&TfrmMain::JvFileListBox1DblClick));
  connect(Memo1, &QPlainTextEdit::textChanged, this, Handler(&TfrmMain::Memo1Change));
  // A trim change rebuilds the preview just as a title edit does.
  connect(JvSpinEdit1, &QSpinBox::valueChanged, this, Handler(&TfrmMain::Memo1Change));
  connect(JvSpinEdit2, &QSpinBox::valueChanged, this, Handler(&TfrmMain::Memo1Change));
  connect(Rename1, &QAction::triggered, this, Handler(&TfrmMain::Rename1Click));
  // The toolbar button and the menu item hold their checked states apart; each handler copies its
  // own state to the other before the preview is rebuilt.
  connect(JvExpressButton2, &QToolButton::clicked, this, Handler(&TfrmMain::JvExpressButton2Click));
  // Only the menu's own use of the item; the toolbar button has its handler above.
  connect(OptionsMenu, &QMenu::triggered, this, [this](QAction* a) {
    if (a == Numbering1) Guarded(this, [this] { Numbering1Click(); });
  });
  connect(BitBtn1, &QPushButton::clicked, this, Handler(&TfrmMain::BitBtn1Click));
  connect(Button1, &QPushButton::clicked, this, Handler(&TfrmMain::Button1Click));
  connect(CheckBox1, &QCheckBox::clicked, this, Handler(&TfrmMain::CheckBox1Click));
  connect(Contents1, &QAction::triggered, this, Handler(&TfrmMain::Contents1Click));
  connect(About1, &QAction::triggered, this, Handler(&TfrmMain::About1Click));
  connect(Exit2, &QAction::triggered, this, Handler(&TfrmMain::Exit2Click));
  connect(UndoLastRename1, &QAction::triggered, this, Handler(&TfrmMain::UndoLastRename1Click));
  connect(LoadTitles1, &QAction::triggered, this, Handler(&TfrmMain::LoadTitles1Click));
}

void TfrmMain::FormCreate() {
  // The mask is set first, so applying the path works with the mask now in the box.
  listing_.SetMask(ToBytes(Edit1->text()));
  Guarded(this, [this] {
    ListingUpdate update(*this);
    listing_.ApplyPath(LongNameForm(DirectoryText(), listing_.Directory()));
  });
  // The MPEG reader and the ID3v1 object live from FormCreate to FormDestroy; JvFileListBox1Click
  // needs the MPEG reader.
  mpeg_ = std::make_unique<TMPEGaudio>();
  id3v1_ = std::make_unique<TID3v1>();
  Memo2->setToolTip(ToDisplay(kPreviewHint));
  for (QWidget* w : findChildren<QWidget*>())
    if (!w->toolTip().isEmpty()) w->setToolTipDuration(kHintPauseMs);
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
}

void TfrmMain::FormDestroy() {
  mpeg_.reset();
  id3v1_.reset();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The steps below run only on the first show, not when the window is shown again.
  if (firstShown_) return;
  firstShown_ = true;
  Guarded(this, [this] {
    ListingUpdate update(*this);
    // The view is created only once the window first appears; until then UpdateUndoAction keeps
    // the undo command off.
    listing_.CreateView();
  });
  Guarded(this, [this] { RestoreSettings(); });
  // A directory handed to OpenOn before the first show is applied after the restored settings, so
  // it takes the place of the stored directory.
  if (!startDirectory_.isEmpty()) JvDirectoryEdit1->setText(startDirectory_);
  // The preview stays empty until the first change; the counts and the undo command are due now.
  if (StatusBar1Counts->text().isEmpty())
    StatusBar1Counts->setText(Counted(listing_.Count(), "file") + QStringLiteral(", ") +
                              Counted(TitleLines().size(), "title"));
  Guarded(this, [this] { UpdateUndoAction(); });
}

void TfrmMain::RestoreSettings() {
  const WindowRestore restore = RestoreWindowSettings(
      *settings_, MakePlacement(WindowState::Normal, ToScreenRect(geometry())),
      PrimaryScreenInfo());
  if (restore.Placement) {
    // The stored rectangle is the inside of the window; its frame must fit on the desktop too.
    const QRect frame = frameGeometry();
    const QRect inside = geometry();
    // The desktop shrinks by the frame's width on each side: adjusted moves left and top in by
    // positive insets and right and bottom in by negative ones, so the inside rectangle fits with
    // its frame.
    const QRect desktop = DesktopGeometry().adjusted(
        inside.left() - frame.left(), inside.top() - frame.top(), inside.right() - frame.right(),
        inside.bottom() - frame.bottom());
    setGeometry(ToGeometry(restore.Placement->NormalRect, desktop));
  }
  // Maximised is added after the normal geometry is set, so leaving the maximised state goes back
  // to the restored rectangle.
  if (restore.State == WindowState::Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  // Minimising waits for the event loop, so it happens after the show that called this has
  // finished.
  if (restore.MinimizeApplication) QTimer::singleShot(0, this, [this] { showMinimized(); });

  // A restored text runs its box's change handler as an edit would; a failure there is ignored.
  const auto apply = [this](QLineEdit* box, const std::string& text, void (TfrmMain::*change)()) {
    const QString restored = QFile::decodeName(QByteArray::fromStdString(text));
    // An unchanged text triggers nothing, so the folder is not read again for nothing.
    if (restored == box->text()) return;
    {
      // The signal is blocked so the change handler runs once, directly below, and not through the
      // connected Guarded handler as well.
      const QSignalBlocker blocker(box);
      box->setText(restored);
    }
    try {
      (this->*change)();
    } catch (...) {
    }
  };
  if (restore.DirectoryText)
    apply(JvDirectoryEdit1, *restore.DirectoryText, &TfrmMain::JvDirectoryEdit1Change);
  if (restore.MaskText) apply(Edit1, *restore.MaskText, &TfrmMain::Edit1Change);
}

void TfrmMain::StoreSettings() {
  settingsStored_ = true;
  const Qt::WindowStates state = windowState();
  // A maximised or minimised window keeps its normal rectangle in normalGeometry; when that is
  // empty the current geometry is stored instead.
  const QRect normal = normalGeometry().isEmpty() ? geometry() : normalGeometry();
  WindowSettings stored;
  stored.Placement =
      MakePlacement(state & Qt::WindowMaximized ? WindowState::Maximized : WindowState::Normal,
                    ToScreenRect(normal));
  // Minimised is stored on its own, because the placement state only knows normal and maximised.
  stored.ApplicationMinimized = (state & Qt::WindowMinimized) != 0;
  stored.Screen = PrimaryScreenInfo();
  stored.DirectoryText = DirectoryText();
  stored.MaskText = ToBytes(Edit1->text());
  SaveWindowSettings(*settings_, stored);
}

void TfrmMain::FlushSettings() noexcept {
  if (settings_) Guarded(nullptr, [this] { settings_->Flush(); });
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // Stored on close; settingsStored_ then keeps the destructor from storing them again.
  Guarded(this, [this] { StoreSettings(); });
  event->accept();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Guarded(this, [this] { FormResize(); });
}

void TfrmMain::FormResize() {
  // Each side pane gets a third of the frame width less 3, and the preview gets the rest after the
  // two handles: a 900-wide frame and an 880-wide splitter give 297, 297 and 880 - 594 - 20 = 266.
  const int side = frameGeometry().width() / 3 - 3;
  const int handles = 2 * Splitter->handleWidth();
  // Never negative, so a narrow splitter gives the preview zero rather than a negative size.
  const int rest = std::max(0, Splitter->width() - 2 * side - handles);
  Splitter->setSizes({side, side, rest});
}

std::vector<std::string> TfrmMain::TitleLines() const {
  // The document separates its blocks by paragraph separators; a line separator (Shift+Enter)
  // breaks the line on screen as well.
  QString text = Memo1->document()->toRawText();
  for (QChar& c : text)
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
  const QByteArray utf8 = text.toUtf8();
  return SplitTitleLines(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

RenamePlan TfrmMain::BuildPlan() const {
  // The numbering follows the toolbar button, which the menu item is kept in step with.
  return BuildRenamePlan(listing_.Names(), TitleLines(), JvSpinEdit1->value(), JvSpinEdit2->value(),
                         JvExpressButton2->isChecked());
}

// Rebuilds the whole preview on every change of the titles, trims, numbering, tag option, mask or
// directory.
void TfrmMain::Memo1Change() {
  const std::vector<std::string> titles = TitleLines();
  // The same plan as BuildPlan builds, but the titles are kept here for the counts below.
  RenamePlan plan = BuildRenamePlan(listing_.Names(), titles, JvSpinEdit1->value(),
                                    JvSpinEdit2->value(), JvExpressButton2->isChecked());
  // The listing's last read stands for the directory; nothing is read again.
  const DirectoryState state =
      InspectDirectoryText(RunDirectory(), listing_.Directory(), listing_.EntryNames());
  // Each preview line gets a status, and WillFail counts the lines whose rename is expected to
  // fail.
  PreviewCheck check = CheckPreview(plan, state, TagRequested());
  previewModel_->SetLines(PreviewLines(std::move(plan)), std::move(check.Statuses));
  QString counts =
      Counted(listing_.Count(), "file") + QStringLiteral(", ") + Counted(titles.size(), "title");
  // Gives e.g. "12 files, 12 titles, 2 will fail"; the last part appears only when some line will
  // fail.
  if (check.WillFail > 0) counts += QStringLiteral(", %1 will fail").arg(check.WillFail);
  StatusBar1Counts->setText(counts);
  // The undo command follows every preview rebuild, including the one after a change of directory.
  UpdateUndoAction();
}

void TfrmMain::Edit1Change() {
  {
    // The update closes before the preview is rebuilt, so the model already holds the new names
    // when the plan is built.
    ListingUpdate update(*this);
    listing_.SetMask(ToBytes(Edit1->text()));
  }
  Memo1Change();
}

void TfrmMain::JvDirectoryEdit1Change() {
  {
    ListingUpdate update(*this);
    listing_.ApplyPath(LongNameForm(DirectoryText(), listing_.Directory()));
  }
  Memo1Change();
}

void TfrmMain::RefreshListing() {
  ListingUpdate update(*this);
  listing_.Refresh();
}

void TfrmMain::FileListSelectionChanged() {
  // While the listing is being updated its own selection stands, and a change of the view's
  // selection is not passed back.
  if (inListingUpdate_) return;
  const QModelIndexList rows = FileListBox1->selectionModel()->selectedRows();
  std::optional<std::size_t> index;
  // An empty selection passes no index to the listing.
  if (!rows.isEmpty() && rows.front().row() >= 0)
    index = static_cast<std::size_t>(rows.front().row());
  listing_.Select(index);
  JvFileListBox1Click();
}

void TfrmMain::SyncFileListSelection() {
  QItemSelectionModel* selection = FileListBox1->selectionModel();
  // Signals are blocked so putting the listing's selection into the view does not loop back
  // through FileListSelectionChanged.
  const QSignalBlocker blocker(selection);
  const auto selected = listing_.Selected();
  // An index beyond the model's rows clears the view's selection instead.
  if (selected && *selected < static_cast<std::size_t>(fileListModel_->rowCount())) {
    const QModelIndex index = fileListModel_->index(static_cast<int>(*selected));
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    FileListBox1->scrollTo(index);
  } else {
    selection->clear();
  }
  FileListBox1->viewport()->update();
}

void TfrmMain::JvFileListBox1Click() {
  for (QLineEdit* field :
       {ValidMPEGText, FileSizeText, MPEGTypeText, BitRateText, SampleRateText, EncoderText})
    field->clear();
  const InfoReport report = InspectFile(*mpeg_, listing_.SelectedPath());
  switch (report.Outcome) {
    case InfoReport::Status::NoFile:
      // Nothing selected: the panel stays empty and no message is shown.
      return;
    case InfoReport::Status::Missing:
    case InfoReport::Status::Unreadable:
      // A missing or unreadable file shows the report's message and leaves the fields empty.
      ShowMessage(this, report.Message);
      return;
    case InfoReport::Status::Analysed:
      break;
  }
  const InfoFields& f = report.Fields;
  ValidMPEGText->setText(QString::fromStdString(f.ValidMPEG));
  FileSizeText->setText(QString::fromStdString(f.FileSize));
  MPEGTypeText->setText(QString::fromStdString(f.MPEGType));
  BitRateText->setText(QString::fromStdString(f.BitRate));
  SampleRateText->setText(QString::fromStdString(f.SampleRate));
  EncoderText->setText(QString::fromStdString(f.Encoder));
}

void TfrmMain::JvFileListBox1DblClick() {
  const std::string path = listing_.SelectedPath();
  // With no file selected, a double-click does nothing.
  if (path.empty()) return;
  // The file-system bytes are decoded back into a QString before they become a file URL.
  OpenUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

void TfrmMain::Rename1Click() {
  // With no titles there is nothing to rename, so the progress dialog is not opened.
  if (TitleLines().empty()) return;
  SetStatusText("Processing...");
  // The dialog runs modally; the status text set above is what shows while it works.
  frmProgress_->exec();
}

void TfrmMain::JvExpressButton2Click() {
  Numbering1->setChecked(JvExpressButton2->isChecked());
  Memo1Change();
}

void TfrmMain::Numbering1Click() {
  JvExpressButton2->setChecked(Numbering1->isChecked());
  Memo1Change();
}

// Pasting goes through the box, so its textChanged handler rebuilds the preview and its own undo
// covers the paste.
void TfrmMain::BitBtn1Click() { Memo1->paste(); }

void TfrmMain::Button1Click() {
  {
    // Cleared with signals blocked, so textChanged does not rebuild the preview; it is rebuilt
    // once below.
    const QSignalBlocker blocker(Memo1);
    Memo1->clear();
  }
  Memo1Change();
}

void TfrmMain::CheckBox1Click() {
  const bool on = CheckBox1->isChecked();
  Panel5->setEnabled(on);
  // Turning the tags on moves focus to the first tag field.
  if (on) ArtistEdit->setFocus();
  Memo1Change();
}

void TfrmMain::Contents1Click() { OpenUrl(ManualUrl(ProgramFolder())); }

void TfrmMain::About1Click() { ShowAboutBox(this); }

void TfrmMain::Exit2Click() { close(); }

std::string TfrmMain::DirectoryText() const { return ToBytes(JvDirectoryEdit1->text()); }

std::string TfrmMain::RunDirectory() const {
  return AbsolutePath(listing_.Directory(), DirectoryText());
}

bool TfrmMain::TagRequested() const { return CheckBox1->isChecked(); }

TagFields TfrmMain::Tags() const {
  // Tag fields go out as UTF-8, unlike the directory and mask, which go out as file-system bytes.
  return {ToUtf8(ArtistEdit->text()), ToUtf8(AlbumEdit->text()), ToUtf8(YearEdit->text()),
          ToUtf8(CommentEdit->text())};
}

void TfrmMain::SetStatusText(const std::string& text) {
  StatusBar1Text->setText(QString::fromStdString(text));
}

QString TfrmMain::StatusText() const { return StatusBar1Text->text(); }

void TfrmMain::CopyPreviewSelection() {
  QModelIndexList rows = Memo2->selectionModel()->selectedRows();
  // Selected rows may come in the order they were picked; sorting puts the copied lines in preview
  // order.
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList lines;
  for (const QModelIndex& index : rows) lines << index.data().toString();
  // An empty selection leaves the clipboard as it is.
  if (!lines.isEmpty()) QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

QString TfrmMain::CountsText() const { return StatusBar1Counts->text(); }

void TfrmMain::UpdateUndoAction() {
  // Needs both a created view and an undo journal for the listed directory.
  UndoLastRename1->setEnabled(listing_.ViewCreated() &&
                              HasUndoJournal(journalFolder_, listing_.Directory()));
}

void TfrmMain::UndoLastRename1Click() {
  // Checked again before acting, because the shortcut can fire without the menu having refreshed
  // the state.
  UpdateUndoAction();
  if (!UndoLastRename1->isEnabled()) return;
  UndoResult result;
  try {
    result = UndoLastRun(journalFolder_, listing_.Directory());
  } catch (const UndoError& e) {
    // The command's state is refreshed before the error shows, because the journal may have
    // changed during the failed undo.
    UpdateUndoAction();
    ShowErrorBox(this, e.what());
    return;
  }
  // The folder is read again and the preview rebuilt before the summary, so the window shows the
  // names as the undo left them.
  RefreshListing();
  Memo1Change();
  QMessageBox box(QMessageBox::Information, QStringLiteral("Done!"),
                  ToDisplay("Files processed: " + std::to_string(result.Processed) +
                            "\r\nFiles renamed: " + std::to_string(result.Undone)),
                  QMessageBox::Ok, this);
  const QString details = UndoDetails(result);
  // Details appear only when some entry was not undone.
  if (!details.isEmpty()) box.setDetailedText(details);
  box.exec();
}

void TfrmMain::LoadTitles1Click() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Load Titles"), JvDirectoryEdit1->text(),
                                   QStringLiteral("Text files (*.txt *.lst *.m3u);;All files (*)"));
  // A cancelled dialog gives an empty path, and nothing is loaded.
  if (!path.isEmpty()) LoadTitlesFile(path);
}

void TfrmMain::LoadTitlesFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened is reported with its native path and Qt's error text, and the
  // titles stay as they are.
  if (!file.open(QIODevice::ReadOnly)) {
    ShowErrorBox(this, ToUtf8(QStringLiteral("Can not read the file %1: %2")
                                  .arg(QDir::toNativeSeparators(path), file.errorString())));
    return;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  const std::string text =
      DecodeTitlesText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  // One edit of the box, so its own undo brings the earlier titles back.
  QTextCursor cursor(Memo1->document());
  cursor.select(QTextCursor::Document);
  // Replacing the whole document fires textChanged, which rebuilds the preview.
  cursor.insertText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TfrmMain::OpenOn(const QString& directory) {
  const QString absolute = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
  // Before the first show the path is only kept; showEvent applies it after the restored settings.
  if (firstShown_)
    JvDirectoryEdit1->setText(absolute);
  else
    startDirectory_ = absolute;
}

// A folder dropped anywhere becomes the directory; a file dropped on the titles box becomes
// its titles.
void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  // Over the window only a local folder is accepted; a file is taken only through the titles box's
  // event filter.
  if (QFileInfo(DroppedPath(event->mimeData())).isDir()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  const QString path = DroppedPath(event->mimeData());
  if (!QFileInfo(path).isDir()) return;
  event->acceptProposedAction();
  // Setting the box's text runs its change handler, which lists the dropped folder.
  Guarded(this, [this, &path] { JvDirectoryEdit1->setText(path); });
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Only drag and drop events are taken here; every other event goes to the base class.
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QMainWindow::eventFilter(watched, event);
  const bool titles = watched == Memo1->viewport();
  if (!titles && watched != JvDirectoryEdit1) return QMainWindow::eventFilter(watched, event);
  auto* drop = static_cast<QDropEvent*>(event);
  const QString path = DroppedPath(drop->mimeData());
  if (path.isEmpty()) return false;  // text: the box inserts it
  const QFileInfo info(path);
  // The directory box takes only folders, the titles box folders or files; anything else goes on
  // to the box itself.
  if (!info.isDir() && !(titles && info.isFile())) return false;
  drop->acceptProposedAction();
  // Enter and move only accept the drag; the folder or file is used on the drop itself.
  if (type == QEvent::Drop)
    Guarded(this, [this, &info, &path] {
      if (info.isDir())
        JvDirectoryEdit1->setText(path);
      else
        LoadTitlesFile(path);
    });
  // Returning true keeps the box from handling the accepted drop as text.
  return true;
}

std::unique_ptr<TfrmMain> CreateMainWindow() {
  QGuiApplication::setDesktopFileName(QStringLiteral("tallowmere"));
  try {
    return std::make_unique<TfrmMain>();
  } catch (const std::exception& e) {
    ShowErrorBox(nullptr, e.what());
  }
  return nullptr;
}

}  // namespace tlm
