// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TPreviewPlayer: the preview strip between the list and the format box. PlayBtn plays the
// first selected row through the MIDI source, StopBtn stops it, PosBar shows and sets the
// position in percent, timeLabel shows elapsed and total time; PlayTimer (500 ms) keeps
// the slider and the label in step. Owns the one preview reader. Main thread only.
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "engine/sound_chain.h"

class QLabel;
class QSlider;
class QTimer;
class QToolButton;

namespace quavrel {

class TMIDIReader;

class TPreviewPlayer : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // The path of the first selected row in list order; nullopt when none is selected.
        std::function<std::optional<QString>()> selectedPath;
        // The `postprocessing` setting: reverb and chorus in the preview too.
        std::function<bool()> effects;
        // The `ending` and `maxtail` settings: the preview ends as the file will.
        std::function<EndingOptions()> ending;
        // The `interpolation` setting (fluidsynth's value): the preview sounds as the file will.
        std::function<int()> interpolation;
    };

    explicit TPreviewPlayer(Hooks hooks, QWidget* parent = nullptr);
    ~TPreviewPlayer() override;

    void PlayBtnClick();
    void StopBtnClick();
    // Pause and go on from the same point (Space). With nothing playing, Space plays.
    void PauseClick();
    // The list was cleared: nothing to play, the strip as at the start.
    void Reset();
    bool paused() const { return paused_; }
    void PlayTimerTimer();
    void PosBarChange(int position);
    // Destroys the preview reader, silencing it; the window calls this before the audio
    // engine shuts down.
    void FreeReader();
    // There is no sound output (`why` says what the sound library answered): the strip says
    // so, and Play tells it instead of trying. Empty: playback works.
    void SetUnavailable(const QString& why);
    const QString& unavailable() const { return unavailable_; }
    QLabel* unavailableText() const { return unavailableLabel_; }

signals:
    // Something to tell the user in passing (the window's status bar shows it).
    void note(const QString& text);

public:

    QToolButton* playButton() const { return PlayBtn; }
    QToolButton* stopButton() const { return StopBtn; }
    QToolButton* pauseButton() const { return PauseBtn; }
    QSlider* positionBar() const { return PosBar; }
    QLabel* timeText() const { return timeLabel; }
    QTimer* timer() const { return PlayTimer; }
    TMIDIReader* reader() const { return reader_.get(); }

    static constexpr int TimerInterval = 500;  // ms
    static constexpr int PreviewSampleRate = 44100;

private:
    // Play looks pressed while a file plays, Pause while it is paused.
    void showState();

    Hooks hooks_;
    bool paused_ = false;
    QString unavailable_;
    QLabel* unavailableLabel_ = nullptr;
    QToolButton* PauseBtn = nullptr;
    std::unique_ptr<TMIDIReader> reader_;
    QToolButton* PlayBtn = nullptr;
    QToolButton* StopBtn = nullptr;
    QSlider* PosBar = nullptr;
    QLabel* timeLabel = nullptr;
    QTimer* PlayTimer = nullptr;
};

}  // namespace quavrel
