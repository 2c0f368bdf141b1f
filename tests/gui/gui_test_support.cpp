#include "gui_test_support.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <fstream>

#include "app/app_state.h"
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

QString ScriptedDialogs::saveFileName(QWidget*, const QString&, const QString& filter, const QString&) {
    fileDialogFilters.push_back(filter);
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
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
    };
    auto vlq = [](std::uint32_t v) {
        std::string bytes(1, char(v & 0x7F));
        while (v >>= 7) bytes.insert(bytes.begin(), char(0x80 | (v & 0x7F)));
        return bytes;
    };
    const std::uint32_t ticksPerSecond = 960;  // division 480 at the default 120 bpm
    std::string track;
    track += vlq(0) + std::string("\x90\x3C\x64", 3);
    track += vlq(static_cast<std::uint32_t>(seconds) * ticksPerSecond) + std::string("\x80\x3C\x00", 3);
    track += vlq(0) + std::string("\xFF\x2F\x00", 3);
    std::string file = "MThd" + be32(6) + std::string("\x00\x00\x00\x01\x01\xE0", 6);
    file += "MTrk" + be32(static_cast<std::uint32_t>(track.size())) + track;
    WriteFileBytes(path, file);
}

MainWindowFixture::MainWindowFixture(std::function<void(TConfig&)> adjust, bool realProbe) {
    ConversionRunning = false;
    CancelRequested = false;
    ScanCancelRequested = false;
    Tmainform::Options options;
    options.taskbarProgress = false;
    options.exitApplication = [this](int code) { exitCode = code; };
    options.afterLoadConfig = [adjust](TConfig& cfg) {
        cfg.soundfont = "/nonexistent/quavrel-test.sf2";  // nothing to load unless a test asks
        cfg.output = std::filesystem::temp_directory_path().string();
        if (adjust) adjust(cfg);
    };
    window_ = std::make_unique<Tmainform>(std::move(options));
    if (!realProbe) window_->listModel()->setProbe(HeaderOnlyProbe);
}

MainWindowFixture::~MainWindowFixture() = default;

std::string SystemSoundFont() {
    for (const char* candidate : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                                  "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

}  // namespace quavrel::test
