// SPDX-License-Identifier: GPL-3.0-or-later
// The line under a format page that names a combination its format cannot write (an MP3 or
// M4A bit rate its sample rate cannot reach), kept up to date while the page's controls change.
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/engine_texts.h"
#include "app/settings/settings_form.h"
#include "app/settings/settings_widgets.h"
#include "engine/output_format.h"
#include "writers/writer.h"

namespace quavrel {

void Tsettingsform::addProblemLine(const WriterClass& format, QWidget* page, QVBoxLayout* column) {
    // Convert refuses the combination too.
    auto* problem = new QLabel(page);
    problem->setObjectName(QString::fromLatin1(format.extension) + QStringLiteral("problem"));
    problem->setWordWrap(true);
    ShowAsWarning(problem);
    column->addWidget(problem);
    const auto codec = std::find(WriterClasses.begin(), WriterClasses.end(), &format) - WriterClasses.begin();
    problemLabels_.push_back({static_cast<int>(codec), problem});
    for (const BoundControl& c : formatControls_) {
        if (!page->isAncestorOf(c.widget)) continue;
        if (auto* box = qobject_cast<QComboBox*>(c.widget))
            connect(box, &QComboBox::currentIndexChanged, this, &Tsettingsform::showSettingsProblems);
        if (auto* spin = qobject_cast<QSpinBox*>(c.widget))
            connect(spin, &QSpinBox::valueChanged, this, &Tsettingsform::showSettingsProblems);
    }
}

void Tsettingsform::showSettingsProblems() {
    for (const auto& [codec, label] : problemLabels_) {
        TConfig asFormat = config_;
        asFormat.codec = codec;
        const QString problem = EngineText(FormatSettingsProblem(asFormat));
        label->setText(problem);
        label->setVisible(!problem.isEmpty());
    }
}

}  // namespace quavrel
