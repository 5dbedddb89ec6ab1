// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow.h"

#include "bandsliders.h"
#include "enablecontrols.h"
#include "eqpresetpage.h"
#include "favoritesmatrix.h"
#include "favoritespage.h"
#include "focusframestyle.h"
#include "groupsmatrix.h"
#include "groupspage.h"
#include "latin1.h"
#include "namegrid.h"
#include "namingpages.h"
#include "networkpage.h"
#include "quickeqfiles.h"
#include "responseview.h"
#include "selectionlist.h"
#include "statuslabel.h"
#include "toolcommands.h"
#include "windowremote.h"
#include "zoneaudiopage.h"

#include "dialogs.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace kez {

namespace {

// Sizes in pixels. The 430 includes the status bar, so the pages get 430 - 19 = 411; the response
// panel adds its 170 below them when shown.
constexpr int ClientWidth = 713;
constexpr int ClientHeight = 430;
constexpr int StatusBarHeight = 19;
constexpr int ResponseHeight = 170;

QPlainTextEdit *textPane(QWidget *parent, const QRect &geometry)
{
    auto *pane = new QPlainTextEdit(parent);
    pane->setGeometry(geometry);
    // Without wrapping, each line of text takes one row. The scroll bars are always on, so the
    // visible area does not change as text arrives.
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    pane->setTabChangesFocus(true); // a log, not an editor: Tab moves on
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setStyle(FocusFrameStyle::instance());
    return pane;
}

} // namespace

// The order of the steps matters. The tools, the remote and the menus need m_link; connectLink()
// and connectDocument() connect to the pages, so createPages() comes before them. The flags leave
// out a maximize button, in keeping with the fixed size.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::CustomizeWindowHint)
{
    setWindowTitle(tr("KEZ Configuration"));
    m_link = new LinkController(m_document, m_linkDialogs, this);
    m_tools = new ToolCommands(m_document, *m_link, this);
    connect(m_tools, &ToolCommands::statusChanged, this, &MainWindow::showCommandStatus);
    m_remote = new WindowRemote(m_document, *m_link, this);
    createMenus();
    createPages();

    m_status = new StatusLabel(this);
    statusBar()->addWidget(m_status, 1);
    m_progress = new QProgressBar(this);
    m_progress->setFixedSize(180, StatusBarHeight - 4);
    m_progress->setVisible(false);
    m_progress->setAccessibleName(tr("Transfer progress"));
    statusBar()->addPermanentWidget(m_progress);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setFixedHeight(StatusBarHeight - 2);
    m_cancel->setVisible(false);
    statusBar()->addPermanentWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, m_link, &LinkController::cancelTransfer);
    // Enabled while a transfer runs and at no other time; otherwise this window-wide shortcut
    // would take Escape away from the controls on the pages.
    m_cancelShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_cancelShortcut->setEnabled(false);
    connect(m_cancelShortcut, &QShortcut::activated, m_link, &LinkController::cancelTransfer);
    connectLink();
    connectDocument();
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setFixedHeight(StatusBarHeight);
    // The window takes exactly the size of its contents: the user cannot resize it, but it grows
    // and shrinks as the response panel is shown and hidden.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Comes last, when the document's signals are connected, so that the reset brings the pages to
    // their empty state.
    m_document.reset();
}

// The pages edit up to their last moment (an open name editor commits when it loses focus),
// so they go before the document does rather than with the window's children; what the
// document tells as it goes no longer reaches the window.
MainWindow::~MainWindow()
{
    // The remote was given a reference to the link, so it goes first.
    delete m_remote;
    delete m_link;
    delete takeCentralWidget();
    // The pages' last edits have reached the document by now. The undo stack is cut off
    // separately, because the Edit menu listens to it directly.
    m_document.disconnect(this);
    m_document.undoStack()->disconnect(this);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Asked before anything is stopped: if the user cancels, the window stays open with the remote
    // and the link still running.
    if (!m_link->files().settleUnsavedChanges(FileCommands::Closing::Window)) {
        event->ignore();
        return;
    }
    m_remote->stop();
    m_link->shutdown();
    QMainWindow::closeEvent(event);
}

/// The link tells the window what to show while a transfer runs.
void MainWindow::connectLink()
{
    connect(m_link, &LinkController::modeChanged, this, &MainWindow::showMode);
    connect(m_link, &LinkController::importStarted, this,
            [this] { showPage(ConfigurationFilePage); });
    // A message from the link replaces the result of the last command. It goes straight to the
    // bar, without the live state beside it.
    connect(m_link, &LinkController::statusChanged, this, [this](const QString &text) {
        m_commandStatus.clear();
        setStatusText(text);
    });
    connect(m_link, &LinkController::commandDone, this, &MainWindow::showCommandStatus);
    connect(m_link, &LinkController::liveStatusChanged, this, [this](const QString &status) {
        m_liveStatus = status;
        showStatusLine();
    });
    // Drops the live part from later status lines; the text now on the bar stays until the next
    // status replaces it.
    connect(m_link, &LinkController::liveChanged, this, [this](bool live) {
        if (!live)
            m_liveStatus.clear();
    });
    connect(m_link, &LinkController::outputLineAppended, this, &MainWindow::appendOutputLine);
    connect(m_link, &LinkController::outputReplaced, this, &MainWindow::showOutputLines);
    connect(m_link, &LinkController::progressed, this, &MainWindow::showProgress);
    connect(m_link, &LinkController::busyChanged, this, &MainWindow::setBusy);
    connect(m_link, &LinkController::liveChanged, m_networkPage, &NetworkPage::showLiveNote);
}

/// The panes, the pages and the title show the document as it changes.
void MainWindow::connectDocument()
{
    connect(&m_document, &ConfigDocument::cleared, this, &MainWindow::showEmptyDocument);
    connect(&m_document, &ConfigDocument::loaded, this, &MainWindow::showLoadedDocument);
    connect(&m_document, &ConfigDocument::modelReplaced, this, &MainWindow::showModel);
    // Replaces the whole pane, while textAppended adds to its end.
    connect(&m_document, &ConfigDocument::textReplaced, this,
            [this](const QByteArray &text) { m_configPane->setPlainText(fromBytes(text)); });
    connect(&m_document, &ConfigDocument::textAppended, this, &MainWindow::appendConfigText);
    connect(&m_document, &ConfigDocument::nameChanged, this, &MainWindow::updateTitle);
    connect(&m_document, &ConfigDocument::modifiedChanged, this, &MainWindow::updateTitle);
    connect(&m_document, &ConfigDocument::editShown, this, &MainWindow::showEdit);
    connect(&m_document, &ConfigDocument::changed, this, &MainWindow::refreshPages);
    // An edit makes what the status said of the last command ("Saved to ...") old news.
    connect(&m_document, &ConfigDocument::edited, this, [this] {
        if (m_commandStatus.isEmpty())
            return;
        m_commandStatus.clear();
        showStatusLine();
    });
    // The pages that show one item at a time ask the document to show another.
    connect(m_zoneAudioPage, &ZoneAudioPage::zoneShown, this,
            [this](int zone) { m_document.showItem(ConfigDocument::ShownItem::Zone, zone); });
    connect(m_eqPresetPage, &EqPresetPage::presetShown, this, [this](int preset) {
        m_document.showItem(ConfigDocument::ShownItem::Preset, preset);
    });
    connect(m_favoritesPage, &FavoritesPage::favoriteShown, this, [this](int favorite) {
        m_document.showItem(ConfigDocument::ShownItem::Favorite, favorite);
    });
    // Every edit goes to the document as the page tells it.
    const auto takeEdits = [this](auto *page) {
        // Each page class declares its own settingEdited, so the pointer to the signal needs the
        // concrete class, which is taken from the type of the argument.
        connect(page, &std::remove_pointer_t<decltype(page)>::settingEdited, &m_document,
                &ConfigDocument::edit);
    };
    takeEdits(m_sourceZoneNaming);
    takeEdits(m_favoriteGroupNaming);
    takeEdits(m_zoneAudioPage);
    takeEdits(m_eqPresetPage);
    takeEdits(m_favoritesPage);
    takeEdits(m_groupsPage);
    takeEdits(m_networkPage);
}

// Undo and redo show the page, and the zone, preset or favorite, that their step changed.
void MainWindow::showEdit(const SettingEdit &edit)
{
    using Setting = SettingEdit::Setting;
    // There is no default case, so a compiler can warn when a new setting has no page here.
    switch (edit.setting) {
    case Setting::ZoneBands:
    case Setting::ZoneBass:
    case Setting::ZoneTreble:
    case Setting::ZoneVolume:
    case Setting::ZoneBalance:
    case Setting::ZoneDspMode:
    case Setting::ZoneSystemEq:
        showPage(ZoneAudioControls);
        break;
    case Setting::PresetBands:
    case Setting::PresetName:
        showPage(EqPresets);
        break;
    case Setting::SourceName:
    case Setting::ZoneName: {
        showPage(SourceZoneNaming);
        NameGrid *grid = edit.setting == Setting::ZoneName ? m_sourceZoneNaming->zoneGrid()
                                                           : m_sourceZoneNaming->sourceGrid();
        // Items count from 1 and grid rows from 0, so zone 3 is row 2.
        grid->setCurrentIndex(grid->model()->index(edit.item - 1, 1));
        break;
    }
    case Setting::FavoriteName:
    case Setting::GroupName: {
        showPage(FavoriteGroupNaming);
        NameGrid *grid = edit.setting == Setting::FavoriteName
                             ? m_favoriteGroupNaming->favoriteGrid()
                             : m_favoriteGroupNaming->groupGrid();
        grid->setCurrentIndex(grid->model()->index(edit.item - 1, 1));
        break;
    }
    case Setting::FavoriteRoutes:
        showPage(Favorites);
        break;
    case Setting::GroupMember:
        showPage(Groups);
        break;
    case Setting::Dhcp:
    case Setting::IpAddress:
    case Setting::Netmask:
    case Setting::Gateway:
    case Setting::FrontPanelLock:
    case Setting::IrLock:
    case Setting::DisplayLevel:
        showPage(Network);
        break;
    }
    // showPage() keeps the tab widget silent, so the panel is not told of the new page and is
    // refreshed by hand.
    refreshResponse();
}

void MainWindow::showMode(LinkController::Mode mode)
{
    // The items are matched by the mode stored as their data, not by caption. setChecked() does
    // not emit triggered, so showing a mode does not select it again.
    for (QAction *item : m_linkModes->actions())
        item->setChecked(item->data().value<LinkController::Mode>() == mode);
}

void MainWindow::showProgress(qint64 done, qint64 total)
{
    if (total > 0) {
        m_progress->setFormat(tr("line %v of %m"));
        m_progress->setRange(0, int(total));
    } else {
        m_progress->setFormat(tr("%v bytes"));
        // A total of 0 means a count of bytes with no known end. The maximum doubles until it
        // reaches `done`: 9000 bytes take it from 8192 to 16384. setBusy() has to set a nonzero
        // maximum first, or the loop would not end.
        while (m_progress->maximum() < done)
            m_progress->setMaximum(m_progress->maximum() * 2);
    }
    m_progress->setValue(int(done));
}

/// While a transfer runs, nothing may start another one or change the mode under it; the
/// Cancel button and Escape end it.
void MainWindow::setBusy(bool busy)
{
    for (QAction *command : std::as_const(m_linkCommands))
        command->setEnabled(!busy);
    m_linkModes->setEnabled(!busy);
    // Reset both when a transfer starts and when it ends, so that each one begins at zero with the
    // range that showProgress() doubles.
    m_progress->setRange(0, 8192);
    m_progress->setValue(0);
    m_progress->setVisible(busy);
    m_cancel->setVisible(busy);
    m_cancelShortcut->setEnabled(busy);
}

// Undo and Redo name the step they take ("Undo Zone 3 volume") and do nothing while a
// transfer runs.
void MainWindow::createEditMenu()
{
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    QUndoStack *history = m_document.undoStack();
    m_undo = edit->addAction(tr("&Undo"));
    m_undo->setShortcut(QKeySequence::Undo);
    m_redo = edit->addAction(tr("&Redo"));
    m_redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Both items depend on the history and on the link, so this runs when a step is made or taken
    // back, when the clean state changes and when a transfer starts or ends. The call below sets
    // them up for the start.
    const auto refresh = [this, history] {
        const bool busy = m_link->busy();
        m_undo->setEnabled(history->canUndo() && !busy);
        m_redo->setEnabled(history->canRedo() && !busy);
        m_undo->setText(history->canUndo() ? tr("&Undo %1").arg(history->undoText()) : tr("&Undo"));
        m_redo->setText(history->canRedo() ? tr("&Redo %1").arg(history->redoText()) : tr("&Redo"));
    };
    connect(history, &QUndoStack::indexChanged, this, refresh);
    connect(history, &QUndoStack::cleanChanged, this, refresh);
    connect(m_link, &LinkController::busyChanged, this, refresh);
    refresh();
    connect(m_undo, &QAction::triggered, this, [this, history] {
        // Read before undo(), because afterwards undoText() names the step before this one. Redo
        // does the same with redoText().
        const QString step = history->undoText();
        history->undo();
        showCommandStatus(tr("Undone: %1").arg(step));
    });
    connect(m_redo, &QAction::triggered, this, [this, history] {
        const QString step = history->redoText();
        history->redo();
        showCommandStatus(tr("Redone: %1").arg(step));
    });
}

// The response panel sits below the pages, so none of the pages' controls moves; it is
// hidden until the user shows it, and stays as the user left it.
void MainWindow::createViewMenu()
{
    QMenu *view = menuBar()->addMenu(tr("&View"));
    QAction *response = view->addAction(tr("&EQ Response"));
    response->setCheckable(true);
    // Checked before the handler is connected: restoring the setting must not run it, as
    // m_response does not exist until createPages().
    response->setChecked(QSettings().value(QStringLiteral("view/eqResponse"), false).toBool());
    connect(response, &QAction::toggled, this, [this](bool shown) {
        QSettings().setValue(QStringLiteral("view/eqResponse"), shown);
        // Shown before the refresh, because refreshResponse() skips a hidden panel.
        m_response->setVisible(shown);
        refreshResponse();
    });
}

void MainWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    m_linkModes = new QActionGroup(this);
    // One row for each link mode: its caption, the mode kept as the item's data for showMode(),
    // and the method that a click calls.
    const std::tuple<QString, LinkController::Mode, void (LinkController::*)()> modes[] = {
        {tr("&File Mode"), LinkController::Mode::File, &LinkController::selectFileMode},
        {tr("Se&rial Mode"), LinkController::Mode::Serial, &LinkController::selectSerialMode},
        {tr("&Telnet Mode"), LinkController::Mode::Telnet, &LinkController::selectTelnetMode},
    };
    for (const auto &[caption, mode, select] : modes) {
        QAction *item = file->addAction(caption);
        item->setCheckable(true);
        item->setData(QVariant::fromValue(mode));
        m_linkModes->addAction(item);
        // Connected to triggered, which a user's click emits, and not to toggled, which showMode()
        // would also set off.
        connect(item, &QAction::triggered, m_link, select);
    }
    showMode(m_link->mode());
    QAction *newKez8 = file->addAction(tr("New KEZ-&8"));
    connect(newKez8, &QAction::triggered, m_link,
            [this] { m_link->newConfiguration(UnitModel::Kez8); });
    QAction *newKez16 = file->addAction(tr("New KEZ-1&6"));
    connect(newKez16, &QAction::triggered, m_link,
            [this] { m_link->newConfiguration(UnitModel::Kez16); });
    file->addSeparator();
    QAction *import = file->addAction(tr("&Import..."));
    import->setShortcut(QKeySequence::Open);
    connect(import, &QAction::triggered, m_link, &LinkController::importConfiguration);
    QAction *exportCommand = file->addAction(tr("&Export..."));
    connect(exportCommand, &QAction::triggered, m_link, &LinkController::exportConfiguration);
    QAction *save = file->addAction(tr("&Save"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, m_link, &LinkController::save);
    file->addSeparator();
    connect(file->addAction(tr("Import &Names...")), &QAction::triggered, m_tools,
            &ToolCommands::importNames);
    connect(file->addAction(tr("Export N&ames...")), &QAction::triggered, m_tools,
            &ToolCommands::exportNames);
    file->addSeparator();
    QAction *exit = file->addAction(tr("E&xit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    createEditMenu();
    createViewMenu();

    QMenu *tools = menuBar()->addMenu(tr("&Tools"));
    // In File Mode the comparison is with a file the user chooses.
    QAction *compare = tools->addAction(QString());
    // The caption depends on the mode. It is called once for the present mode, since modeChanged
    // tells just of later ones.
    const auto nameCompare = [compare](LinkController::Mode mode) {
        compare->setText(mode == LinkController::Mode::File ? tr("&Compare with File...")
                                                            : tr("&Compare with Unit..."));
    };
    nameCompare(m_link->mode());
    connect(m_link, &LinkController::modeChanged, compare, nameCompare);
    connect(compare, &QAction::triggered, m_link, &LinkController::compareWithUnit);
    QAction *live = tools->addAction(tr("&Live Tuning"));
    live->setCheckable(true);
    live->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // A click has already flipped the check mark, and triggered passes that new state to
    // setLive().
    connect(live, &QAction::triggered, m_link, &LinkController::setLive);
    // setBusy() disables these during a transfer; a new command that starts one or replaces the
    // configuration belongs here too.
    m_linkCommands = {import, exportCommand, newKez8, newKez16, live};
    // The check mark follows the link's own state, so it is right even when live tuning starts or
    // ends without a click on this item.
    connect(m_link, &LinkController::liveChanged, live, [live](bool on) {
        const QSignalBlocker blocker(live);
        live->setChecked(on);
    });
    QAction *verify = tools->addAction(tr("&Verify After Export"));
    verify->setCheckable(true);
    // Set before the connection, so that showing the stored choice does not store it again.
    verify->setChecked(m_link->verifiesAfterExport());
    connect(verify, &QAction::toggled, m_link, &LinkController::setVerifiesAfterExport);
    connect(tools->addAction(tr("Save &Report...")), &QAction::triggered, m_link,
            &LinkController::saveReport);
    m_fitEq = tools->addAction(tr("&Fit EQ to Measurement..."));
    m_fitEq->setEnabled(false);
    // The argument is true on the EQ Presets page, so that the fit goes to the preset shown, and
    // false on the zone page.
    connect(m_fitEq, &QAction::triggered, this, [this] {
        if (m_fitEq->isEnabled())
            m_tools->fitEq(m_pages->currentIndex() == EqPresets);
    });
    QAction *remote = tools->addAction(tr("Re&mote Control..."));
    remote->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(remote, &QAction::triggered, m_remote, &WindowRemote::showDialog);

    connect(menuBar()->addAction(tr("&About")), &QAction::triggered, this,
            [this] { createAboutBox(this)->exec(); });
}

void MainWindow::createPages()
{
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *client = new QWidget(central);
    // The pages lie at fixed positions inside this 713 by 411 area. The column layout around it
    // exists to place the response panel underneath.
    client->setFixedSize(ClientWidth, ClientHeight - StatusBarHeight);
    column->addWidget(client);
    m_response = new ResponseView(central);
    m_response->setFixedSize(ClientWidth, ResponseHeight);
    // Reads the same key as the View menu's item, so the panel and its check mark agree at
    // startup.
    m_response->setVisible(QSettings().value(QStringLiteral("view/eqResponse"), false).toBool());
    column->addWidget(m_response);
    setCentralWidget(central);
    m_pages = new QTabWidget(client);
    m_pages->setGeometry(8, 0, 697, 409);
    m_pages->tabBar()->setStyle(FocusFrameStyle::instance());

    auto *filePage = new QWidget;
    m_configPane = textPane(filePage, {4, 4, 345, 361});
    m_outputPane = textPane(filePage, {356, 4, 321, 361});
    m_configPane->setAccessibleName(tr("Configuration text"));
    m_outputPane->setAccessibleName(tr("Output"));
    m_sourceZoneNaming = new SourceZoneNamingPage(model());
    m_favoriteGroupNaming = new FavoriteGroupNamingPage(model());
    m_favoritesPage = new FavoritesPage(model());
    m_groupsPage = new GroupsPage(model());
    m_networkPage = new NetworkPage(model());
    // Made before the zone and preset pages, which are both given this one object and so offer the
    // same files.
    m_quickEqFiles =
        new QuickEqFiles(QuickEqFiles::defaultFolder(QCoreApplication::applicationDirPath()), this);
    m_zoneAudioPage = new ZoneAudioPage(model(), *m_quickEqFiles);
    m_eqPresetPage = new EqPresetPage(model(), *m_quickEqFiles);

    // The tabs have to be added in the order of the Page values: page(), showPage() and the loops
    // over the pages use a Page as the tab index. addTab() also takes ownership of each page.
    m_pages->addTab(filePage, tr("Configuration File"));
    m_pages->addTab(m_sourceZoneNaming, tr("Source / Zone Naming"));
    m_pages->addTab(m_favoriteGroupNaming, tr("Favorite / Group Naming"));
    m_pages->addTab(m_zoneAudioPage, tr("Zone Audio Controls"));
    m_pages->addTab(m_eqPresetPage, tr("EQ Presets"));
    m_pages->addTab(m_favoritesPage, tr("Favorites"));
    m_pages->addTab(m_groupsPage, tr("Groups"));
    m_pages->addTab(m_networkPage, tr("Network"));

    // Measures the captions, so it has to follow the last addTab().
    fitTabsToWidth();

    connect(m_pages, &QTabWidget::currentChanged, this, &MainWindow::onPageChanged);
    connect(m_pages, &QTabWidget::currentChanged, this, &MainWindow::refreshResponse);
    connect(m_pages, &QTabWidget::currentChanged, this, &MainWindow::enableFitEq);
    // The panel follows every change of the configuration (refreshPages) and the zone or
    // preset shown.
    connect(m_zoneAudioPage->zoneList(), &SelectionList::userSelected, this,
            &MainWindow::refreshResponse);
    connect(m_eqPresetPage->presetList(), &SelectionList::userSelected, this,
            &MainWindow::refreshResponse);
    connect(m_eqPresetPage, &EqPresetPage::presetNamesChanged, m_zoneAudioPage,
            &ZoneAudioPage::showPresetNames);
    // The page just asks for the copy; the tools carry it out on the document.
    connect(m_zoneAudioPage, &ZoneAudioPage::copyRequested, m_tools, &ToolCommands::copyZoneAudio);
    // The matrices' zone labels follow the zone names whenever the name grids paint.
    connect(m_sourceZoneNaming->zoneGrid(), &NameGrid::painted, this,
            [this] { refreshZoneLabels(MaxZones, true, true); });
    connect(m_sourceZoneNaming->sourceGrid(), &NameGrid::painted, this,
            [this] { refreshZoneLabels(MaxZones, true, false); });
}

/// The eight captions must all be visible in the fixed window; the platform's font may be
/// wider than the one the layout was made for, so the tab font shrinks until they fit.
void MainWindow::fitTabsToWidth()
{
    QTabBar *tabs = m_pages->tabBar();
    if (tabs->sizeHint().width() <= m_pages->width())
        return;
    // Narrower padding comes first, and the font shrinks only if that is not enough.
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 5px; }"
                                       "QTabBar::tab:selected { background: palette(base); }"
                                       "QTabBar::tab:hover { background: palette(light); }"));
    QFont font = tabs->font();
    // Goes down by half a point at a time, for example 9, 8.5, 8, and stops when the captions fit
    // or the size is no longer above 6.5, even if they are still too wide. A font sized in pixels
    // reports -1 points and is left alone.
    while (tabs->sizeHint().width() > m_pages->width() && font.pointSizeF() > 6.5) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        tabs->setFont(font);
    }
}

QWidget *MainWindow::page(Page page) const
{
    return m_pages->widget(page);
}

QString MainWindow::statusText() const
{
    // The whole text, even where the bar shows it cut.
    return m_status->fullText();
}

void MainWindow::showCommandStatus(const QString &done)
{
    // Trimmed because showStatusLine() puts its own space in front.
    m_commandStatus = done.trimmed();
    showStatusLine();
}

// While live, what a command did stays beside the live state that follows it: "Undone:
// Zone 1 volume; live: raising Zone 1 volume to 0 dB".
void MainWindow::showStatusLine()
{
    QStringList parts;
    if (!m_commandStatus.isEmpty())
        parts << m_commandStatus;
    // The live state starts in lower case when it follows a command's result, as in " Saved; live:
    // on", and keeps its capital when it stands alone. The test above it also keeps front() from
    // being called on an empty string.
    if (!m_liveStatus.isEmpty())
        parts << (parts.isEmpty() ? m_liveStatus : m_liveStatus.front().toLower() + m_liveStatus.mid(1));
    setStatusText(parts.isEmpty() ? QString() : u' ' + parts.join(QStringLiteral("; ")));
}

void MainWindow::setStatusText(const QString &text)
{
    m_status->setFullText(text);
    // What the bar cannot show whole stays whole in the Output pane.
    if (m_status->isVisible() && m_status->isCut())
        appendOutputLine(text.trimmed());
}

QAction *MainWindow::action(const QString &caption) const
{
    // Looks through every action below the window and returns the first whose caption fits, with
    // or without the dots: "Import" finds "&Import...". The caption has to be in the language
    // shown.
    for (QAction *item : findChildren<QAction *>()) {
        const QString shown = QString(item->text()).remove(u'&'); // the mnemonic's mark aside
        if (shown == caption || shown == caption + QStringLiteral("..."))
            return item;
    }
    // Callers have to expect null when no caption fits.
    return nullptr;
}

void MainWindow::showPage(Page page)
{
    // Blocks currentChanged, so a page shown by the program does not set off the handlers that a
    // user's click on a tab does, such as the rescan in onPageChanged().
    const QSignalBlocker blocker(m_pages);
    m_pages->setCurrentIndex(page);
}

void MainWindow::appendConfigText(const QByteArray &bytes)
{
    // A cursor of its own adds at the end wherever the user's cursor or selection is.
    // appendPlainText() would start a new line for each chunk, and a chunk may begin in the middle
    // of one.
    QTextCursor end(m_configPane->document());
    end.movePosition(QTextCursor::End);
    end.insertText(fromBytes(bytes));
    m_configPane->setTextCursor(end);
    m_configPane->ensureCursorVisible();
}

void MainWindow::appendOutputLine(const QString &line)
{
    // Unlike the configuration pane, this one takes whole lines, and each starts a new one.
    m_outputPane->appendPlainText(line);
}

void MainWindow::showOutputLines(const QByteArrayList &lines)
{
    QStringList text;
    for (const QByteArray &line : lines)
        text << fromBytes(line);
    m_outputPane->setPlainText(text.join(u'\n'));
}

void MainWindow::showEmptyDocument()
{
    m_fitEq->setEnabled(false);
    m_outputPane->clear();
    m_favoritesPage->reset();
    m_groupsPage->reset();
    // With no configuration there are no names to list, so the zones appear by number.
    m_zoneAudioPage->showNumberedZones();
    m_zoneAudioPage->zoneList()->selectRow(0);
    m_eqPresetPage->presetList()->selectRow(0);
    m_favoriteGroupNaming->refresh();
    m_quickEqFiles->scanEqFiles();
    // Starts at the second page: the Configuration File page stays enabled, so its text can be
    // read while nothing is loaded.
    for (int page = SourceZoneNaming; page <= Network; ++page)
        enableControls(m_pages->widget(page), false);
}

/// After a load or a failed import: the reader's log in the output pane, and every page
/// enabled and showing the model.
void MainWindow::showLoadedDocument()
{
    // Asks the document whether it is loaded, so after a failed import with nothing open the
    // command stays off.
    enableFitEq();
    for (int page = SourceZoneNaming; page <= Network; ++page)
        enableControls(m_pages->widget(page), true);
    showOutputLines(m_document.readLog());
    showModel();
    updateTitle();
}

// Every page shows the model, with its current zone, favorite and preset: after a load, and
// after undo or redo. The lists are set without their handlers, which would store the
// controls of the item shown before into the model.
void MainWindow::showModel()
{
    const ConfigModel &shown = model();
    m_favoritesPage->markUnavailable();
    m_sourceZoneNaming->showLoadedCounts(shown.zoneCount, shown.sourceCount);
    m_groupsPage->markUnavailable();
    // Zones, favorites and presets count from 1 and list rows from 0: zone 1 is row 0. The row is
    // set first and the controls are loaded by the next call, since selectRow() does not do it.
    m_zoneAudioPage->zoneList()->selectRow(shown.currentZone - 1);
    m_zoneAudioPage->loadZoneControls(shown.currentZone);
    m_favoritesPage->showFavoriteRow(shown.currentFavorite - 1);
    m_favoritesPage->loadFavorite(shown.currentFavorite);
    m_eqPresetPage->presetList()->selectRow(shown.currentPreset - 1);
    m_eqPresetPage->loadPreset(shown.currentPreset);
    m_eqPresetPage->fillPresetLists();
    m_favoriteGroupNaming->refresh();
    m_networkPage->showSettings();
    refreshNameLists();
    m_networkPage->applyDhcpRule();
    refreshResponse();
}

// Runs after each change, even those made on the pages themselves, so it refreshes what is shown
// and does not load every page anew as showModel() does.
void MainWindow::refreshPages(const QList<SettingDifference> &differences)
{
    // Edits made elsewhere (a phone's) may show another zone or preset.
    m_zoneAudioPage->zoneList()->selectRow(model().currentZone - 1);
    m_eqPresetPage->presetList()->selectRow(model().currentPreset - 1);
    m_zoneAudioPage->refreshZone();
    m_eqPresetPage->refreshPreset();
    m_favoritesPage->refreshRouting();
    m_sourceZoneNaming->refresh();
    m_favoriteGroupNaming->refresh();
    m_groupsPage->refresh();
    m_networkPage->showSettings();
    m_networkPage->applyDhcpRule();
    // A drag changes the configuration many times a second; the names rarely.
    if (std::any_of(differences.begin(), differences.end(), [](const SettingDifference &change) {
            // A changed count matters as much as a changed name, because the zone list ends at the
            // number of zones in use.
            return change.field == SettingField::Name || change.field == SettingField::Count;
        }))
        refreshNameLists();
    refreshResponse();
}

// The fit sets the bands of what an EQ page shows.
void MainWindow::enableFitEq()
{
    const int onTop = m_pages->currentIndex();
    // Needs both a loaded configuration and one of the two EQ pages on top, so it is asked again
    // at each load and each change of tab.
    m_fitEq->setEnabled(isLoaded() && (onTop == ZoneAudioControls || onTop == EqPresets));
}

void MainWindow::refreshResponse()
{
    // A hidden panel is not kept up to date; the View menu refreshes it when it is shown again.
    if (!m_response->isVisible())
        return;
    // Every page other than EQ Presets shows the response of the current zone.
    if (m_pages->currentIndex() == EqPresets)
        m_response->showPreset(model(), model().currentPreset);
    else
        m_response->showZone(model(), model().currentZone);
}

void MainWindow::refreshNameLists()
{
    // Labels the rows of the configuration's own zones; the name grids' painting covers all rows
    // up to MaxZones.
    refreshZoneLabels(model().zoneCount, true, true);
    m_zoneAudioPage->showZoneNames(zoneNameList(model()));

    QStringList favorites;
    for (const QByteArray &name : model().favoriteNames)
        favorites << fromBytes(name);
    m_favoritesPage->setFavoriteEntries(favorites);
    m_eqPresetPage->refreshPresetNames();
}

void MainWindow::onPageChanged()
{
    const int onTop = m_pages->currentIndex();
    // The EQ files are looked up again each time one of these pages comes to the top, so files
    // added while the program runs turn up.
    if (onTop == ZoneAudioControls || onTop == EqPresets)
        m_quickEqFiles->scanEqFiles();
}

void MainWindow::updateTitle()
{
    // Built as "KEZ Configuration - name*": the name is left out while the document has none, and
    // the star marks unsaved changes.
    QString title = tr("KEZ Configuration");
    if (!m_document.name().isEmpty())
        title += QStringLiteral(" - ") + m_document.name();
    if (m_document.isModified())
        title += u'*';
    // Several signals lead here, often with nothing new to show, so an unchanged title is not set
    // again.
    if (title != windowTitle())
        setWindowTitle(title);
}

/// Copies the names of zones 1 to `lastZone` into the row labels of the chosen matrices.
void MainWindow::refreshZoneLabels(int lastZone, bool favorites, bool groups)
{
    // The limit keeps the index within MaxZones whatever count the caller passes. Labels count
    // from 1 and zoneNames from 0, so row 1 takes zoneNames[0].
    for (int z = 1; z <= std::min(lastZone, MaxZones); ++z) {
        const QString name = fromBytes(model().zoneNames[z - 1]);
        if (favorites)
            m_favoritesPage->matrix()->setRowLabel(z, name);
        if (groups)
            m_groupsPage->matrix()->setRowLabel(z, name);
    }
}

} // namespace kez
