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
    PosBar = new QSlider(Qt::Horizontal, this);
    PosBar->setObjectName(QStringLiteral("PosBar"));
    PosBar->setRange(0, 100);
    PosBar->setToolTip(QStringLiteral("Playback position"));
    timeLabel = new QLabel(QStringLiteral("00:00/00:00"), this);
    timeLabel->setObjectName(QStringLiteral("timeLabel"));
    PlayTimer = new QTimer(this);
    PlayTimer->setObjectName(QStringLiteral("PlayTimer"));
    PlayTimer->setInterval(TimerInterval);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(PlayBtn);
    row->addWidget(StopBtn);
    row->addWidget(PosBar, 1);
    row->addSpacing(4);
    row->addWidget(timeLabel);

    connect(PlayBtn, &QToolButton::clicked, this, &TPreviewPlayer::PlayBtnClick);
    connect(StopBtn, &QToolButton::clicked, this, &TPreviewPlayer::StopBtnClick);
    connect(PlayTimer, &QTimer::timeout, this, &TPreviewPlayer::PlayTimerTimer);
    connect(PosBar, &QSlider::valueChanged, this, &TPreviewPlayer::PosBarChange);
}

TPreviewPlayer::~TPreviewPlayer() = default;

void TPreviewPlayer::PlayBtnClick() {
    const std::optional<QString> path = hooks_.selectedPath ? hooks_.selectedPath() : std::nullopt;
    if (!path) {
        Dialogs().message(window(), MsgIcon::None, QStringLiteral("Warning"), QStringLiteral("Please select file to playback"));
        return;
    }
    reader_.reset();  // silences the file played so far
    const bool effects = hooks_.effects && hooks_.effects();
    reader_ = std::make_unique<TMIDIReader>(path->toStdString(), PreviewSampleRate, effects);
    // A file that does not open plays nothing and leaves the label and the slider as they
    // are; its reader stays until the next Play. The timer stops: there is nothing to follow.
    if (!reader_->Opened()) {
        PlayTimer->stop();
        return;
    }
    if (hooks_.ending) reader_->SetEnding(hooks_.ending());
    timeLabel->setText(PlayTimeText(0, reader_->GetDuration()));
    reader_->Play();
    PosBar->setValue(0);
    PlayTimer->start();
}

void TPreviewPlayer::StopBtnClick() {
    if (!reader_) return;
    reader_->Stop();
    PlayTimer->stop();
    PosBar->setValue(0);  // a real move seeks the stopped stream back to its start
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
}

}  // namespace quavrel
