// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/update/maker_site.h"

#ifndef QUAVREL_MAKER_SITE
#error "QUAVREL_MAKER_SITE (the maker's web site) must be defined by the build"
#endif

namespace quavrel {

QString MakerSiteAddress() {
    QString site = QStringLiteral(QUAVREL_MAKER_SITE);
    while (site.endsWith(u'/')) site.chop(1);
    return site;
}

QString MakerSiteHost() { return QUrl(MakerSiteAddress()).host(); }

QUrl MakerPage(const QString& path) { return QUrl(MakerSiteAddress() + path); }

QUrl VersionQueryUrl() {
    return MakerPage(QStringLiteral("/pad/php.php3?pad=/quavrel/quavrel.xml&field=version"));
}

QUrl ProductPageUrl() { return MakerPage(QStringLiteral("/quavrel/")); }

QString SupportMailAddress() {
    QString domain = MakerSiteHost();
    if (domain.startsWith(QLatin1String("www."))) domain.remove(0, 4);
    return QStringLiteral("support@") + domain;
}

}  // namespace quavrel
