// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui_test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/app_state.h"
#include "app/progress_form.h"
#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"

namespace quavrel::test {

MsgResult ScriptedDialogs::message(QWidget* owner, MsgIcon icon, const QString& caption, const QString& text,
                                   MsgButtons buttons) {
    messages.push_back(ShownMessage{icon, caption, text, owner != nullptr});
    if (onMessage) onMessage(messages.back());
    if (buttons == MsgButtons::Ok) return MsgResult::Ok;
    if (answers.empty()) return MsgResult::Yes;
    const MsgResult answer = answers.front();
    answers.pop_front();
    return answer;
}

QStringList ScriptedDialogs::openFileNames(QWidget*, const QString&, const QString& filter) {
    fileDialogFilters.push_back(filter);
    if (fileAnswers.empty()) return {};
    QStringList answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::openFileName(QWidget*, const QString&, const QString& filter) {
    fileDialogFilters.push_back(filter);
    if (fileAnswers.empty()) return {};
    QStringList answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer.value(0);
}

QString ScriptedDialogs::existingDirectory(QWidget*, const QString&, const QString&) {
    if (folderAnswers.empty()) return {};
    QString answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& start, const QString& filter, const QString&) {
    fileDialogFilters.push_back(filter);
    saveStarts.push_back(start);
    if (saveAnswers.empty()) return {};
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::openUrl(const QUrl& url) {
    openedUrls.push_back(url);
    return openUrlSucceeds;
}

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const ShownMessage& m : messages) out.append(m.text);
    return out;
}

std::optional<MidiFileInfo> HeaderOnlyProbe(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(4) != "MThd") return std::nullopt;
    return MidiFileInfo{QFileInfo(path).suffix().toUpper(), 0};
}

void WriteFakeMidi(const std::string& path) { WriteFileBytes(path, std::string("MThd\0\0\0\6", 8)); }

void WriteMidiFile(const std::string& path, int seconds) {
    constexpr std::uint32_t TicksPerSecond = 960;  // division 480 at the default 120 bpm
    MidiTrack track;
    track.noteOn(0, 0, 60).noteOff(static_cast<std::uint32_t>(seconds) * TicksPerSecond, 0, 60);
    WriteFileBytes(path, MakeMidiFile(0, 480, {track}));
}

void WriteSoundFont(const std::string& path) { WriteFileBytes(path, MakeSoundFont()); }

MainWindowFixture::MainWindowFixture(std::function<void(TConfig&)> adjust, bool realProbe, QUrl updateQuery,
                                     const QStringList& storedLines,
                                     std::function<void(Tmainform::Options&)> moreOptions) {
    ClearStoredSettings();  // every window starts as on a first start
    if (!storedLines.isEmpty()) {
        QSettings store(QStringLiteral("Tarnwick"), QStringLiteral("Quavrel"));
        store.beginGroup(QStringLiteral("Settings"));
        for (const QString& line : storedLines) store.setValue(line.section(u'=', 0, 0), line.section(u'=', 1));
        store.endGroup();
        store.sync();
    }
    ConversionRunning = false;
    CancelRequested = false;
    ScanCancelRequested = false;
    Tmainform::Options options;
    options.taskbarProgress = false;
    options.desktopNotes = false;
    options.exitApplication = [this](int code) { exitCode = code; };
    // The start-up update check asks a local port where nobody listens: never the network.
    options.updateQuery = updateQuery.isEmpty()
                              ? QUrl(QStringLiteral("http://127.0.0.1:1/pad/php.php3?pad=/quavrel/quavrel.xml&field=version"))
                              : updateQuery;
    options.afterLoadConfig = [adjust](TConfig& cfg) {
        cfg.soundfont = "/nonexistent/quavrel-test.sf2";  // nothing to load unless a test asks
        cfg.output = std::filesystem::temp_directory_path().string();
        cfg.jobs = 1;  // one file at a time unless a test asks for more
        if (adjust) adjust(cfg);
    };
    if (moreOptions) moreOptions(options);
    window_ = std::make_unique<Tmainform>(std::move(options));
    if (!realProbe) window_->listModel()->setProbe(HeaderOnlyProbe);
}

MainWindowFixture::~MainWindowFixture() = default;

void ClearStoredSettings() {
    QSettings store(QStringLiteral("Tarnwick"), QStringLiteral("Quavrel"));
    store.clear();
    store.sync();
}

bool SettingsWereSaved() {
    QSettings store(QStringLiteral("Tarnwick"), QStringLiteral("Quavrel"));
    return !store.allKeys().isEmpty();
}

std::string SystemSoundFont() {
    for (const char* candidate : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                                  "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

bool ConvertAndWait(Tmainform& w) {
    QSignalSpy finished(&w, &Tmainform::batchFinished);
    QObject::connect(&w, &Tmainform::batchFinished, w.progressForm(),
                     [&w] { w.progressForm()->cancelButton()->click(); }, Qt::QueuedConnection);
    w.Convert();
    if (finished.isEmpty() && !finished.wait(240000)) return false;
    QTest::qWait(20);
    CancelRequested = false;
    ScanCancelRequested = false;
    return true;
}

bool ConvertAndCancelWhen(Tmainform& w, const std::function<bool()>& ready) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        if (!ready() || !w.progressForm()->isVisible()) return;
        poll.stop();
        w.progressForm()->cancelButton()->click();
    });
    poll.start(5);
    QSignalSpy finished(&w, &Tmainform::batchFinished);
    w.Convert();
    const bool ended = !finished.isEmpty() || finished.wait(240000);
    CancelRequested = false;
    ScanCancelRequested = false;
    return ended;
}

bool DecodesCleanly(const std::string& file) {
    std::string out;
    const int code = RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", file, "-f", "null", "-"}, &out, true);
    return code == 0 && out.empty();
}

}  // namespace quavrel::test
