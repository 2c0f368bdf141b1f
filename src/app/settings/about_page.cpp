// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's About page: the program's name and version, its web site and mail address.
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include "app/app_icons.h"
#include "app/dialog_service.h"
#include "app/maker_info.h"
#include "app/settings/settings_form.h"
#include "app/update/maker_site.h"

namespace quavrel {

QWidget* Tsettingsform::buildAbout() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    auto* head = new QHBoxLayout;
    auto* picture = new QLabel(page);
    picture->setPixmap(IconFor(AppIcon::Program).pixmap(32, 32));
    auto* name = new QLabel(QString::fromLatin1(ProductName), page);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    name->setFont(bold);
    Label11 = new QLabel(page);
    Label11->setObjectName(QStringLiteral("Label11"));
    auto* names = new QVBoxLayout;
    names->addWidget(name);
    names->addWidget(Label11);
    head->addWidget(picture, 0, Qt::AlignTop);
    head->addSpacing(8);
    head->addLayout(names, 1);
    column->addLayout(head);
    column->addSpacing(16);

    // The links take the palette's link colour (QPalette::Link), so they read on dark themes.
    auto link = [page](const QString& href, const QString& shown, const char* objectName) {
        auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(href, shown.toHtmlEscaped()), page);
        label->setObjectName(QString::fromLatin1(objectName));
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setOpenExternalLinks(false);
        label->setCursor(Qt::PointingHandCursor);
        QObject::connect(label, &QLabel::linkActivated, label, [](const QString& url) { Dialogs().openUrl(QUrl(url)); });
        return label;
    };
    auto* links = new QGridLayout;
    auto* Label15 = new QLabel(tr("Web-site:"), page);
    auto* Label17 = new QLabel(tr("E-mail:"), page);
    Label15->setObjectName(QStringLiteral("Label15"));
    Label17->setObjectName(QStringLiteral("Label17"));
    links->addWidget(Label15, 0, 0);
    const QString site = ProductPageUrl().toString();
    links->addWidget(link(site, site, "weblink"), 0, 1);
    links->addWidget(Label17, 1, 0);
    links->addWidget(link(QStringLiteral("mailto:") + SupportMailAddress(), SupportMailAddress(), "maillink"), 1, 1);
    links->setColumnStretch(1, 1);
    column->addLayout(links);
    column->addStretch(1);
    return page;
}

}  // namespace quavrel
