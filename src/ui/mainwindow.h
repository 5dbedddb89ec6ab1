#pragma once

#include "config/configmodel.h"
#include "document/configdocument.h"
#include "config/templates.h"
#include "link/linkrules.h"
#include "link/linecount.h"

#include <QByteArray>
#include <QMainWindow>

#include <optional>

class QAction;
class QActionGroup;
class QLabel;
class QMessageBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShortcut;
class QTabWidget;

namespace kez {

/// A configuration as the window holds it, kept aside while an import runs so that a
/// failed import can put it back.
struct OpenConfiguration
{
    ConfigDocument::State document;
    QByteArray paneText;
    QString log;
};

class FavoritesPage;
class GroupsPage;
class SourceZoneNamingPage;
class FavoriteGroupNamingPage;
class NetworkPage;
class QuickEqFiles;
class ZoneAudioPage;
class EqPresetPage;
class LinkCommands;

/// The program's working window: the menu, the eight pages and the status bar. It holds the
/// one configuration model that every page shows and edits.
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

    ConfigModel &model() { return m_document.model(); }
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
    QActionGroup *linkModeGroup() const { return m_linkModes; }
    LinkCommands *linkCommands() const { return m_link; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    /// Shows a transfer's progress in the status bar while one runs.
    QProgressBar *progressBar() const { return m_progress; }
    /// Ends the running transfer; shown beside the progress bar while one runs.
    QPushButton *cancelButton() const { return m_cancel; }
    QAction *action(const QString &caption) const;

    /// Places the window whole inside `available` (a screen's free area): centred when it
    /// fits, else shrunk to fit with its pages scrolling.
    void fitOnScreen(const QRect &available);

    /// The box that "About" shows; the caller runs it.
    static QMessageBox *createAboutBox(QWidget *parent);

    /// Back to the empty state: panes emptied, the model at its reset values, the pages
    /// showing their numbered zones, favorites and presets, pages 2 to 8 disabled.
    void resetConfiguration();
    /// Reads the configuration pane into the model and shows it on every page.
    void loadConfiguration();
    /// Whether a configuration is loaded (rather than the empty state after a reset).
    bool isLoaded() const { return m_document.isLoaded(); }
    /// The loaded configuration with every page's edits committed; none in the empty state.
    std::optional<OpenConfiguration> openConfiguration();
    /// Shows a configuration taken with openConfiguration() again, on every page. The
    /// configuration pane keeps what it shows unless `withPaneText`.
    void restoreConfiguration(const OpenConfiguration &configuration, bool withPaneText);
    /// Puts a configuration text into the configuration pane, byte for byte.
    void setConfigText(const QByteArray &text);
    /// Adds bytes to the end of the configuration pane, as they are.
    void appendConfigText(const QByteArray &bytes);
    /// Adds a line of its own to the configuration pane's log.
    void appendConfigLine(const QByteArray &line);
    /// The configuration pane's lines as they are counted for the importing status.
    const LineCount &configLineCount() const { return m_configLines; }
    /// Adds a line to the output pane.
    void appendOutputLine(const QString &line);
    /// Replaces the output pane with these lines.
    void showOutputLines(const QByteArrayList &lines);
    /// Brings a page to the top without committing, as the program's own commands do.
    void showPage(Page page);
    /// The commit step: stores the open editors into the model and rebuilds the lists
    /// derived from the names. Runs on every page change by the user, ends every load and
    /// begins every Export.
    void commitPages();
    /// "New KEZ-8" and "New KEZ-16": a fresh configuration from a built-in template, once
    /// the user agreed to drop unsaved changes.
    void loadTemplate(UnitModel unit);

    /// Notes that the configuration as it stands now is what `name` (a file, a unit, a
    /// template) holds; the title names it, and changes after this count as unsaved.
    void markSaved(const QString &name);
    /// Whether the loaded configuration differs from what was last loaded, saved or sent;
    /// commits the pages first, so that edits still in an editor count.
    bool isModified();
    /// Asks "Discard the changes to ...?" when there are unsaved changes; true when there
    /// are none or the user agreed. Cancel is the default answer.
    bool confirmDiscard();
    /// What is open, as the title shows it: a file name, a unit or a template; empty when
    /// nothing was ever loaded.
    QString documentName() const { return m_document.name(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    void connectLink();
    void showProgress(qint64 done, qint64 total);
    void setBusy(bool busy);
    void createPages();
    void fitTabsToWidth();
    void onAbout();
    void saveReport();
    void refreshZoneLabels(int lastZone, bool favorites, bool groups);
    void showLoadedModel();
    void showModel();
    void updateTitle();
    /// Stores what the pages that show one item at a time hold into the model.
    void storeShownItems();
    /// Brings the model, the edit history and the title up to date after a press, key or
    /// wheel turn.
    void noteEdits();
    void createEditMenu();


    ConfigDocument m_document;
    bool m_editCheckPending = false;
    QAction *m_undo;
    QAction *m_redo;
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
    QLabel *m_status;
    QActionGroup *m_linkModes;
    QByteArray m_configText; ///< the bytes put into the configuration pane
    LineCount m_configLines;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QShortcut *m_cancelShortcut;
    LinkCommands *m_link;
};

} // namespace kez
