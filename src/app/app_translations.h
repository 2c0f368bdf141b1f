// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window in the user's language: Qt's own texts (dialog buttons, file dialogs) from
// Qt's translations, the program's from share/quavrel/translations beside the program.
// Numbers follow the locale through QLocale. The command-line converter stays English.
#include <QLocale>
#include <QString>

namespace quavrel {

// Where the program's .qm files are: share/quavrel/translations beside bin/ (the build tree
// puts them at the same place relative to the program).
QString TranslationsFolder();
// Installs the translations for `locale` (replacing those installed before) and makes it
// the default locale for number formatting. True when the program's own translation for
// that language was found (English needs none).
bool InstallTranslations(const QLocale& locale, const QString& folder = TranslationsFolder());

}  // namespace quavrel
