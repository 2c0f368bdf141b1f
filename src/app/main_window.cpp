// SPDX-License-Identifier: GPL-3.0-or-later
// Tmainform: start-up, the window's controls, menus and toolbar, closing, help.
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/about_dialog.h"
#include "app/app_icons.h"
#include "app/app_state.h"
#include "app/desktop_notification.h"
#include "app/dialog_service.h"
#include "app/engine_texts.h"
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/gui_batch_host.h"
#include "app/interrupt_notifier.h"
#include "app/maker_info.h"
#include "app/preview/engine_messages.h"
#include "app/preview/preview_player.h"
#include "app/tools/tools_menu.h"
#include "app/update/update_check.h"
#include "app/update/update_dialogs.h"
#include "app/progress_form.h"
#include "app/scan_thread.h"
#include "app/screen_fit.h"
#include "app/task_progress_bar.h"
#include "app/wait_form.h"
#include "engine/audio_engine.h"
#include "engine/batch.h"
#include "engine/midi_reader.h"
#include "engine/formats_written.h"
#include "engine/output_paths.h"
#include "app/settings/settings_form.h"
#include "engine/sound_settings.h"
#include "engine/variants/variant_batch.h"
#include "app/settings_access.h"
#include "writers/writer.h"

namespace quavrel {

namespace {

constexpr int DesignedWidth = 636;
constexpr int DesignedHeight = 426;
constexpr int MinimumListHeight = 46;

}  // namespace

Tmainform::Tmainform(Options options, QWidget* parent) : QMainWindow(parent), options_(std::move(options)) {
    if (!options_.exitApplication) options_.exitApplication = [](int code) { QCoreApplication::exit(code); };
    SetUpIconTheme();
    // SIGINT and SIGTERM are heard from the start: a message box of the start-up must not
    // leave them to their default action.
    interrupts_ = std::make_unique<InterruptNotifier>(
        std::initializer_list<std::atomic<bool>*>{&CancelRequested, &ScanCancelRequested});
    connect(interrupts_.get(), &InterruptNotifier::interrupted, this, &Tmainform::interrupt);
    FormCreate();
    // Created after the main window, in this order, and reused for every scan and batch.
    WaitForm = new TWaitForm(this);
    ProgressForm = new TProgressForm(taskbar_.get(), this);
}

Tmainform::~Tmainform() {
    // A batch or scan still running at exit (only possible when the program is torn down
    // from outside): ask it to stop and let it finish, so no thread outlives its objects.
    RequestCancel();
    batchHost_.reset();  // pending blocking calls return at once once their receiver is gone
    if (batchThread_) batchThread_->wait();
    if (scanThread_) scanThread_->wait();
    variants_.reset();  // the pool's fonts before the synthesiser they were loaded beside
    if (audioStarted_) {
        if (preview_) preview_->FreeReader();  // silenced before the engine goes
        FreeAudio();
    }
}

void Tmainform::FormCreate() {
    Automated = false;
    taskbar_ = options_.taskbarProgress ? std::make_unique<TWin7TaskProgressBar>(QStringLiteral("example.tarnwick.Quavrel.desktop"))
                                        : std::make_unique<TWin7TaskProgressBar>(TWin7TaskProgressBar::Publisher{});
    notes_ = new DesktopNotification(options_.desktopNotes, this);
    connect(notes_, &DesktopNotification::openFolderRequested, this,
            [](const QString& folder) { OpenOrSay(nullptr, QUrl::fromLocalFile(folder)); });
    ConversionRunning = false;
    setAcceptDrops(true);
    CancelRequested = false;

    VersionText = QStringLiteral(QUAVREL_VERSION);
    setWindowTitle(QString::fromLatin1(ProductName) + u' ' + VersionText);
    setWindowIcon(IconFor(AppIcon::Program));

    try {
        LoadSettings(config_, settingsLoad_);
    } catch (const std::exception& e) {
        // Every other value is loaded; the bad one keeps its default and stays as stored.
        ShowStandardError(QString::fromStdString(e.what()));
    }
    if (!settingsLoad_.outOfRange.empty()) {
        QStringList lines;
        for (const std::string& line : settingsLoad_.outOfRange) lines << QString::fromStdString(line);
        Dialogs().message(nullptr, MsgIcon::Warning, QApplication::applicationDisplayName(), lines.join(u'\n'));
    }
    if (options_.afterLoadConfig) options_.afterLoadConfig(config_);
    // With a message sink the engine also starts the sound card for the preview, and says
    // so once, here, when there is none.
    engineMessages_ = std::make_unique<EngineMessages>();
    engineMessages_->hold(true);
    InitAudio(config_.soundfont, engineMessages_.get());
    engineMessages_->hold(false);
    audioStarted_ = true;
    // Converting needs no sound card: without one the program goes on, and says once, in
    // passing, that the preview cannot play (Run says it, once it knows who listens).
    for (const std::string& held : engineMessages_->takeHeld()) {
        QString why = QString::fromStdString(held).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        if (const std::string reason = PlaybackError(); !reason.empty())
            why += QStringLiteral(" (") + QString::fromStdString(reason) + u')';
        previewUnavailable_ = tr("The preview is unavailable: %1. Converting needs no audio device.").arg(why);
    }

    buildControls();
    buildActions();

    resize(DesignedWidth, DesignedHeight + menuBar()->sizeHint().height());
    statusBar()->addPermanentWidget(buildSkippedButton());  // made now, so that the minimum size counts it
    fitMinimumSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A stored size never makes the window larger than the screen's free area.
    const QSize largest =
        screen ? screen->availableGeometry().size().expandedTo(minimumSize()) : QSize(1 << 14, 1 << 14);
    if (config_.width != -1) resize(std::clamp(config_.width, minimumWidth(), largest.width()), height());
    if (config_.height != -1) resize(width(), std::clamp(config_.height, minimumHeight(), largest.height()));
    if (screen) {
        // Centred, and no larger than the visible screen (a size stored at another scale
        // or on a larger screen would put the menu out of reach).
        const QRect area = screen->availableGeometry();
        const QSize frame = frameGeometry().size() - size();  // the window manager's border
        QRect wanted(QPoint(), size() + frame);
        wanted.moveCenter(area.center());
        const QRect fitted = FitToScreen(wanted, area, minimumSize() + frame);
        resize(fitted.size() - frame);
        move(fitted.topLeft());
    }
    for (int c = 0; c < 4; ++c) VST->applyStoredWidth(c, config_.col[c]);

    path->setText(QString::fromStdString(config_.output));
    formatbox->setCurrentIndex(std::clamp(config_.codec, 0, fmtCount - 1));
    config_.codec = formatbox->currentIndex();

    settings_ = std::make_unique<Tsettingsform>(config_, catalogue_, VersionText, this);
    // The Duration column shows a looped file as long as it will be rendered.
    listModel()->setProbe([this](const QString& file) { return ProbeMidiFile(file, EndingFor(config_)); });
    connect(settings_.get(), &Tsettingsform::alsoWriteChanged, this, &Tmainform::refreshAlsoWrite);
    refreshAlsoWrite();

    // As clicks do: a box whose state changes runs its handler.
    setBoxAsClick(keepfolders, config_.keepfolder);
    setBoxAsClick(samefolder, config_.samefolder);
    if (samefolder->isChecked()) applySameFolderState();

    if (WMACatalogue::Bind()) {
        try {
            catalogue_.configwma(config_);
        } catch (const std::exception&) {
            Dialogs().message(this, MsgIcon::Error, tr("Error"), EngineText(WMACatalogue::EnumerationErrorText));
        }
    } else {
        Dialogs().message(this, MsgIcon::Information, tr("Information"), EngineText(WMACatalogue::RuntimeMissingText));
    }
    settings_->refreshWmaLists();
    refreshSoundFontBar();
    connect(settings_.get(), &QDialog::finished, this, &Tmainform::refreshSoundFontBar);

    PendingFolders.clear();
}

void Tmainform::buildControls() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);

    layout->addWidget(buildSoundFontBar(central));
    VST = new TFileListView(central);
    VST->setObjectName(QStringLiteral("VST"));
    // The list gives way first when the window is small: at the minimum size it still shows
    // its header and a row, and every control below it keeps its full height.
    VST->setMinimumHeight(MinimumListHeight);
    layout->addWidget(VST, 1);

    previewRow_ = new QHBoxLayout;
    layout->addLayout(previewRow_);
    TPreviewPlayer::Hooks hooks;
    hooks.selectedPath = [this]() -> std::optional<QString> {
        std::vector<int> rows = VST->selectedRowList();
        if (rows.empty()) return std::nullopt;
        return listModel()->item(*std::min_element(rows.begin(), rows.end())).path;  // first in list order
    };
    hooks.effects = [this] { return config_.postprocessing; };
    hooks.ending = [this] { return EndingFor(config_); };
    hooks.interpolation = [this] { return InterpolationFor(config_); };
    preview_ = new TPreviewPlayer(std::move(hooks), central);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->SetUnavailable(previewUnavailable_);
    connect(preview_, &TPreviewPlayer::note, this, [this](const QString& text) { statusBar()->showMessage(text); });
    previewRow_->addWidget(preview_);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    formatbox = new QComboBox(central);
    formatbox->setObjectName(QStringLiteral("formatbox"));
    for (const WriterClass* format : WriterClasses)
        formatbox->addItem(QCoreApplication::translate("FormatEntries", format->boxText));
    // The box may be narrower than its longest entry at small window widths; it shows the
    // start of the entry then, and the full entries when it opens.
    formatbox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    formatbox->setMinimumContentsLength(8);  // "FLAC - F": the format stays readable
    alsowrite = new QToolButton(central);
    alsowrite->setObjectName(QStringLiteral("alsowrite"));
    alsowrite->setPopupMode(QToolButton::InstantPopup);
    alsowrite->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* alsoMenu = new QMenu(alsowrite);
    for (int f = 0; f < fmtCount; ++f) {
        QAction* entry = alsoMenu->addAction(QString::fromStdString(OutputExtensionOf(f)).toUpper());
        entry->setCheckable(true);
        connect(entry, &QAction::toggled, this, [this, f](bool on) {
            config_.alsowrite = WithAlsoWrite(config_.alsowrite, f, on);
            refreshAlsoWrite();
        });
    }
    alsowrite->setMenu(alsoMenu);
    Button3 = new QPushButton(tr("Encoder options"), central);
    Button3->setObjectName(QStringLiteral("Button3"));
    path = new QLineEdit(QStringLiteral("..."), central);
    path->setObjectName(QStringLiteral("path"));
    // A typed folder is taken when the box is left or Enter is pressed (see pathEdited).
    path->setToolTip(tr("Type a folder and press Enter, or choose one with Browse"));
    selectpath = new QPushButton(tr("Browse"), central);
    selectpath->setObjectName(QStringLiteral("selectpath"));
    openfolder = new QPushButton(tr("Open Folder"), central);
    openfolder->setObjectName(QStringLiteral("openfolder"));
    keepfolders = new QCheckBox(tr("Keep the original directory structure"), central);
    keepfolders->setObjectName(QStringLiteral("keepfolders"));
    samefolder = new QCheckBox(tr("Convert files to the same folder as original file"), central);
    samefolder->setObjectName(QStringLiteral("samefolder"));

    auto* formatLabel = new QLabel(tr("Output Format:"), central);
    formatLabel->setBuddy(formatbox);
    auto* pathLabel = new QLabel(tr("Output Folder:"), central);
    pathLabel->setBuddy(path);
    grid->addWidget(formatLabel, 0, 0);
    // "Also: ..." beside the format box, above Browse; "Encoder options" above Open Folder.
    grid->addWidget(formatbox, 0, 1);
    grid->addWidget(alsowrite, 0, 2);
    grid->addWidget(Button3, 0, 3);
    grid->addWidget(pathLabel, 1, 0);
    grid->addWidget(path, 1, 1);
    grid->addWidget(selectpath, 1, 2);
    grid->addWidget(openfolder, 1, 3);
    // One box a row, across the whole width: side by side, the second one's caption was cut
    // at the designed width, and at the minimum width neither fits beside the labels.
    grid->addWidget(keepfolders, 2, 0, 1, 4);
    grid->addWidget(samefolder, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    setCentralWidget(central);

    connect(formatbox, &QComboBox::currentIndexChanged, this, &Tmainform::formatboxChange);
    connect(Button3, &QPushButton::clicked, this, &Tmainform::Button3Click);
    connect(selectpath, &QPushButton::clicked, this, &Tmainform::selectpathClick);
    connect(path, &QLineEdit::editingFinished, this, &Tmainform::pathEdited);
    connect(openfolder, &QPushButton::clicked, this, &Tmainform::openfolderClick);
    connect(keepfolders, &QCheckBox::clicked, this, &Tmainform::keepfoldersClick);
    connect(samefolder, &QCheckBox::clicked, this, &Tmainform::samefolderClick);
}

void Tmainform::buildActions() {
    auto action = [this](const QString& text, AppIcon picture, const QKeySequence& key, void (Tmainform::*command)()) {
        auto* a = new QAction(IconFor(picture), text, this);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); });
        return a;
    };
    // Toolbar: pictures and captions.
    toolbar_ = addToolBar(tr("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(32, 32));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    struct Tool {
        const char* caption;
        const char* hint;
        AppIcon picture;
        void (Tmainform::*command)();
    };
    const Tool tools[] = {{QT_TR_NOOP("Add file(s)"), QT_TR_NOOP("Add files"), AppIcon::AddFiles, &Tmainform::AddFiles},
                          {QT_TR_NOOP("Add Folder"), "", AppIcon::AddFolder, &Tmainform::AddFolder1Click},
                          {QT_TR_NOOP("Delete"), QT_TR_NOOP("Delete files"), AppIcon::Delete, &Tmainform::DeleteSelected},
                          {QT_TR_NOOP("Clear"), QT_TR_NOOP("Clear conversion list"), AppIcon::Clear, &Tmainform::Clear},
                          {nullptr, nullptr, AppIcon::Help, nullptr},
                          {QT_TR_NOOP("Convert"), QT_TR_NOOP("Start conversion"), AppIcon::Convert, &Tmainform::Convert},
                          {nullptr, nullptr, AppIcon::Help, nullptr},
                          {QT_TR_NOOP("Settings"), QT_TR_NOOP("Program settings"), AppIcon::Settings, &Tmainform::settingsbuttonClick},
                          {QT_TR_NOOP("Help"), QT_TR_NOOP("Open help file"), AppIcon::Help, &Tmainform::Contents1Click}};
    for (const Tool& t : tools) {
        if (!t.caption) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* a = action(tr(t.caption), t.picture, {}, t.command);
        a->setToolTip(*t.hint ? tr(t.hint) : tr(t.caption));
        a->setObjectName(QStringLiteral("tool ") + QString::fromLatin1(t.caption));  // the English caption: tests find it
        toolbar_->addAction(a);
    }

    // Main menu with the window-wide shortcuts.
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(action(tr("Add Files..."), AppIcon::AddFiles, QKeySequence(QStringLiteral("Ctrl+A")), &Tmainform::AddFiles));
    file->addAction(action(tr("Add Folder"), AppIcon::AddFolder, QKeySequence(QStringLiteral("Ctrl+F")), &Tmainform::AddFolder1Click));
    file->addAction(action(tr("Delete Selected"), AppIcon::Delete, QKeySequence(Qt::Key_Delete), &Tmainform::DeleteSelected));
    file->addAction(action(tr("Clear All"), AppIcon::Clear, {}, &Tmainform::Clear));
    file->addSeparator();
    QAction* exit = action(tr("Exit"), AppIcon::Delete, QKeySequence(QStringLiteral("Alt+F4")), &Tmainform::Exit1Click);
    exit->setIcon(QIcon());
    // The desktop's own keys beside the ones the window always had (Ctrl+Q for Quit).
    exit->setShortcuts(QList<QKeySequence>{QKeySequence(QStringLiteral("Alt+F4"))} + QKeySequence::keyBindings(QKeySequence::Quit));
    exit->setObjectName(QStringLiteral("Exit1"));
    file->addAction(exit);
    QMenu* act = menuBar()->addMenu(tr("&Action"));
    act->addAction(action(tr("Convert"), AppIcon::Convert, QKeySequence(Qt::Key_F5), &Tmainform::Convert));
    act->addSeparator();
    QAction* settingsEntry =
        action(tr("Settings"), AppIcon::Settings, QKeySequence(QStringLiteral("Ctrl+S")), &Tmainform::settingsbuttonClick);
    settingsEntry->setShortcuts(QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+S"))} +
                                QKeySequence::keyBindings(QKeySequence::Preferences));
    act->addAction(settingsEntry);
    act->addSeparator();
    // Ctrl+A adds files, as it always did: selecting every row takes Ctrl+Shift+A.
    QAction* selectAll = action(tr("Select All"), AppIcon::AddFiles, QKeySequence(QStringLiteral("Ctrl+Shift+A")),
                                &Tmainform::SelectAllRows);
    selectAll->setIcon(QIcon());
    selectAll->setObjectName(QStringLiteral("SelectAll"));
    act->addAction(selectAll);
    QAction* pause = action(tr("Play/Pause Preview"), AppIcon::Pause, QKeySequence(Qt::Key_MediaTogglePlayPause),
                            &Tmainform::PausePreview);
    pause->setShortcuts({QKeySequence(Qt::Key_MediaTogglePlayPause), QKeySequence(Qt::Key_MediaPlay),
                         QKeySequence(Qt::Key_MediaPause)});
    act->addAction(pause);
    QAction* stopPreview = action(tr("Stop Preview"), AppIcon::Stop, QKeySequence(Qt::Key_MediaStop), &Tmainform::StopPreview);
    act->addAction(stopPreview);
    toolsMenu_ = menuBar()->addMenu(tr("&Tools"));
    toolsMenu_->setObjectName(QStringLiteral("Tools"));
    FillToolsMenu(*toolsMenu_, this);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(action(tr("Contents"), AppIcon::Help, QKeySequence(Qt::Key_F1), &Tmainform::Contents1Click));
    help->addSeparator();
    QAction* checkUpdates = action(tr("Check for Updates..."), AppIcon::Help, {}, &Tmainform::CheckUpdates1Click);
    checkUpdates->setIcon(QIcon());
    checkUpdates->setObjectName(QStringLiteral("CheckUpdates1"));
    help->addAction(checkUpdates);
    help->addSeparator();
    QAction* about = action(tr("About Quavrel"), AppIcon::About, {}, &Tmainform::AboutClick);
    about->setObjectName(QStringLiteral("About"));
    about->setMenuRole(QAction::AboutRole);
    help->addAction(about);

    // The list's context menu shows the same keys; they act through the main menu's entries.
    listMenu_ = new QMenu(this);
    auto listEntry = [this](const QString& text, AppIcon picture, const QKeySequence& key, void (Tmainform::*command)()) {
        auto* a = new QAction(IconFor(picture), text, listMenu_);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); });
        listMenu_->addAction(a);
    };
    listEntry(tr("Add File..."), AppIcon::AddFiles, QKeySequence(QStringLiteral("Ctrl+A")), &Tmainform::AddFiles);
    listEntry(tr("Delete File..."), AppIcon::Delete, QKeySequence(Qt::Key_Delete), &Tmainform::DeleteSelected);
    listEntry(tr("Clear All"), AppIcon::Clear, {}, &Tmainform::Clear);
    listEntry(tr("Select All"), AppIcon::AddFiles, QKeySequence(QStringLiteral("Ctrl+Shift+A")), &Tmainform::SelectAllRows);
    listMenu_->actions().constLast()->setIcon(QIcon());
    listMenu_->addSeparator();
    listEntry(tr("Convert"), AppIcon::Convert, QKeySequence(Qt::Key_F5), &Tmainform::Convert);
    listEntry(tr("Help"), AppIcon::Help, QKeySequence(Qt::Key_F1), &Tmainform::Contents1Click);
    connect(VST, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { listMenu_->popup(VST->viewport()->mapToGlobal(at)); });
    connect(VST->selectionModel(), &QItemSelectionModel::currentChanged, this, &Tmainform::showRowDetail);
    VST->installEventFilter(this);
}

void Tmainform::SelectAllRows() {
    VST->selectAll();
    VST->setFocus();
}

void Tmainform::PausePreview() { preview_->PauseClick(); }

void Tmainform::StopPreview() { preview_->StopBtnClick(); }

bool Tmainform::eventFilter(QObject* watched, QEvent* event) {
    if (watched == VST && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && preview_->reader() &&
            preview_->reader()->Opened()) {
            preview_->PauseClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

TFileListModel* Tmainform::listModel() const { return VST->listModel(); }

bool Tmainform::batchRunning() const { return batchThread_ && batchThread_->isRunning(); }

void Tmainform::formatboxChange(int index) {
    if (index >= 0) config_.codec = index;
    refreshAlsoWrite();
}

void Tmainform::refreshAlsoWrite() {
    if (!alsowrite) return;
    const std::vector<int> formats = FormatsWritten(config_);
    QStringList names;
    for (std::size_t i = 1; i < formats.size(); ++i)
        names.append(QString::fromStdString(OutputExtensionOf(formats[i])).toUpper());
    // Short enough to stay whole at the window's smallest width; the tool tip says more.
    const QString chosen = names.isEmpty() ? tr("none") : names.join(QStringLiteral(", "));
    alsowrite->setText(tr("Also: ") + chosen);
    alsowrite->setToolTip(tr("Also write, from the same rendering of each file: ") + chosen);
    // The main format is never offered as an extra: it is written anyway.
    const QList<QAction*> entries = alsowrite->menu()->actions();
    for (int f = 0; f < static_cast<int>(entries.size()); ++f) {
        const QSignalBlocker quiet(entries[f]);
        const bool main = f == config_.codec;
        entries[f]->setChecked(!main && (config_.alsowrite >> f & 1));
        entries[f]->setVisible(!main);
    }
    if (settings_) settings_->showAlsoWrite();
}

void Tmainform::settingsbuttonClick() { settings_->showNode(Tsettingsform::NodeGeneral); }

void Tmainform::Button3Click() { settings_->showNode(Tsettingsform::NodeFirstFormat + formatbox->currentIndex()); }

void Tmainform::Exit1Click() { close(); }

bool Tmainform::FormCloseQuery() {
    if (!ConversionRunning) return true;
    Dialogs().message(this, MsgIcon::None, tr("Operation in progress"),
                      tr("Operation in progress. Please wait..."));
    return false;
}

void Tmainform::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    exitWith(interrupted_ ? InterruptedExitCode : 0);  // the program ends with its main window
}

void Tmainform::FormClose() {
    closed_ = true;
    PendingFolders.clear();
    config_.width = width();
    config_.height = height();
    for (int c = 0; c < 4; ++c) config_.col[c] = VST->header()->sectionSize(c);
    if (settings_) settings_->hide();
    // An unattended run may end while a window of the same user is open: it leaves that
    // window's settings alone, as a second window does.
    SaveSettings(config_, settingsLoad_, options_.saveChangedOnly || Automated);
    settings_.reset();
    preview_->FreeReader();  // silenced before the engine goes
    FreeAudio();
    audioStarted_ = false;
}

void Tmainform::CheckUpdates1Click() { CheckUpdates(true); }

void Tmainform::CheckUpdates(bool report) {
    if (!updateCheck_) {
        UpdateSite site = UpdateSite::Maker();
        if (!options_.updateQuery.isEmpty()) site.versionQuery = options_.updateQuery;
        updatePrompts_ = std::make_unique<DialogUpdatePrompts>(this);
        updateCheck_ = new UpdateCheck(VersionText, *updatePrompts_, std::move(site), this);
    }
    // Returns at once; the answer, if any, comes from the event loop.
    updateCheck_->CheckUpdates(report);
}

QString Tmainform::helpFilePath() const {
    if (!options_.helpFile.isEmpty()) return options_.helpFile;
    const QString folder = QFile::decodeName(RunningProgramFolder().c_str());
    return QDir::cleanPath(folder + QStringLiteral("/../share/quavrel/quavrel.html"));
}

void Tmainform::AboutClick() {
    if (!about_) about_ = new TAboutDialog(VersionText, this);
    about_->show();
    about_->raise();
}

void Tmainform::Contents1Click() { OpenHelpFile(helpFilePath()); }

void Tmainform::OpenHelpFile(const QString& fileName) {
    const QString full = QFileInfo(fileName).absoluteFilePath();
    if (!QFileInfo(full).isFile()) {
        ShowStandardError(tr("Unable to open help file %1").arg(full));
    } else if (!Dialogs().openUrl(QUrl::fromLocalFile(full))) {
        // The manual is there; nothing on this desktop shows HTML: say where it is.
        ShowStandardError(tr("Unable to open help file %1").arg(full) + QStringLiteral("\n\n") +
                          tr("The manual exists, but no web browser is set up to show it. Open it with any browser."));
    }
}

void Tmainform::exitWith(int code) { options_.exitApplication(code); }

}  // namespace quavrel
