// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tools/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace quavrel {

namespace {

// A folder list variable of absolute paths; `fallback` when it is unset or holds none.
QStringList XdgFolders(const char* variable, const QStringList& fallback) {
    QStringList folders;
    for (const QString& folder : qEnvironmentVariable(variable).split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder)) folders << folder;
    return folders.isEmpty() ? fallback : folders;
}

// A string value's escapes (\s \n \t \r \\) turned into what they stand for.
QString Unescaped(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == u's') out += u' ';
        else if (next == u'n') out += u'\n';
        else if (next == u't') out += u'\t';
        else if (next == u'r') out += u'\r';
        else out += next;
    }
    return out;
}

// The program an Exec or TryExec names: an absolute path when it is executable, else the
// name looked up on PATH. Empty when neither.
QString ProgramOf(const QString& name) {
    if (name.isEmpty()) return {};
    if (QDir::isAbsolutePath(name)) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? name : QString();
    }
    if (name.contains(u'/')) return {};
    return QStandardPaths::findExecutable(name);
}

bool Usable(const DesktopEntry& entry) {
    if (entry.type != QLatin1String("Application") || entry.hidden) return false;
    if (!entry.tryExec.isEmpty() && ProgramOf(entry.tryExec).isEmpty()) return false;
    const QStringList argv = ExecArguments(entry);
    return !argv.isEmpty() && !ProgramOf(argv.first()).isEmpty();
}

}  // namespace

QStringList ApplicationFolders() {
    const QString home = QDir::homePath() + QStringLiteral("/.local/share");
    QStringList folders = XdgFolders("XDG_DATA_HOME", {home}).mid(0, 1);
    folders += XdgFolders("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    for (QString& folder : folders) folder += QStringLiteral("/applications");
    return folders;
}

std::optional<DesktopEntry> ReadDesktopEntry(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    QTextStream text(&in);
    text.setEncoding(QStringConverter::Utf8);
    DesktopEntry entry;
    entry.file = file;
    bool inGroup = false, found = false;
    while (!text.atEnd()) {
        const QString line = text.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            found = found || inGroup;
            continue;
        }
        if (!inGroup) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        // Localised keys ("Name[de]") are not ours to pick; the plain key is.
        const QString key = line.left(equals).trimmed();
        const QString value = Unescaped(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("Name")) entry.name = value;
        else if (key == QLatin1String("Icon")) entry.icon = value;
        else if (key == QLatin1String("Exec")) entry.exec = value;
        else if (key == QLatin1String("TryExec")) entry.tryExec = value;
        else if (key == QLatin1String("Path")) entry.workingFolder = value;
        else if (key == QLatin1String("Type")) entry.type = value;
        else if (key == QLatin1String("Hidden")) entry.hidden = value == QLatin1String("true");
        else if (key == QLatin1String("MimeType")) entry.mimeTypes = value.split(u';', Qt::SkipEmptyParts);
    }
    if (!found) return std::nullopt;
    return entry;
}

QStringList ExecArguments(const DesktopEntry& entry) {
    const QString& exec = entry.exec;
    QStringList argv;
    QString current;
    bool inArgument = false, quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size()) {
                current += exec[++i];  // \" \` \$ \\ inside quotes
            } else {
                current += c;
            }
            continue;
        }
        if (c == u' ' || c == u'\t') {
            if (inArgument) argv << current;
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == u'"') {
            quoted = true;
        } else if (c == u'%' && i + 1 < exec.size()) {
            const QChar code = exec[++i];
            if (code == u'%') {
                current += u'%';
            } else if (code == u'c') {
                current += entry.name;
            } else if (code == u'k') {
                current += entry.file;
            } else if (code == u'i') {
                // "--icon <Icon>" as two arguments, or nothing without an icon.
                if (!entry.icon.isEmpty()) argv << QStringLiteral("--icon") << entry.icon;
                if (current.isEmpty()) inArgument = false;
            } else if (QStringLiteral("fFuUdDnNvm").contains(code)) {
                // No files are passed: a code standing alone is dropped with its argument.
                if (current.isEmpty()) inArgument = false;
            } else {
                return {};
            }
        } else if (c == u'%') {
            return {};
        } else {
            current += c;
        }
    }
    if (quoted) return {};
    if (inArgument) argv << current;
    return argv;
}

std::optional<DesktopEntry> FindApplication(const QStringList& desktopIds) {
    const QStringList folders = ApplicationFolders();
    for (const QString& id : desktopIds) {
        for (const QString& folder : folders) {
            const QString file = folder + u'/' + id;
            if (!QFileInfo(file).isFile()) continue;
            // The first folder holding the id is the one in force, usable or not.
            std::optional<DesktopEntry> entry = ReadDesktopEntry(file);
            if (entry && Usable(*entry)) return entry;
            break;
        }
    }
    return std::nullopt;
}

bool SchemeHandlerInstalled(const QString& scheme) {
    const QString type = QStringLiteral("x-scheme-handler/") + scheme;
    QStringList seen;
    for (const QString& folder : ApplicationFolders()) {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files);
        for (const QString& name : files) {
            if (seen.contains(name)) continue;  // an earlier folder's entry of that id is in force
            seen << name;
            const std::optional<DesktopEntry> entry = ReadDesktopEntry(folder + u'/' + name);
            if (entry && entry->mimeTypes.contains(type) && Usable(*entry)) return true;
        }
    }
    return false;
}

}  // namespace quavrel
