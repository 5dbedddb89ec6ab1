// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configmodel.h"

#include <QByteArrayList>
#include <QMetaType>

#include <functional>

/// Every value of a model as one readable line each ("zone 3 Volume -44"), so that two
/// models compared as dumps show the first field where they differ.
QByteArrayList dumpModel(const kez::ConfigModel &model);

/// A change to a model, used by test tables to say what reading some lines must do.
using ModelChange = std::function<void(kez::ConfigModel &)>;
Q_DECLARE_METATYPE(ModelChange)
