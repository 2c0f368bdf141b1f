// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace quavrel {

namespace {

// The installed translators; replaced as a whole when the language changes.
struct Installed {
    std::unique_ptr<QTranslator> qt;
    std::unique_ptr<QTranslator> own;
};

Installed& Current() {
    static Installed installed;
    return installed;
}

}  // namespace

QString TranslationsFolder() {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/quavrel/translations"));
}

bool InstallTranslations(const QLocale& locale, const QString& folder) {
    Installed& now = Current();
    for (auto* old : {now.qt.get(), now.own.get()})
        if (old) QCoreApplication::removeTranslator(old);
    now = Installed{std::make_unique<QTranslator>(), std::make_unique<QTranslator>()};
    QLocale::setDefault(locale);
    if (now.qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(now.qt.get());
    const bool own = now.own->load(locale, QStringLiteral("quavrel"), QStringLiteral("_"), folder);
    if (own) QCoreApplication::installTranslator(now.own.get());
    return own;
}

}  // namespace quavrel
