#include "configdocument.h"

#include "editstep.h"

#include "config/commandreader.h"
#include "config/configdiff.h"
#include "config/configwriter.h"

namespace kez {

void ConfigDocument::reset()
{
    m_loaded = false;
    m_name.clear();
    m_savedText.clear();
    resetConfiguration(m_model);
    m_recorded = m_model;
    checkModified();
}

void ConfigDocument::read(QByteArrayView text, QByteArrayList *log)
{
    readConfigurationText(m_model, text, log);
}

void ConfigDocument::setLoaded()
{
    m_loaded = true;
    m_savedText = writeConfigurationText(m_model);
    m_recorded = m_model;
    m_undoStack.clear();
    checkModified();
}

void ConfigDocument::restore(const State &state)
{
    m_model = state.model;
    m_name = state.name;
    m_savedText = state.savedText;
    m_loaded = true;
    m_recorded = m_model;
    checkModified();
}

void ConfigDocument::markSaved(const QString &name)
{
    m_name = name;
    m_savedText = writeConfigurationText(m_model);
    checkModified();
}

namespace {

/// A step's name from what it changed: the setting when one changed ("Zone 3 volume"),
/// a favorite's routing, or the settings of the first one named ("Zone 1 settings").
QString stepName(const QList<SettingDifference> &differences)
{
    QString name = differences.front().setting;
    if (const qsizetype comma = name.indexOf(QStringLiteral(", zone")); comma > 0)
        name = name.left(comma) + QStringLiteral(" routing");
    else if (differences.size() > 1)
        name = name.section(u' ', 0, 1) + QStringLiteral(" settings");
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

} // namespace

void ConfigDocument::recordEdit()
{
    const QList<SettingDifference> differences = compareConfigurations(m_recorded, m_model);
    if (!differences.isEmpty())
        m_undoStack.push(new EditStep(*this, m_recorded, m_model, stepName(differences)));
    m_recorded = m_model;
}

void ConfigDocument::replaceModel(const ConfigModel &model)
{
    m_model = model;
    m_recorded = model;
    emit changed();
    checkModified();
}

bool ConfigDocument::isModified() const
{
    return m_loaded && writeConfigurationText(m_model) != m_savedText;
}

void ConfigDocument::checkModified()
{
    const bool modified = isModified();
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

} // namespace kez
