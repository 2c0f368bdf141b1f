// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/engine_texts.h"

#include <QCoreApplication>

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
};

// Starts of log lines, followed by a path.
const char* const LogStarts[] = {
    QT_TRANSLATE_NOOP("EngineText", "Conversion failed for: "),
    QT_TRANSLATE_NOOP("EngineText", "Conversion canceled for: "),
    QT_TRANSLATE_NOOP("EngineText", "Could not add file: "),
};

}  // namespace

QString EngineText(const QString& text) {
    const QByteArray key = text.toUtf8();
    return QCoreApplication::translate("EngineText", key.constData());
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
