// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The maker's web site, a build setting (CMake cache variable QUAVREL_MAKER_SITE, scheme
// and host, compiled in): the update check asks it for the newest version, and the
// product page is there.
#include <QString>
#include <QUrl>

namespace quavrel {

// The site's base address as configured, e.g. "https://www.tarnwick.example".
QString MakerSiteAddress();
// Its host name, shown in the update message.
QString MakerSiteHost();
// A page of the site: `path` starts with "/".
QUrl MakerPage(const QString& path);
// "/pad/php.php3?pad=/quavrel/quavrel.xml&field=version": the newest release's version.
QUrl VersionQueryUrl();
// "/quavrel/": the product page, opened to download a newer version.
QUrl ProductPageUrl();
// "support@" and the site's domain (its host without a leading "www.").
QString SupportMailAddress();

}  // namespace quavrel
