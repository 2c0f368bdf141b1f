// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/engine_texts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace quavrel {

namespace {

// Marks every text for lupdate; the engine spells them exactly so.
[[maybe_unused]] const char* const Known[] = {
    // Statuses of a row.
    QT_TRANSLATE_NOOP("EngineText", "Ready"), QT_TRANSLATE_NOOP("EngineText", "Waiting"),
    QT_TRANSLATE_NOOP("EngineText", "Processing..."), QT_TRANSLATE_NOOP("EngineText", "Done!"),
    QT_TRANSLATE_NOOP("EngineText", "Canceled"), QT_TRANSLATE_NOOP("EngineText", "Failed!"),
    QT_TRANSLATE_NOOP("EngineText", "Up to date"),
    // Convert's refusals and their captions.
    QT_TRANSLATE_NOOP("EngineText", "Conversion already started"),
    QT_TRANSLATE_NOOP("EngineText", "Operation in progress"),
    QT_TRANSLATE_NOOP("EngineText", "Selected SoundFont does not exists! Please check the path to SoundFont."),
    QT_TRANSLATE_NOOP("EngineText", "Output folder does not exists! Please select another folder."),
    QT_TRANSLATE_NOOP("EngineText", "Conversion list is empty. Please add files before start conversion."),
    QT_TRANSLATE_NOOP("EngineText", "Please select at least one file from conversion list."),
    QT_TRANSLATE_NOOP("EngineText", "Error!"), QT_TRANSLATE_NOOP("EngineText", "Warning!"),
    QT_TRANSLATE_NOOP("EngineText", "Error"),
    // WMA at start-up.
    QT_TRANSLATE_NOOP("EngineText", "Windows Media Format Runtime not installed!"),
    QT_TRANSLATE_NOOP("EngineText", "WMA Codecs Enumeration Error"),
    QT_TRANSLATE_NOOP("EngineText", "No WMA codec is available: WMA cannot be written."),
    // Words inside the texts below.
    QT_TRANSLATE_NOOP("EngineText", "stereo"), QT_TRANSLATE_NOOP("EngineText", "mono"),
};

// Texts with numbers in them (settings a format cannot write), as the writers and the WMA
// catalogue spell them with %1, %2... in place of each number or name. A word in place of a
// number ("stereo") is translated too.
const char* const Patterns[] = {
    QT_TRANSLATE_NOOP("EngineText", "MP3 at %1 Hz takes %2 to %3 kbit/s: %4 kbit/s cannot be written at that "
                                    "samplerate. Please choose another bitrate or samplerate."),
    QT_TRANSLATE_NOOP("EngineText", "M4A at %1 Hz %2 takes %3 to %4 kbit/s: %5 kbit/s cannot be written at that "
                                    "samplerate. Please choose another bitrate or samplerate."),
    QT_TRANSLATE_NOOP("EngineText", "M4A at %1 Hz %2 takes only %3 kbit/s: %4 kbit/s cannot be written at that "
                                    "samplerate. Please choose another bitrate or samplerate."),
    QT_TRANSLATE_NOOP("EngineText", "M4A at %1 Hz %2 holds at most %3 kbit/s, less than the lowest bitrate (%4 "
                                    "kbit/s): %5 kbit/s cannot be written at that samplerate. Please choose a higher "
                                    "samplerate or Stereo."),
    QT_TRANSLATE_NOOP("EngineText", "M4A at %1 Hz %2 holds at most %3 kbit/s, less than the lowest bitrate (%4 "
                                    "kbit/s): %5 kbit/s cannot be written at that samplerate. Please choose a higher "
                                    "samplerate."),
    QT_TRANSLATE_NOOP("EngineText", "WMA codec %1 cannot be used: the WMA codecs are numbered 0 to %2."),
    QT_TRANSLATE_NOOP("EngineText", "WMA format %1 of codec %2 (%3) cannot be used: its formats are numbered 0 to %4."),
    QT_TRANSLATE_NOOP("EngineText", "WMA codec %1 (%2) lists no format: please choose another WMA codec."),
    // A SoundFont pool the timbre variants cannot draw from (the more particular form first).
    QT_TRANSLATE_NOOP("EngineText", "The SoundFont pool %1 is not a folder"),
    QT_TRANSLATE_NOOP("EngineText", "The SoundFont pool %1 holds no .sf2 or .sf3 file"),
    QT_TRANSLATE_NOOP("EngineText", "Cannot read the SoundFont pool %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "Cannot use the SoundFont %1 of the pool: %2"),
    QT_TRANSLATE_NOOP("EngineText", "Cannot use the SoundFont %1: %2"),
};

// `text` as `pattern` fills it: the values in the places of %1, %2...; nothing when it does not.
std::optional<QStringList> Fill(const QString& pattern, const QString& text) {
    static const QRegularExpression place(QStringLiteral("%[1-9]"));
    QString expression = QStringLiteral("^");
    qsizetype from = 0;
    for (auto it = place.globalMatch(pattern); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        expression += QRegularExpression::escape(pattern.mid(from, m.capturedStart() - from)) + QStringLiteral("(.+?)");
        from = m.capturedEnd();
    }
    expression += QRegularExpression::escape(pattern.mid(from)) + QStringLiteral("$");
    const QRegularExpressionMatch m = QRegularExpression(expression).match(text);
    if (!m.hasMatch()) return std::nullopt;
    QStringList values = m.capturedTexts();
    values.removeFirst();
    return values;
}

// Starts of log lines, followed by a path.
const char* const LogStarts[] = {
    QT_TRANSLATE_NOOP("EngineText", "Conversion failed for: "),
    QT_TRANSLATE_NOOP("EngineText", "Conversion canceled for: "),
    QT_TRANSLATE_NOOP("EngineText", "Could not add file: "),
};

}  // namespace

QString EngineText(const QString& text) {
    const QByteArray key = text.toUtf8();
    const QString known = QCoreApplication::translate("EngineText", key.constData());
    if (known != text) return known;
    for (const char* pattern : Patterns) {
        const std::optional<QStringList> values = Fill(QString::fromUtf8(pattern), text);
        if (!values) continue;
        QString translated = QCoreApplication::translate("EngineText", pattern);
        for (const QString& value : *values) translated = translated.arg(EngineText(value));
        return translated;
    }
    return text;
}

QString EngineText(const std::string& text) { return EngineText(QString::fromStdString(text)); }

QString EngineText(const char* text) { return EngineText(QString::fromUtf8(text)); }

QString EngineLogLine(const QString& line) {
    for (const char* start : LogStarts)
        if (line.startsWith(QLatin1String(start)))
            return QCoreApplication::translate("EngineText", start) + line.mid(static_cast<qsizetype>(qstrlen(start)));
    return line;
}

}  // namespace quavrel
