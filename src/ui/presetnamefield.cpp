// SPDX-License-Identifier: GPL-3.0-or-later
#include "presetnamefield.h"

#include "latin1.h"

namespace kez {

PresetNameField::PresetNameField(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new Latin1Validator(this));
    // textEdited comes for the user's changes only, before textChanged, which comes for
    // every change: so the user's edit is compared with the text before it.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_shown = text; });
    connect(this, &QLineEdit::textEdited, this, &PresetNameField::keepToTheLimit);
}

// Shown again unchanged, the name keeps the cursor and what Ctrl+Z could take back.
void PresetNameField::showName(const QString &name)
{
    if (name != text())
        setText(name);
}

// An edit may leave the name as long as the part of it that the edit kept, or 15
// characters, whichever is more: a longer loaded name is never cut, shrinks as the user
// deletes, and neither typing nor a paste adds characters beyond that.
void PresetNameField::keepToTheLimit(const QString &edited)
{
    const QString before = m_shown;
    qsizetype kept = 0;
    while (kept < before.size() && kept < edited.size() && before[kept] == edited[kept])
        ++kept;
    qsizetype keptAtEnd = 0;
    while (keptAtEnd < before.size() - kept && keptAtEnd < edited.size() - kept &&
           before[before.size() - 1 - keptAtEnd] == edited[edited.size() - 1 - keptAtEnd])
        ++keptAtEnd;
    const qsizetype limit = std::max<qsizetype>(TypedLength, kept + keptAtEnd);
    if (edited.size() <= limit)
        return;
    const qsizetype inserted = limit - kept - keptAtEnd;
    const QString allowed = edited.left(kept + inserted) + edited.right(keptAtEnd);
    setText(allowed);
    setCursorPosition(int(kept + inserted));
}

} // namespace kez
