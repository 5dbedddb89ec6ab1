// SPDX-License-Identifier: GPL-3.0-or-later
#include "configdocument.h"

#include "editstep.h"

#include "config/commandreader.h"
#include "config/configdiff.h"
#include "config/configwriter.h"
#include "config/rangelimits.h"

#include <QFileInfo>

namespace kez {

// Keeps one configuration as raw text, as a model and as the text last saved, and tells of changes
// by signals. Loading turns the raw text into the model; edits then change the model alone, and
// the document counts as modified while the model's written form differs from the saved text.
// Changes go onto the undo stack as steps. The newest step may stay open to take in further edits
// of the same setting, so it has to be closed or forgotten before any other step is pushed or the
// stack is cleared.
void ConfigDocument::setText(const QByteArray &text)
{
    m_text = text;
    m_textLines.clear();
    m_textLines.add(text);
    emit textReplaced(text);
}

void ConfigDocument::appendText(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    m_text += bytes;
    m_textLines.add(bytes);
    emit textAppended(bytes);
}

void ConfigDocument::appendTextLine(const QByteArray &line)
{
    // When the text stops in the middle of a line, that line is ended first, so the new one is not
    // joined to it.
    appendText((m_textLines.atLineStart() ? QByteArray() : QByteArray("\r\n")) + line + "\r\n");
}

void ConfigDocument::reset()
{
    // With nothing loaded isModified() is false, so the check at the end reports an unmodified
    // document whatever the model holds.
    m_loaded = false;
    m_name.clear();
    m_filePath.clear();
    m_holder = ConfigHolder::Other;
    m_savedText.clear();
    m_readLog.clear();
    resetConfiguration(m_model);
    m_openStep = nullptr;
    emit cleared();
    setText({});
    emit nameChanged(m_name);
    checkModified();
}

namespace {

/// The model as a load leaves it: zone, favorite and preset 1 shown, and held as their
/// pages show them.
ConfigModel withFirstItemsShown(ConfigModel model)
{
    // The numbers are set first because they pick the zone and preset that are then limited.
    model.currentZone = 1;
    model.currentFavorite = 1;
    model.currentPreset = 1;
    return withShownItemsLimited(std::move(model));
}

} // namespace

// What is saved is the model as the load rule leaves it, with or without a window.
void ConfigDocument::load()
{
    m_readLog.clear();
    readConfigurationText(m_model, m_text, &m_readLog);
    m_model = withFirstItemsShown(m_model);
    m_loaded = true;
    // Taken after the limiting: a zone 1 volume of 10 is held as 0 and saved as 0, so a fresh load
    // is unmodified.
    m_savedText = writeConfigurationText(m_model);
    // Forgotten before the stack is cleared, which deletes the step it points at.
    m_openStep = nullptr;
    m_undoStack.clear();
    emit loaded();
    checkModified();
}

void ConfigDocument::loadText(const QByteArray &text)
{
    // This also drops the name, path and holder, so they have to be recorded after the load.
    reset();
    setText(text);
    load();
}

void ConfigDocument::restore(const State &state, bool withText)
{
    // Taken before reset() empties m_text, which is the text to keep when `withText` is false.
    const QByteArray text = withText ? state.text : m_text;
    reset();
    setText(text);
    m_model = withFirstItemsShown(state.model);
    m_name = state.name;
    m_filePath = state.filePath;
    m_holder = state.holder;
    // The state's own saved text, not one written from the model, so changes unsaved then still
    // count as unsaved.
    m_savedText = state.savedText;
    m_readLog = state.readLog;
    m_loaded = true;
    emit loaded();
    emit nameChanged(m_name);
    checkModified();
}

void ConfigDocument::markSaved(const QString &name)
{
    recordSaved(name, QString(), ConfigHolder::Other, m_model);
}

void ConfigDocument::markUnitHolds(const QString &name)
{
    recordSaved(name, QString(), ConfigHolder::Unit, m_model);
}

void ConfigDocument::markUnitHolds(const QString &name, const ConfigModel &sent)
{
    // What was sent may differ from the model: if a volume of 10 went out as 0, the document stays
    // modified.
    recordSaved(name, QString(), ConfigHolder::Unit, sent);
}

void ConfigDocument::markSavedToFile(const QString &path)
{
    const QFileInfo file(path);
    recordSaved(file.fileName(), file.absoluteFilePath(), ConfigHolder::File, m_model);
}

// The file path is set before nameChanged, so that whoever it tells sees both.
void ConfigDocument::recordSaved(const QString &name, const QString &filePath, ConfigHolder holder,
                                 const ConfigModel &saved)
{
    m_filePath = filePath;
    m_holder = holder;
    m_name = name;
    m_savedText = writeConfigurationText(saved);
    emit nameChanged(m_name);
    checkModified();
}

QString ConfigDocument::fileBaseName() const
{
    // Only the last suffix is dropped: "hall.old.kez" gives "hall.old".
    if (!m_filePath.isEmpty())
        return QFileInfo(m_filePath).completeBaseName();
    if (m_name.isEmpty())
        return QStringLiteral("configuration");
    QString name = m_name;
    // The name may hold characters that separate paths: "A/B: Hall" becomes "A-B- Hall".
    for (QChar &c : name) {
        if (c == u':' || c == u'/' || c == u'\\')
            c = u'-';
    }
    return name;
}


void ConfigDocument::showItem(ShownItem item, int number)
{
    // The copy gets the limited values and the same shown number, so the comparison below finds
    // only what the limiting changed.
    ConfigModel shown = m_model;
    switch (item) {
    case ShownItem::Zone:
        m_model.currentZone = number;
        shown.currentZone = number;
        shown.zone(number) = limitedAsShown(shown.zone(number));
        break;
    case ShownItem::Preset:
        m_model.currentPreset = number;
        shown.currentPreset = number;
        shown.preset(number) = limitedToRanges(shown.preset(number));
        break;
    case ShownItem::Favorite: // a matrix shows every route as it is
        m_model.currentFavorite = number;
        return;
    }
    // Before a load only the shown number moves; no value is limited and no step is made.
    if (!m_loaded)
        return;
    const QList<SettingDifference> differences = compareConfigurations(m_model, shown);
    if (differences.isEmpty())
        return;
    // Held as its page shows it: a step of its own, which undo takes back.
    closeOpenStep();
    // The model still has its old values here, unlike in edit(), which changes it before the push.
    m_undoStack.push(
        new EditStep(*this, m_model, shown, changeName(differences), EditStep::NotYetDone));
}

void ConfigDocument::edit(const SettingEdit &edit)
{
    if (!m_loaded)
        return;
    const bool joins = m_openStep && m_openStep->edit()->sameSettingAs(edit);
    if (!joins)
        closeOpenStep();
    // Comes before the copy is taken, so limiting a newly shown item is not counted among this
    // edit's differences.
    if (!edit.by.isEmpty())
        showEditedItem(edit);
    const ConfigModel before = m_model;
    applySettingEdit(m_model, edit);
    const QList<SettingDifference> differences = compareConfigurations(before, m_model);
    if (!differences.isEmpty()) {
        QString name = changeName(differences);
        if (!edit.by.isEmpty())
            name += QStringLiteral(" (%1)").arg(edit.by);
        // Pushed onto an open step of the same setting, the step merges into it.
        m_undoStack.push(new EditStep(*this, before, m_model, name, edit));
        // Read back from the stack, because a step that merged into the one before it is deleted
        // by the push.
        m_openStep = const_cast<EditStep *>(
            static_cast<const EditStep *>(m_undoStack.command(m_undoStack.index() - 1)));
    } else if (joins && edit.hold == SettingEdit::Hold::Released) {
        // A release that changes no value pushes no step, so the open one is closed here; later
        // edits of the setting would otherwise join it.
        m_openStep->close();
    }
    if (m_openStep && !m_openStep->isOpen())
        m_openStep = nullptr;
    if (!differences.isEmpty()) {
        emit changed(differences);
        checkModified();
    }
    // Sent even when the edit changed nothing, unlike changed().
    emit edited();
}

// An edit made elsewhere than on the pages changes an item they may not show: the zone or
// preset it changed is shown instead, as the user's choosing it would.
void ConfigDocument::showEditedItem(const SettingEdit &edit)
{
    const std::optional<ShownItem> item = itemChangedBy(edit);
    if (item && shownNumber(m_model, *item) != edit.item)
        showItem(*item, edit.item);
}

std::optional<ConfigDocument::ShownItem> ConfigDocument::itemChangedBy(const SettingEdit &edit)
{
    using Setting = SettingEdit::Setting;
    switch (edit.setting) {
    case Setting::ZoneBands:
    case Setting::ZoneBass:
    case Setting::ZoneTreble:
    case Setting::ZoneVolume:
    case Setting::ZoneBalance:
    case Setting::ZoneDspMode:
    case Setting::ZoneSystemEq:
        return ShownItem::Zone;
    case Setting::PresetBands:
    case Setting::PresetName:
        return ShownItem::Preset;
    case Setting::FavoriteRoutes:
        return ShownItem::Favorite;
    default:
        return std::nullopt;
    }
}

// Returns a reference, so that showEditedItem() can read the number and replaceModel() can set it.
int &ConfigDocument::shownNumber(ConfigModel &model, ShownItem item)
{
    switch (item) {
    case ShownItem::Zone:
        return model.currentZone;
    case ShownItem::Preset:
        return model.currentPreset;
    case ShownItem::Favorite:
        break;
    }
    return model.currentFavorite;
}

const ConfigModel &ConfigDocument::settledModel() const
{
    // While a value is being typed, the model from before the step is given, so a half-typed value
    // is not taken as settled. That reference belongs to the step and must not be kept past it.
    if (m_openStep && m_openStep->edit()->hold == SettingEdit::Hold::Typing)
        return m_openStep->before();
    return m_model;
}

void ConfigDocument::closeOpenStep()
{
    if (m_openStep)
        m_openStep->close();
    m_openStep = nullptr;
}

void ConfigDocument::replaceModel(const ConfigModel &model, const SettingEdit *shown)
{
    closeOpenStep();
    // Compared before the assignment, while the old model is still there.
    const QList<SettingDifference> differences = compareConfigurations(m_model, model);
    m_model = model;
    // A user's edit changed what was shown then; a command's may have changed another zone.
    if (const std::optional<ShownItem> item = shown ? itemChangedBy(*shown) : std::nullopt)
        shownNumber(m_model, *item) = shown->item;
    emit modelReplaced();
    if (shown)
        emit editShown(*shown);
    if (!differences.isEmpty())
        emit changed(differences);
    checkModified();
}

void ConfigDocument::adoptModel(const ConfigModel &model, const QString &stepName,
                                const std::optional<SettingEdit> &changed)
{
    closeOpenStep();
    // The model is not assigned here: the push runs the step, which brings it in. A step is made
    // even when both models are equal.
    m_undoStack.push(
        new EditStep(*this, m_model, model, stepName, EditStep::NotYetDone, changed));
}

bool ConfigDocument::isModified() const
{
    // Comparing the written text means that undoing back to the saved values makes the document
    // unmodified again.
    return m_loaded && writeConfigurationText(m_model) != m_savedText;
}

QList<SettingDifference> ConfigDocument::unsavedChanges() const
{
    if (!isModified())
        return {};
    return compareConfigurations(readConfiguration(m_savedText), m_model);
}

ReportDetails ConfigDocument::reportDetails() const
{
    ReportDetails details;
    details.source = m_name.isEmpty() ? tr("the open configuration") : m_name;
    details.holder = m_holder;
    for (const SettingDifference &change : unsavedChanges())
        details.changesNotHeld << change.text();
    return details;
}

void ConfigDocument::checkModified()
{
    const bool modified = isModified();
    // The signal goes out only when the state flips, so this may be called after any change.
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

} // namespace kez
