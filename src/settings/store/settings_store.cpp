// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/store/settings_store.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <filesystem>
#include <map>
#include <set>
#include <optional>
#include <type_traits>

namespace quavrel {

namespace {

constexpr const char* Organisation = "Tarnwick";
constexpr const char* Application = "Quavrel";
constexpr const char* Group = "Settings";
constexpr const char* PathKey = "path";

// Calls `visit(name, field)` for every stored value in the fixed load/save order.
// One list serves both directions, so the order and the names cannot drift apart.
template <class Config, class Visit>
void VisitValues(Config& c, Visit&& visit) {
    visit("path", c.path);
    visit("output", c.output);
    visit("recent", c.recent);
    visit("samefolder", c.samefolder);
    visit("keepfolder", c.keepfolder);
    visit("width", c.width);
    visit("height", c.height);
    visit("openfolder", c.openfolder);
    for (int i = 0; i < 5; ++i) visit("col" + std::to_string(i), c.col[i]);
    visit("codec", c.codec);
    visit("mp3srate", c.mp3srate);
    visit("mp3mode", c.mp3mode);
    visit("mp3bitrate", c.mp3bitrate);
    visit("mp3private", c.mp3private);
    visit("mp3original", c.mp3original);
    visit("mp3copyright", c.mp3copyright);
    visit("mp3crc", c.mp3crc);
    visit("mp3vbr", c.mp3vbr);
    visit("wmacodec", c.wmacodec);
    visit("wmaformat", c.wmaformat);
    visit("oggsrate", c.oggsrate);
    visit("oggmode", c.oggmode);
    visit("oggquality", c.oggquality);
    visit("wavsrate", c.wavsrate);
    visit("wavmode", c.wavmode);
    visit("wavbps", c.wavbps);
    visit("amrbitrate", c.amrbitrate);
    visit("amrsamplerate", c.amrsamplerate);
    visit("flacsamplerate", c.flacsamplerate);
    visit("flacmode", c.flacmode);
    visit("flacbps", c.flacbps);
    visit("flaccompression", c.flaccompression);
    visit("flacnonsubset", c.flacnonsubset);
    visit("apesamplerate", c.apesamplerate);
    visit("apemode", c.apemode);
    visit("apebps", c.apebps);
    visit("apecompression", c.apecompression);
    visit("opusbitrate", c.opusbitrate);
    visit("opusbitratemode", c.opusbitratemode);
    visit("opusmode", c.opusmode);
    visit("m4abitrate", c.m4abitrate);
    visit("m4asrate", c.m4asrate);
    visit("m4amode", c.m4amode);
    visit("alsowrite", c.alsowrite);
    visit("recurse", c.recurse);
    visit("askoverwrite", c.askoverwrite);
    visit("soundfont", c.soundfont);
    visit("postprocessing", c.postprocessing);
    visit("interpolation", c.interpolation);
    visit("ending", c.ending);
    visit("maxtail", c.maxtail);
    visit("loops", c.loops);
    visit("loopfade", c.loopfade);
    visit("tempo", c.tempo);
    visit("transpose", c.transpose);
    visit("rangefrom", c.rangefrom);
    visit("rangeto", c.rangeto);
    visit("countin", c.countin);
    visit("click", c.click);
    visit("rehearsal", c.rehearsal);
    visit("rehearsalparts", c.rehearsalparts);
    visit("othersdb", c.othersdb);
    visit("rehearsalset", c.rehearsalset);
    visit("localfonts", c.localfonts);
    visit("normalize", c.normalize);
    visit("normalizelufs", c.normalizelufs);
    visit("checkupdates", c.checkupdates);
    visit("tags", c.tags);
    visit("stems", c.stems);
    visit("stemeffects", c.stemeffects);
    visit("labels", c.labels);
    visit("layout", c.layout);
    visit("audit", c.audit);
    visit("polyphony", c.polyphony);
    visit("stembalance", c.stembalance);
    visit("variants", c.variants);
    visit("seed", c.seed);
    visit("soundfontpool", c.soundfontpool);
    visit("textencoding", c.textencoding);
    visit("jobs", c.jobs);
}

// The store's key for `name`. INI keys are case-sensitive, but an installer may have
// written the program folder as "Path" (or any other case), so `path` is matched
// without regard to case; every other name is exact.
std::optional<QString> FindKey(const QSettings& store, const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    if (store.contains(wanted)) return wanted;
    if (name != PathKey) return std::nullopt;
    for (const QString& key : store.childKeys())
        if (key.compare(wanted, Qt::CaseInsensitive) == 0) return key;
    return std::nullopt;
}

// Thrown inside one value's load; the loader notes the name and goes on with the next.
struct WrongType {};

// A stored number: decimal 32-bit signed. Anything else (text, a list) is the wrong type.
// The file holds text; a value this process saved earlier is still cached as a number.
int ReadNumber(const QVariant& value) {
    bool ok = false;
    int n = 0;
    switch (value.typeId()) {
        case QMetaType::QString: n = value.toString().trimmed().toInt(&ok, 10); break;
        case QMetaType::Int: n = value.toInt(&ok); break;
        default: break;
    }
    if (!ok) throw WrongType{};
    return n;
}

// A field as the store holds it.
QVariant Stored(const std::string& field) { return QString::fromStdString(field); }
QVariant Stored(int field) { return field; }
QVariant Stored(bool field) { return field ? 1 : 0; }

// A stored value as text: a list (unquoted commas) as it was written.
std::string StoredText(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

struct Loader {
    const QSettings& store;
    std::vector<UnparsedValue>& invalid;  // the values of the wrong type, in load order
    template <class Field>
    void operator()(const std::string& name, Field& field) const {
        try {
            load(name, field);
        } catch (const WrongType&) {
            // The field keeps its default.
            using Kind = UnparsedValue::Kind;
            const Kind kind = std::is_same_v<Field, bool> ? Kind::Flag
                              : std::is_same_v<Field, int> ? Kind::Number
                                                           : Kind::Text;
            invalid.push_back({name, StoredText(store.value(*FindKey(store, name))), StoredText(Stored(field)), kind});
        }
    }
    void load(const std::string& name, std::string& field) const {
        const auto key = FindKey(store, name);
        if (!key) return;
        const QVariant value = store.value(*key);
        // Unquoted commas make a list in INI syntax: not a text value.
        if (value.typeId() != QMetaType::QString) throw WrongType{};
        field = value.toString().toStdString();
    }
    void load(const std::string& name, int& field) const {
        if (const auto key = FindKey(store, name)) field = ReadNumber(store.value(*key));
    }
    void load(const std::string& name, bool& field) const {
        if (const auto key = FindKey(store, name)) field = ReadNumber(store.value(*key)) != 0;
    }
};

// Every value as it would be stored, by name.
std::map<std::string, QVariant> StoredValues(const TConfig& cfg) {
    std::map<std::string, QVariant> values;
    VisitValues(cfg, [&](const std::string& name, const auto& field) { values[name] = Stored(field); });
    return values;
}

struct Saver {
    QSettings& store;
    std::set<std::string> keep;  // left as stored
    template <class Field>
    void operator()(const std::string& name, const Field& field) const {
        if (!keep.count(name)) store.setValue(QString::fromStdString(name), Stored(field));
    }
};

// The store's file as it stands on disk, for a copy of a file that does not parse.
QString BadCopyOf(const QSettings& store) { return store.fileName() + QStringLiteral(".bad"); }

// Whether every line of the INI file is one QSettings reads as written: blank, a comment,
// "[group]" or "key=value" (a line ending in "\" goes on in the next). QSettings takes
// anything else without an error but writes back only what it made of it ("[[[ ]]]" comes
// back as "[%5B%5B]").
bool StoreFileParses(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return true;  // nothing there to lose
    bool continued = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const bool wasContinued = continued;
        continued = line.endsWith('\\');
        if (wasContinued || line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        if (line.startsWith('[')) {
            const QByteArray name = line.mid(1, line.size() - 2);
            if (!line.endsWith(']') || name.contains('[') || name.contains(']')) return false;
        } else if (!line.contains('=')) {
            return false;
        }
    }
    return true;
}

bool Unparsable(const QSettings& store) {
    return store.status() == QSettings::FormatError || !StoreFileParses(store.fileName());
}

// Keeps what the user had before it is written over: QSettings rewrites a file it could
// not parse from what it understood of it, losing the rest.
void KeepUnreadableStore(const QSettings& store) {
    if (!Unparsable(store) || !QFile::exists(store.fileName())) return;
    QFile::remove(BadCopyOf(store));
    QFile::copy(store.fileName(), BadCopyOf(store));
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string ProgramFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("./") : exe.parent_path().string() + "/";
}

std::string GetMyMusicFolder() {
    // Trimmed like a shell answer: nothing at or below a blank at either end.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    qsizetype begin = 0, end = music.size();
    while (begin < end && music.at(begin).unicode() <= 0x20) ++begin;
    while (end > begin && music.at(end - 1).unicode() <= 0x20) --end;
    return music.mid(begin, end - begin).toStdString();
}

std::string DefaultSoundFont() {
    const std::string own = ProgramFolder() + "default.sf2";
    if (IsFile(own)) return own;
    // The General MIDI fonts Debian, Fedora and Arch install; the compressed (version 3)
    // ones last, as a system may carry only those.
    static constexpr const char* system[] = {
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/soundfonts/default.sf2",
        "/usr/share/soundfonts/FluidR3_GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/soundfonts/freepats-general-midi.sf2",
        "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf3/MuseScore_General.sf3",
        "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3",
    };
    for (const char* font : system)
        if (IsFile(font)) return font;
    // None installed: name the one in the program folder so that Convert reports it missing.
    return own;
}

void LoadConfig(TConfig& cfg, std::vector<ReplacedValue>* replaced, StoredOptionJudge judgeOptions) {
    cfg = TConfig{};
    cfg.path = ProgramFolder();
    cfg.recent = cfg.path;
    cfg.output = GetMyMusicFolder();
    cfg.soundfont = DefaultSoundFont();

    QSettings store(Organisation, Application);
    if (store.status() != QSettings::NoError) return;  // unreadable store: defaults stay
    store.beginGroup(Group);
    std::vector<UnparsedValue> invalid;
    VisitValues(cfg, Loader{store, invalid});
    // An empty value (written when no SoundFont was found) means the default, found afresh.
    if (cfg.soundfont.empty()) cfg.soundfont = DefaultSoundFont();
    std::vector<ReplacedValue> outOfRange = ReplaceOutOfRangeValues(cfg);
    if (judgeOptions)
        for (ReplacedValue& value : judgeOptions(cfg)) outOfRange.push_back(std::move(value));
    if (replaced) *replaced = std::move(outOfRange);
    if (invalid.empty()) return;
    const std::string message = "Invalid data type for '" + invalid.front().name + "'";
    throw InvalidDataType(message, std::move(invalid));
}

void SaveConfig(const TConfig& cfg, const UnloadedValues& unloaded) {
    // A value the load could not take is not replaced by the default it left behind.
    std::set<std::string> keep;
    if (!unloaded.names.empty()) {
        const auto now = StoredValues(cfg);
        const auto atLoad = StoredValues(unloaded.asLoaded);
        for (const std::string& name : unloaded.names)
            if (now.at(name) == atLoad.at(name)) keep.insert(name);
    }
    QSettings store(Organisation, Application);
    KeepUnreadableStore(store);
    store.beginGroup(Group);
    // One `path` value only: drop the other letter cases an installer may have written.
    for (const QString& key : store.childKeys())
        if (key.compare(PathKey, Qt::CaseInsensitive) == 0 && key != PathKey) store.remove(key);
    VisitValues(cfg, Saver{store, std::move(keep)});
    store.endGroup();
    store.sync();
}

std::string DescribeUnparsedValue(const UnparsedValue& value) {
    using Kind = UnparsedValue::Kind;
    const char* what = value.kind == Kind::Flag     ? " is not a number (0 off, 1 on)"
                       : value.kind == Kind::Number ? " is not a whole number"
                                                    : " is not one text";
    return "The stored setting " + value.name + "=" + value.stored + what + ": the default " +
           (value.used.empty() ? std::string("(empty)") : value.used) + " is used";
}

std::vector<std::string> StoredValueNames() {
    std::vector<std::string> names;
    const TConfig defaults;
    VisitValues(defaults, [&](const std::string& name, const auto&) { names.push_back(name); });
    return names;
}

std::string UnreadableStoreText() {
    const QSettings store(Organisation, Application);
    if (!Unparsable(store)) return {};
    return "The settings file " + store.fileName().toStdString() +
           " could not be read: the defaults are used, and the file is kept as " + BadCopyOf(store).toStdString() +
           " when the settings are saved";
}

std::string StoredProgramPath() {
    QSettings store(Organisation, Application);
    store.beginGroup(Group);
    const auto key = FindKey(store, PathKey);
    if (!key) return {};
    const QVariant value = store.value(*key);
    return value.typeId() == QMetaType::QString ? value.toString().toStdString() : std::string();
}

std::string StoreFileName() { return QSettings(Organisation, Application).fileName().toStdString(); }

}  // namespace quavrel
