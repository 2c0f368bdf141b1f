// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/stems/note_labels.h"

#include <algorithm>

#include "engine/stems/json_text.h"
#include "engine/stems/stem_audit.h"
#include "engine/stems/stem_plan.h"
#include "platform/synth/midi_song.h"

namespace quavrel {

namespace {

constexpr const char* CutNames[] = {"", "exclusive_class", "end_of_file"};

// A CSV field: quoted when it holds a comma, a quote or a line break (RFC 4180).
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

std::string NoteLabelsCsv(const MidiSong& song, const StemPlan& plan, int sampleRate, std::int64_t renderedFrames,
                          const PieceAudit* audit) {
    auto seconds = [&](std::int64_t time) {
        const std::int64_t frame = time < 0 ? renderedFrames : std::min(song.FramesAt(time, sampleRate), renderedFrames);
        return FixedNumber(static_cast<double>(frame) / sampleRate, 6);
    };
    std::string csv = "onset,offset,sound_offset,pitch,velocity,channel,program,stem";
    csv += audit ? ",sounded,voices,sound_end,stolen,cut,cause\n" : "\n";
    csv.reserve(csv.size() + plan.notes.size() * 48);
    for (std::size_t i = 0; i < plan.notes.size(); ++i) {
        const PlannedNote& n = plan.notes[i];
        csv += seconds(n.on) + ',' + seconds(n.off) + ',' + seconds(n.soundOff) + ',' + std::to_string(n.pitch) + ',' +
               std::to_string(n.velocity) + ',' + std::to_string(n.channel) + ',' + std::to_string(n.program) + ',' +
               (n.stem >= 0 ? std::to_string(n.stem + 1) : std::string());
        if (audit) {
            const NoteAuditRow* row = i < audit->noteRows.size() ? audit->noteRows[i] : nullptr;
            if (row) {
                const std::int64_t end = std::min(row->endFrame < 0 ? renderedFrames : row->endFrame, renderedFrames);
                csv += std::string(",") + (row->sounded() ? "1" : "0") + ',' + std::to_string(row->voices) + ',' +
                       FixedNumber(static_cast<double>(end) / sampleRate, 6) + ',' + (row->stolen > 0 ? "1" : "0") + ',' +
                       CutNames[static_cast<int>(row->cut)] + ',' + CsvField(NoteSilenceText(*row));
            } else {
                csv += ",,,,,,";  // audit rows missing altogether
            }
        }
        csv += '\n';
    }
    return csv;
}

}  // namespace quavrel
