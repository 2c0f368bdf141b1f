// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's Tools menu: one entry per companion program (LaunchCompanion).
class QMenu;
class QWidget;

namespace quavrel {

// Adds the six companion entries to `menu`; messages are shown over `owner`.
void FillToolsMenu(QMenu& menu, QWidget* owner);

}  // namespace quavrel
