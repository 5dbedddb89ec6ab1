// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QSize>

class QFontMetrics;
class QLineEdit;

namespace kez {

/// The average character width and the character height of a font, measured over the
/// letters A to Z and a to z.
QSize averageCharSize(const QFontMetrics &metrics);

/// A small modal prompt for one line of text, laid out in units of the average character
/// size of its font so that it suits any font.
class InputQueryDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxLength = 255;

    InputQueryDialog(const QString &caption, const QString &prompt, const QString &value,
                     const QString &example = {}, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }

    /// Shows the prompt modally. On OK, `value` takes the field's text and the result is
    /// true; on any other close `value` stays as it was. An `example` of what to type shows
    /// in the empty field and as the field's tooltip.
    static bool inputQuery(QWidget *parent, const QString &caption, const QString &prompt,
                           QString &value, const QString &example = {});

private:
    QLineEdit *m_field;
};

} // namespace kez
