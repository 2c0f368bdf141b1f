// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/whole_io.h"
#include "cli/terminal_text.h"
#include "engine/batch.h"
#include "engine/render_file.h"
#include "engine/stems/json_text.h"

namespace quavrel::cli {

std::string JsonString(const std::string& text) { return JsonQuoted(text); }

std::string OutcomeOf(const FileResult& r) {
    if (r.status == StatusDone) return "done";
    if (r.status == StatusFailed) return "failed";
    if (r.status == StatusUpToDate) return "up-to-date";
    return r.error == KeptReason ? "kept" : "cancelled";
}

std::string JsonLine(const FileResult& r) {
    // Integer formatting: the decimal point must not follow the locale.
    const long long ms = std::llround(r.seconds < 0 ? 0.0 : r.seconds * 1000.0);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%lld.%03lld", ms / 1000, ms % 1000);
    const std::string outcome = OutcomeOf(r);
    std::string line = "{\"version\":" + std::to_string(ReportVersion) + ",\"source\":" + JsonString(r.source) +
                       ",\"output\":" + JsonString(r.output) + ",\"status\":" + JsonString(r.status) +
                       ",\"outcome\":\"" + outcome + "\",\"seconds\":" + seconds +
                       ",\"error\":" + JsonString(outcome == "kept" ? std::string() : r.error);
    if (!r.warning.empty()) line += ",\"warning\":" + JsonString(r.warning);
    if (!r.manifest.empty()) line += ",\"manifest\":" + JsonString(r.manifest);
    if (!r.reason.empty()) line += ",\"reason\":" + JsonString(r.reason);
    if (r.lengthSeconds) {
        const long long lengthMs = std::llround(*r.lengthSeconds * 1000.0);
        char length[32];
        std::snprintf(length, sizeof length, "%lld.%03lld", lengthMs / 1000, lengthMs % 1000);
        line += std::string(",\"length\":") + length;
    }
    const auto list = [&](const char* key, const std::vector<std::string>& values) {
        if (values.empty()) return;
        line += std::string(",\"") + key + "\":[";
        for (std::size_t i = 0; i < values.size(); ++i) line += (i ? "," : "") + JsonString(values[i]);
        line += "]";
    };
    list("soundfonts", r.soundFonts);
    if (!r.soundFont.path.empty())
        line += ",\"soundfont\":" + JsonString(r.soundFont.path) + ",\"soundfont_name\":" + JsonString(r.soundFont.name);
    list("notes", r.notes);
    list("rehearsal", r.rehearsal);
    list("problems", r.problems);
    // A name that is not UTF-8 shows U+FFFD above; its real bytes follow in base64.
    if (!IsValidUtf8(r.source)) line += ",\"source_bytes\":\"" + Base64(r.source) + "\"";
    if (!IsValidUtf8(r.output)) line += ",\"output_bytes\":\"" + Base64(r.output) + "\"";
    return line + "}";
}

JsonReport::~JsonReport() { close(); }

bool JsonReport::open(const std::string& path) {
    path_ = path;
    if (path == "-") {
        fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd_ < 0) fail(errno);
        return fd_ >= 0;
    }
    // No O_NONBLOCK: a FIFO with a reader is a fine report; waiting for one ends on Ctrl-C
    // (the signal handler does not restart the open). O_APPEND: an earlier run's rows stay.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) fail(errno);
    return fd_ >= 0;
}

void JsonReport::write(const FileResult& result) {
    if (fd_ < 0) return;
    // Straight to the file: a report read while the batch runs, or after a kill, has every
    // ended file.
    const std::string line = JsonLine(result) + "\n";
    if (const IoOutcome r = WriteWhole(fd_, line.data(), line.size()); !r.ok) fail(r.nothing ? EIO : r.error);
}

bool JsonReport::close() {
    if (fd_ >= 0) {
        if (::close(fd_) != 0) fail(errno);
        fd_ = -1;
    }
    return error_.empty();
}

void JsonReport::fail(int error) {
    if (error_.empty()) error_ = std::strerror(error);
}

}  // namespace quavrel::cli
