// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/wait_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_state.h"

namespace quavrel {

TWaitForm::TWaitForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(tr("Scanning the folder..."));
    setModal(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 0);  // busy indicator: the bar keeps moving
    ProgressBar1->setTextVisible(false);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    Button1 = new QPushButton(tr("Cancel"), panel);
    Button1->setDefault(true);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    panelLayout->addStretch(1);
    panelLayout->addWidget(Button1);
    panelLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* barRow = new QVBoxLayout;
    barRow->setContentsMargins(16, 24, 16, 16);
    barRow->addWidget(ProgressBar1);
    layout->addLayout(barRow, 1);
    layout->addWidget(panel);
    resize(313, 118);

    connect(Button1, &QPushButton::clicked, this, &TWaitForm::Button1Click);
}

void TWaitForm::Button1Click() { RequestCancel(); }

void TWaitForm::reject() { Button1Click(); }

}  // namespace quavrel
