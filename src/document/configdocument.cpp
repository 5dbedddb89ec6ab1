#include "configdocument.h"

#include "config/commandreader.h"
#include "config/configwriter.h"

namespace kez {

void ConfigDocument::reset()
{
    m_loaded = false;
    m_name.clear();
    m_savedText.clear();
    resetConfiguration(m_model);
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
    checkModified();
}

void ConfigDocument::restore(const State &state)
{
    m_model = state.model;
    m_name = state.name;
    m_savedText = state.savedText;
    m_loaded = true;
    checkModified();
}

void ConfigDocument::markSaved(const QString &name)
{
    m_name = name;
    m_savedText = writeConfigurationText(m_model);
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
