// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's frame: the navigation tree, the stack of pages (each built in a file of
// its own), Ok, and showing the record on every page.
#include "app/settings/settings_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/app_icons.h"
#include "app/settings/rehearsal_page.h"
#include "app/settings/stems_page.h"
#include "writers/writer.h"

namespace quavrel {

Tsettingsform::Tsettingsform(TConfig& config, WMACatalogue& catalogue, const QString& versionText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint),
      config_(config), catalogue_(catalogue), versionText_(versionText) {
    setWindowTitle(tr("Settings"));
    setModal(false);

    NavTreeView1 = new QTreeWidget(this);
    NavTreeView1->setObjectName(QStringLiteral("NavTreeView1"));
    NavTreeView1->setHeaderHidden(true);
    NavTreeView1->setRootIsDecorated(false);
    NavTreeView1->setIndentation(4);
    NavTreeView1->setFixedWidth(129);
    NavTreeView1->setIconSize(QSize(16, 16));
    NavTreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    NavTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < NodeCount; ++i) {
        QString caption = i == NodeGeneral ? tr("General")
                           : i == NodeSoundFont ? tr("SoundFont")
                           : i == NodeAbout ? tr("About")
                           : i == NodeStems ? tr("Stems")
                           : i == NodeRehearsal ? tr("Rehearsal")
                                            : QString::fromLatin1(WriterClasses[static_cast<std::size_t>(i - NodeFirstFormat)]->shortName);
        auto* item = new QTreeWidgetItem(NavTreeView1, QStringList(caption));
        AppIcon picture = AppIcon::AudioFormat;
        if (i == NodeGeneral) picture = AppIcon::Settings;
        if (i == NodeSoundFont) picture = AppIcon::SoundFont;
        if (i == NodeAbout) picture = AppIcon::About;
        if (i == NodeStems || i == NodeRehearsal) picture = AppIcon::Settings;
        item->setIcon(0, IconFor(picture));
    }

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setBackgroundRole(QPalette::Base);
    panel->setAutoFillBackground(true);
    Notebook1 = new QStackedWidget(panel);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    for (int i = 0; i < NodeCount; ++i) {
        QWidget* page = nullptr;
        if (i == NodeGeneral) page = buildGeneral();
        else if (i == NodeSoundFont) page = buildSoundFont();
        else if (i == NodeAbout) page = buildAbout();
        else if (i == NodeStems) page = stems_ = new StemsPage(config_, this);
        else if (i == NodeRehearsal) page = rehearsal_ = new RehearsalPage(config_, this);
        else if (i == NodeFirstFormat + int{fmtWMA}) page = buildWma();
        else if (i == NodeFirstFormat + int{fmtAMR}) page = buildAmr();
        else page = buildFormatPage(*WriterClasses[static_cast<std::size_t>(i - NodeFirstFormat)]);
        page->setObjectName(PageName(i));
        Notebook1->addWidget(page);
    }
    // One rehearsal mix in place of the output cannot go with stems: the Rehearsal page's
    // line says so as soon as stems are chosen.
    connect(stems_, &StemsPage::stemsChanged, rehearsal_, &RehearsalPage::showConfig);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->addWidget(Notebook1);

    auto* Button1 = new QPushButton(tr("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::hide);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(NavTreeView1);
    top->addWidget(panel, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(NavTreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        if (item->parent()) return;  // only top-level nodes have pages
        NavTreeView1Change(NavTreeView1->indexOfTopLevelItem(item));
    });

    FormCreate();
    NavTreeView1->setCurrentItem(NavTreeView1->topLevelItem(NodeGeneral));

    // Fixed size: the designed 482 x 307, or what the desktop's fonts need.
    adjustSize();
    setFixedSize(size().expandedTo(QSize(482, 307)));
}

QString Tsettingsform::PageName(int node) {
    if (node == NodeGeneral) return QStringLiteral("general");
    if (node == NodeSoundFont) return QStringLiteral("sf2");
    if (node == NodeStems) return QStringLiteral("stems");
    if (node == NodeRehearsal) return QStringLiteral("rehearsal");
    if (node >= NodeFirstFormat && node < NodeStems)
        return QString::fromLatin1(WriterClasses[static_cast<std::size_t>(node - NodeFirstFormat)]->extension);
    return QStringLiteral("about");
}

void Tsettingsform::FormCreate() {
    showGeneral();
    showSoundFontInfo();
    showFormatPages();
    stems_->showConfig();
    rehearsal_->showConfig();
    Label11->setText(tr("Version ") + versionText_);
}

void Tsettingsform::NavTreeView1Change(int node) {
    if (node >= 0 && node < Notebook1->count()) Notebook1->setCurrentIndex(node);
}

void Tsettingsform::showNode(int node) {
    node = std::clamp(node, 0, static_cast<int>(NodeCount) - 1);
    NavTreeView1->setCurrentItem(NavTreeView1->topLevelItem(node));
    NavTreeView1->scrollToItem(NavTreeView1->topLevelItem(node));
    show();
    raise();
    activateWindow();
}

int Tsettingsform::currentNode() const {
    QTreeWidgetItem* item = NavTreeView1->currentItem();
    return item ? NavTreeView1->indexOfTopLevelItem(item) : -1;
}

int Tsettingsform::currentPage() const { return Notebook1->currentIndex(); }

void Tsettingsform::setBusy(bool busy) { Notebook1->setEnabled(!busy); }

}  // namespace quavrel
