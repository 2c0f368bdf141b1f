// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's WMA page: the codec catalogue's two lists, and a line naming a stored
// format that the chosen codec's list lacks (Convert refuses it too).
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/engine_texts.h"
#include "app/settings/settings_form.h"
#include "app/settings/settings_widgets.h"
#include "writers/wma_catalogue.h"

namespace quavrel {

QWidget* Tsettingsform::buildWma() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(2);
    wmacodec = new QComboBox(page);
    wmacodec->setObjectName(QStringLiteral("wmacodec"));
    wmaformat = new QComboBox(page);
    wmaformat->setObjectName(QStringLiteral("wmaformat"));
    wmaformat->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    wmaformat->setMinimumContentsLength(30);
    AddCaptioned(column, tr("WMA Encoder:"), wmacodec);
    AddCaptioned(column, tr("WMA Encoder Format:"), wmaformat);
    // The format list names this format "Microsoft Windows Media 9 Encoder" and the list above
    // names the codec versions: one line says that both are the same thing.
    auto* same = new QLabel(tr("The output format's Windows Media encoder writes with the codec chosen here "
                               "(Windows Media Audio, version 1 or 2)."),
                            page);
    same->setObjectName(QStringLiteral("wmanote"));
    same->setWordWrap(true);
    column->addSpacing(12);
    column->addWidget(same);
    wmaproblem_ = new QLabel(page);
    wmaproblem_->setObjectName(QStringLiteral("wmaproblem"));
    wmaproblem_->setWordWrap(true);
    wmaproblem_->setVisible(false);
    ShowAsWarning(wmaproblem_);
    column->addSpacing(8);
    column->addWidget(wmaproblem_);
    column->addStretch(1);
    connect(wmacodec, &QComboBox::currentIndexChanged, this, &Tsettingsform::wmacodecChange);
    connect(wmaformat, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) config_.wmaformat = i;
        showWmaProblem();
    });
    return page;
}

void Tsettingsform::wmacodecChange(int index) {
    if (index < 0) return;
    config_.wmacodec = index;
    catalogue_.configwma3(index);
    refreshWmaFormats();  // wmaformat keeps its value until a format is picked
}

void Tsettingsform::refreshWmaLists() {
    const QSignalBlocker quietCodecs(wmacodec);
    wmacodec->clear();
    for (const std::string& name : catalogue_.WMACodecList()) wmacodec->addItem(QString::fromStdString(name));
    wmacodec->setCurrentIndex(catalogue_.selectedCodec());
    refreshWmaFormats();
}

void Tsettingsform::refreshWmaFormats() {
    {
        const QSignalBlocker quietFormats(wmaformat);
        wmaformat->clear();
        for (const std::string& name : catalogue_.WMAFormatList()) wmaformat->addItem(QString::fromStdString(name));
        wmaformat->setCurrentIndex(catalogue_.selectedFormat());
    }
    showWmaProblem();
}

void Tsettingsform::showWmaProblem() {
    // Only once the catalogue has listed something: without WMA encoders there is nothing to pick.
    const std::string problem =
        catalogue_.WMACodecList().empty() ? std::string() : catalogue_.ChoiceProblem(config_.wmacodec, config_.wmaformat);
    wmaproblem_->setText(EngineText(problem));
    wmaproblem_->setVisible(!problem.empty());
}

}  // namespace quavrel
