// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linkdialogs.h"

#include "config/configmodel.h"
#include "config/templates.h"
#include "document/configdocument.h"
#include "document/linkcontroller.h"

#include <QByteArrayList>
#include <QMainWindow>

class QAction;
class QActionGroup;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShortcut;
class QTabWidget;

namespace kez {

class FavoritesPage;
class GroupsPage;
class SourceZoneNamingPage;
class FavoriteGroupNamingPage;
class NetworkPage;
class QuickEqFiles;
class ZoneAudioPage;
class EqPresetPage;
class ResponseView;
class StatusLabel;
class ToolCommands;
class WindowRemote;

/// The program's working window: the menu, the eight pages and the status bar. The pages
/// show and edit the open configuration's model, which the document holds; the link
/// commands run in a controller that asks its questions through the window's dialogs.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum Page
    {
        ConfigurationFilePage,
        SourceZoneNaming,
        FavoriteGroupNaming,
        ZoneAudioControls,
        EqPresets,
        Favorites,
        Groups,
        Network,
    };

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    const ConfigModel &model() const { return m_document.model(); }
    /// The open configuration that the pages show and edit.
    ConfigDocument &document() { return m_document; }
    QTabWidget *pages() const { return m_pages; }
    QWidget *page(Page page) const;
    QPlainTextEdit *configPane() const { return m_configPane; }
    QPlainTextEdit *outputPane() const { return m_outputPane; }
    FavoritesPage *favoritesPage() const { return m_favoritesPage; }
    GroupsPage *groupsPage() const { return m_groupsPage; }
    SourceZoneNamingPage *sourceZoneNamingPage() const { return m_sourceZoneNaming; }
    FavoriteGroupNamingPage *favoriteGroupNamingPage() const { return m_favoriteGroupNaming; }
    NetworkPage *networkPage() const { return m_networkPage; }
    ZoneAudioPage *zoneAudioPage() const { return m_zoneAudioPage; }
    EqPresetPage *eqPresetPage() const { return m_eqPresetPage; }
    /// The quick EQ preset files, listed from the program's folder.
    QuickEqFiles *quickEqFiles() const { return m_quickEqFiles; }
    QString statusText() const;
    void setStatusText(const QString &text);
    /// Says what a command did ("Undone: Zone 1 volume"), before the live state while live.
    void showCommandStatus(const QString &done);
    QActionGroup *linkModeGroup() const { return m_linkModes; }
    LinkController *linkController() const { return m_link; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    /// The nominal EQ response below the pages, which "View" / "EQ Response" shows.
    ResponseView *responseView() const { return m_response; }
    /// Shows a transfer's progress in the status bar while one runs.
    QProgressBar *progressBar() const { return m_progress; }
    /// Ends the running transfer; shown beside the progress bar while one runs.
    QPushButton *cancelButton() const { return m_cancel; }
    /// The menu item captioned `caption`, with or without the "..." of an item that opens
    /// a dialog.
    QAction *action(const QString &caption) const;
    /// The phone remote, which "Tools" / "Remote Control..." starts.
    WindowRemote *remote() const { return m_remote; }



    /// Whether a configuration is loaded (rather than the empty state after a reset).
    bool isLoaded() const { return m_document.isLoaded(); }
    /// Adds a line to the output pane.
    void appendOutputLine(const QString &line);
    /// Replaces the output pane with these lines.
    void showOutputLines(const QByteArrayList &lines);
    /// Brings a page to the top without committing, as the program's own commands do.
    void showPage(Page page);
    /// Rebuilds the lists derived from the names: the zone list, the matrices' row labels,
    /// the favorites list and the preset lists.
    void refreshNameLists();

    /// Whether the loaded configuration differs from what was last loaded, saved or sent.
    bool isModified() const { return m_document.isModified(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    void connectLink();
    void showProgress(qint64 done, qint64 total);
    void setBusy(bool busy);
    void createPages();
    void fitTabsToWidth();
    void refreshZoneLabels(int lastZone, bool favorites, bool groups);
    void connectDocument();
    /// The empty state: the pages show their numbered zones, favorites and presets, and
    /// pages 2 to 8 are disabled.
    void showEmptyDocument();
    void showLoadedDocument();
    void showModel();
    /// Adds bytes to the end of the configuration pane, as they are.
    void appendConfigText(const QByteArray &bytes);
    void showMode(LinkController::Mode mode);
    void showStatusLine();
    void updateTitle();
    /// Every page shows the configuration as it now stands, after `differences` were made
    /// anywhere, with the zone and preset it shows, leaving the focus and what else is
    /// selected where they are; the lists derived from the names are rebuilt only when a
    /// name changed.
    void refreshPages(const QList<SettingDifference> &differences);
    /// A page brought to the top by the user: the EQ pages read the quick preset files anew.
    void onPageChanged();
    void showEdit(const SettingEdit &edit);
    void createEditMenu();
    void createViewMenu();
    /// The response panel shows the zone or preset of the EQ page on top, as its sliders
    /// stand.
    void refreshResponse();
    /// "Fit EQ to Measurement..." fits the bands of what an EQ page shows.
    void enableFitEq();

    ConfigDocument m_document;
    LinkDialogs m_linkDialogs{*this};
    QAction *m_undo;
    QAction *m_redo;
    QAction *m_fitEq;
    QTabWidget *m_pages;
    QPlainTextEdit *m_configPane;
    QPlainTextEdit *m_outputPane;
    FavoritesPage *m_favoritesPage;
    GroupsPage *m_groupsPage;
    SourceZoneNamingPage *m_sourceZoneNaming;
    FavoriteGroupNamingPage *m_favoriteGroupNaming;
    NetworkPage *m_networkPage;
    ZoneAudioPage *m_zoneAudioPage;
    EqPresetPage *m_eqPresetPage;
    QuickEqFiles *m_quickEqFiles;
    StatusLabel *m_status;
    QActionGroup *m_linkModes;
    /// The commands that start a transfer or replace the configuration, disabled while
    /// a transfer runs.
    QList<QAction *> m_linkCommands;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QShortcut *m_cancelShortcut;
    LinkController *m_link;
    ToolCommands *m_tools;
    WindowRemote *m_remote;
    ResponseView *m_response;
    QString m_commandStatus; ///< what the last command did, until the next edit
    QString m_liveStatus;    ///< while live, what live tuning is doing
};

} // namespace kez
