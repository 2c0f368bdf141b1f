// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/stems/kept_formats.h"

#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/formats_written.h"
#include "engine/output_paths.h"
#include "engine/up_to_date.h"
#include "writers/writer.h"

namespace quavrel {

namespace fs = std::filesystem;

namespace {

QJsonObject ParseObject(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size()))).object();
}

std::string ReadText(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return {};
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Text(const QJsonValue& value) { return value.toString().toStdString(); }

std::string WithoutExtension(const std::string& file) {
    const auto dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// The two manifests describe the same rendering: what the stems of any format are made
// from (the figures measured at the main format's rate aside).
bool SameRendering(const QJsonObject& before, const QJsonObject& now) {
    if (before["format"] != now["format"] || before["version"] != now["version"]) return false;
    for (const char* key : {"source", "soundfont", "midi_length_seconds", "gain_db"})
        if (before[key] != now[key]) return false;
    QJsonObject settingsBefore = before["settings"].toObject(), settingsNow = now["settings"].toObject();
    settingsBefore.remove("extensions");
    settingsNow.remove("extensions");
    if (settingsBefore != settingsNow) return false;
    const QJsonArray stemsBefore = before["stems"].toArray(), stemsNow = now["stems"].toArray();
    if (stemsBefore.size() != stemsNow.size()) return false;
    for (qsizetype i = 0; i < stemsNow.size(); ++i) {
        const QJsonObject a = stemsBefore[i].toObject(), b = stemsNow[i].toObject();
        for (const char* key : {"index", "title", "channels", "bank", "program", "is_drum", "is_effects", "gm_instrument",
                                "track_names", "note_count"})
            if (a[key] != b[key]) return false;
        if (WithoutExtension(Text(a["file"])) != WithoutExtension(Text(b["file"]))) return false;
    }
    return true;
}

}  // namespace

int FormatOfExtension(const std::string& extension) {
    for (int format = 0; format < fmtCount; ++format)
        if (OutputExtensionOf(format) == extension) return format;
    return -1;
}

std::vector<KeptFormat> KeptFormatsOf(const std::string& folder, const std::string& manifest, const TConfig& config,
                                      const std::vector<int>& formats, const std::string& mixPath,
                                      const std::string& source) {
    const QJsonObject before = ParseObject(ReadText(folder + "/manifest.json"));
    if (before.isEmpty() || !SameRendering(before, ParseObject(manifest))) return {};
    std::vector<KeptFormat> kept;
    const QJsonArray stems = before["stems"].toArray();
    for (const QJsonValue& value : before["settings"].toObject()["extensions"].toArray()) {
        KeptFormat format;
        format.extension = Text(value);
        format.format = FormatOfExtension(format.extension);
        if (format.format < 0 || std::find(formats.begin(), formats.end(), format.format) != formats.end()) continue;
        // Its mix must be what this run would make of it, or its stems would belong to another mix.
        const std::string mix = ReplaceExtension(mixPath, format.extension);
        if (!WhyOutdated(mix, ConfigForFormat(config, format.format), source).empty()) continue;
        format.mixFile = fs::path(mix).filename().string();
        for (const QJsonValue& stem : stems) {
            for (const QJsonValue& file : stem.toObject()["files"].toArray()) {
                const std::string name = Text(file);
                if (fs::path(name).extension().string() == "." + format.extension && name.find('/') == std::string::npos)
                    format.files.push_back(name);
            }
        }
        std::error_code ec;
        const bool complete =
            format.files.size() == static_cast<std::size_t>(stems.size()) &&
            std::all_of(format.files.begin(), format.files.end(),
                        [&](const std::string& name) { return fs::is_regular_file(fs::symlink_status(folder + "/" + name, ec)); });
        if (complete) kept.push_back(std::move(format));
    }
    return kept;
}

std::string CarryKeptStems(const std::vector<KeptFormat>& kept, const std::string& folder, const std::string& staging) {
    for (const KeptFormat& format : kept)
        for (const std::string& name : format.files) {
            const std::string from = folder + "/" + name, to = staging + "/" + name;
            if (::link(from.c_str(), to.c_str()) == 0) continue;
            std::error_code ec;
            if (!fs::copy_file(from, to, ec)) return "Cannot keep the stem " + from + ": " + ec.message();
        }
    return {};
}

}  // namespace quavrel
