// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/preview/preview_player.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include "app/app_icons.h"
#include "app/dialog_service.h"
#include "app/preview/play_time.h"
#include "app/preview/seek_slider.h"
#include "engine/midi_reader.h"

namespace quavrel {

TPreviewPlayer::TPreviewPlayer(Hooks hooks, QWidget* parent) : QWidget(parent), hooks_(std::move(hooks)) {
    // The style's own media pictures are pale enough to look disabled: the program's are used.
    auto button = [this](const char* name, AppIcon picture, const char* hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(IconFor(picture));
        b->setToolTip(QString::fromLatin1(hint));
        b->setAutoRaise(true);
        return b;
    };
    PlayBtn = button("PlayBtn", AppIcon::Play, "Play");
    StopBtn = button("StopBtn", AppIcon::Stop, "Stop playback");
    PauseBtn = new QToolButton(this);
    PauseBtn->setObjectName(QStringLiteral("PauseBtn"));
    PauseBtn->setIcon(IconFor(AppIcon::Pause));
    PauseBtn->setToolTip(tr("Pause or resume playback (Space)"));
    PauseBtn->setAutoRaise(true);
    PauseBtn->setCheckable(true);
    PlayBtn->setCheckable(true);
    PosBar = new TSeekSlider(this);
    PosBar->setObjectName(QStringLiteral("PosBar"));
    PosBar->setRange(0, 100);
    PosBar->setToolTip(tr("Playback position"));
    timeLabel = new QLabel(QStringLiteral("00:00/00:00"), this);
    timeLabel->setObjectName(QStringLiteral("timeLabel"));
    unavailableLabel_ = new QLabel(this);
    unavailableLabel_->setObjectName(QStringLiteral("previewUnavailable"));
    unavailableLabel_->hide();
    PlayTimer = new QTimer(this);
    PlayTimer->setObjectName(QStringLiteral("PlayTimer"));
    PlayTimer->setInterval(TimerInterval);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(PlayBtn);
    row->addWidget(PauseBtn);
    row->addWidget(StopBtn);
    row->addWidget(PosBar, 1);
    row->addSpacing(4);
    row->addWidget(timeLabel);
    row->addWidget(unavailableLabel_);

    connect(PlayBtn, &QToolButton::clicked, this, &TPreviewPlayer::PlayBtnClick);
    connect(StopBtn, &QToolButton::clicked, this, &TPreviewPlayer::StopBtnClick);
    connect(PauseBtn, &QToolButton::clicked, this, &TPreviewPlayer::PauseClick);
    showState();
    connect(PlayTimer, &QTimer::timeout, this, &TPreviewPlayer::PlayTimerTimer);
    connect(PosBar, &QSlider::valueChanged, this, &TPreviewPlayer::PosBarChange);
}

TPreviewPlayer::~TPreviewPlayer() = default;

void TPreviewPlayer::SetUnavailable(const QString& why) {
    unavailable_ = why;
    unavailableLabel_->setText(tr("No audio device: no preview"));
    unavailableLabel_->setToolTip(why);
    unavailableLabel_->setVisible(!why.isEmpty());
    PlayBtn->setToolTip(why.isEmpty() ? QStringLiteral("Play") : tr("Play (unavailable: no audio device)"));
}

void TPreviewPlayer::PlayBtnClick() {
    if (!unavailable_.isEmpty()) {
        // Nothing could be heard: said in passing, converting goes on as ever.
        emit note(unavailable_);
        showState();
        return;
    }
    const std::optional<QString> path = hooks_.selectedPath ? hooks_.selectedPath() : std::nullopt;
    if (!path) {
        Dialogs().message(window(), MsgIcon::None, tr("Warning"), tr("Please select file to playback"));
        showState();
        return;
    }
    reader_.reset();  // silences the file played so far
    const bool effects = hooks_.effects && hooks_.effects();
    reader_ = std::make_unique<TMIDIReader>(path->toStdString(), PreviewSampleRate, effects);
    // A file that does not open plays nothing and leaves the label and the slider as they
    // are; its reader stays until the next Play. The timer stops: there is nothing to follow.
    paused_ = false;
    if (!reader_->Opened()) {
        PlayTimer->stop();
        showState();
        return;
    }
    if (hooks_.ending) reader_->SetEnding(hooks_.ending());
    if (hooks_.interpolation) reader_->SetInterpolation(hooks_.interpolation());
    timeLabel->setText(PlayTimeText(0, reader_->GetDuration()));
    reader_->Play();
    PosBar->setValue(0);
    PlayTimer->start();
    showState();
}

void TPreviewPlayer::PauseClick() {
    if (!reader_ || !reader_->Opened()) {
        // Nothing to pause: Space starts the selected file as Play does (quietly when none is).
        if (hooks_.selectedPath && hooks_.selectedPath()) PlayBtnClick();
        showState();
        return;
    }
    if (paused_) {
        reader_->Play();  // on from where it stopped
        PlayTimer->start();
        paused_ = false;
    } else if (reader_->Playing()) {
        reader_->Stop();
        PlayTimer->stop();
        paused_ = true;
    } else {
        // Stopped or played to its end: play again from where the slider stands.
        reader_->Play();
        PlayTimer->start();
    }
    showState();
}

void TPreviewPlayer::Reset() {
    FreeReader();
    const QSignalBlocker detached(PosBar);
    PosBar->setValue(0);
    timeLabel->setText(PlayTimeText(0, 0));
    showState();
}

void TPreviewPlayer::showState() {
    const bool playing = reader_ && reader_->Opened() && !paused_ && PlayTimer->isActive();
    PlayBtn->setChecked(playing);
    PauseBtn->setChecked(paused_);
    PauseBtn->setEnabled(reader_ && reader_->Opened());
}

void TPreviewPlayer::StopBtnClick() {
    if (!reader_) return;
    reader_->Stop();
    PlayTimer->stop();
    paused_ = false;
    PosBar->setValue(0);  // a real move seeks the stopped stream back to its start
    // The label goes back to the start as well, where the next Play begins.
    if (reader_->Opened()) timeLabel->setText(PlayTimeText(0, reader_->GetDuration()));
    showState();
}

void TPreviewPlayer::PlayTimerTimer() {
    // The slider follows the stream here; only the user's moves may seek.
    const QSignalBlocker detached(PosBar);
    if (!reader_) return;
    int percent = 0, seconds = 0;
    reader_->GetPlayPosition(percent, seconds);
    PosBar->setValue(percent);
    timeLabel->setText(PlayTimeText(seconds, reader_->GetDuration()));
}

void TPreviewPlayer::PosBarChange(int position) {
    if (reader_) reader_->SeekPercent(position);
}

void TPreviewPlayer::FreeReader() {
    PlayTimer->stop();
    reader_.reset();
    paused_ = false;
    showState();
}

}  // namespace quavrel
