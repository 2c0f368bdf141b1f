// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/stems/stem_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/audio_engine.h"
#include "engine/datasets/dataset_layout.h"
#include "engine/datasets/smf_writer.h"
#include "engine/datasets/stem_balance.h"
#include "engine/formats_written.h"
#include "engine/midi_reader.h"
#include "engine/output_fingerprint.h"
#include "engine/output_format.h"
#include "engine/output_paths.h"
#include "engine/output_stage.h"
#include "engine/stems/gm_names.h"
#include "engine/stems/json_text.h"
#include "engine/stems/note_labels.h"
#include "engine/stems/staging_folder.h"
#include "engine/stems/stem_audit.h"
#include "engine/stems/stem_figures.h"
#include "engine/stems/whole_file.h"
#include "engine/up_to_date.h"
#include "platform/dsp/loudness_meter.h"
#include "platform/dsp/parts_loudness.h"
#include "platform/dsp/wide_frames.h"
#include "platform/files/held_files.h"
#include "platform/files/sha256.h"
#include "platform/files/soundfont_digest.h"
#include "platform/synth/loaded_soundfont.h"
#include "platform/synth/midi_song.h"
#include "platform/synth/synth_instance.h"
#include "writers/atomic_output.h"
#include "writers/writer.h"

namespace quavrel {

namespace fs = std::filesystem;

namespace {

constexpr int Stereo = 2;
constexpr const char* ManifestName = "manifest.json";

// Drops only the last extension and keeps the directory: "/out/a.b.flac" becomes "/out/a.b".
std::string WithoutExtension(const std::string& path) {
    const fs::path p(path);
    return (p.parent_path() / p.stem()).string();
}

}  // namespace

std::string StemFolderFor(const std::string& mixPath, bool trackFolder) {
    return trackFolder ? fs::path(mixPath).parent_path().string() : WithoutExtension(mixPath) + ".stems";
}
std::string LabelsFileFor(const std::string& mixPath) { return WithoutExtension(mixPath) + ".notes.csv"; }
std::string ManifestFor(const std::string& mixPath, bool trackFolder) {
    return StemFolderFor(mixPath, trackFolder) + "/" + ManifestName;
}

std::string WhyStemsOutdated(const TConfig& config, const std::string& mixPath, const std::string& source) {
    if (!StemSet::Wanted(config)) return {};
    if (config.stems == 0) {
        const std::string labels = LabelsFileFor(mixPath);
        if (std::string why = WhyOutdated(labels, ConfigForFormat(config, FormatsWritten(config).front()), source);
            !why.empty())
            return why;
        // The audit's columns follow the labels' in the header when it is on.
        std::ifstream in(labels, std::ios::binary);
        std::string header;
        std::getline(in, header);
        return (header.find(",sounded,") != std::string::npos) == config.audit ? std::string() : ReasonStemsChanged;
    }
    const bool trackFolder = TrackFolderLayout(config);
    const std::string manifest = ManifestFor(mixPath, trackFolder);
    std::ifstream in(manifest, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    // The set keeps the fingerprint of its own main format's mix (the formats of earlier runs
    // may follow it) and is judged like that mix.
    const std::vector<std::string> listed = JsonListValues(json, "extensions");
    const int main = listed.empty() ? FormatsWritten(config).front() : FormatOfExtension(listed.front());
    if (main < 0) return ReasonStemsChanged;
    if (std::string why = WhyOutdated(manifest, ConfigForFormat(config, main), source); !why.empty())
        return why == ReasonNoOutput ? ReasonStemsIncomplete : why;
    // The set must be of this mode and hold these formats, with every file it lists.
    const int mode = std::clamp(config.stems, 0, StemModeCount - 1);
    if (JsonStringValue(json, "stems") != std::string(StemModeNames[mode])) return ReasonStemsChanged;
    // The audit adds to the manifest and the labels: a set made with it off (or before it) is another set.
    if (JsonStringValue(json, "note_audit") != std::string(config.audit ? "on" : "off")) return ReasonStemsChanged;
    std::vector<std::string> mixFiles;
    for (const std::string& extension : listed)
        mixFiles.push_back(fs::path(ReplaceExtension(mixPath, extension)).filename().string());
    for (int format : FormatsWritten(config))
        if (std::find(listed.begin(), listed.end(), OutputExtensionOf(format)) == listed.end()) return ReasonStemsChanged;
    const std::string folder = StemFolderFor(mixPath, trackFolder);
    std::error_code ec;
    if (config.labels && !fs::is_regular_file(folder + "/" + LabelsName, ec)) return ReasonStemsIncomplete;
    if (trackFolder && !fs::is_regular_file(folder + "/" + TrackMetadataName, ec)) return ReasonStemsIncomplete;
    const std::string inStems = std::string(TrackStemsFolder) + "/";
    for (const std::string& file : JsonListValues(json, "files")) {
        if (std::find(mixFiles.begin(), mixFiles.end(), file) != mixFiles.end()) continue;  // the mix
        // A track folder's stems are in its stems/ folder; nothing a manifest names lies further out.
        const std::string name = trackFolder && file.rfind(inStems, 0) == 0 ? file.substr(inStems.size()) : file;
        if (name.find('/') != std::string::npos || name == ".." || !fs::is_regular_file(folder + "/" + file, ec))
            return ReasonStemsIncomplete;
    }
    return {};
}

StemSet::StemSet(const TConfig& config, std::string mixPath, std::string source, std::vector<int> formats)
    : config_(config),
      mixPath_(std::move(mixPath)),
      source_(std::move(source)),
      formats_(std::move(formats)),
      mode_(static_cast<StemMode>(std::clamp(config.stems, 0, StemModeCount - 1))),
      trackFolder_(TrackFolderLayout(config)) {}

// The hidden folder of the set (with a track folder's stems/ and MIDI/ in it); false with
// error_ saying why it cannot be made.
bool StemSet::createStaging() {
    if (staging_) return true;
    if (!error_.empty()) return false;
    std::string why;
    staging_ = StagingFolder::Create(StemFolderFor(mixPath_, trackFolder_), why);
    if (!staging_) {
        error_ = why;
        return false;
    }
    stagingPath_ = staging_->path();
    if (trackFolder_)
        for (const char* sub : {TrackStemsFolder, TrackMidiFolder})
            if (::mkdir((stagingPath_ + "/" + sub).c_str(), 0777) != 0) {
                error_ = "Cannot create " + stagingPath_ + "/" + sub + ": " + std::strerror(errno);
                return false;
            }
    return true;
}

std::string StemSet::stagedMixPath(const std::string& mixPath) {
    if (!trackFolder_ || !createStaging()) return mixPath;
    return stagingPath_ + "/" + fs::path(mixPath).filename().string();
}

std::string StemSet::publishedPath(const std::string& file) const {
    if (!trackFolder_ || stagingPath_.empty() || file.rfind(stagingPath_ + "/", 0) != 0) return file;
    return StemFolderFor(mixPath_, true) + file.substr(stagingPath_.size());
}

// A stem's file name without its extension, in the folder.
std::string StemSet::stemFileStem(std::size_t part) const {
    return trackFolder_ ? std::string(TrackStemsFolder) + "/" + TrackStemName(part) : plan_->stems[part].fileStem;
}

StemSet::~StemSet() {
    stems_.clear();  // their temporaries go first
    staging_.reset();
}

// Keeps an earlier error as the set's own, since later failures are often just its consequences,
// but still passes `why` to every stage.
void StemSet::failAll(const std::string& why) {
    if (error_.empty()) error_ = why;
    for (auto& stem : stems_) stem->stage->fail(why);
}

std::string StemSet::beginPass(TMIDIReader& reader, const std::optional<OutputTags>& tags, BatchHost& host, int rate) {
    passRate_ = rate;
    measuring_ = firstPass_;
    if (!error_.empty()) return error_;
    const MidiSong* song = reader.Song();
    if (!song) return error_ = "The MIDI file is not open";
    if (firstPass_) {
        // Measured in this very rendering, before the stems' routing makes its synthesiser.
        if (config_.audit) reader.EnableAudit();
        plan_ = PlanStems(*song, mode_, sharedEffects(), TextEncodingOf(config_.textencoding));
        if (plan_->stems.size() > static_cast<std::size_t>(MaxSynthOutputs))
            return error_ = "The piece has " + std::to_string(plan_->stems.size()) + " parts, more than " +
                            std::to_string(MaxSynthOutputs) + " stems can be rendered at once";
        firstRate_ = rate;
        figures_ = std::make_unique<Figures>();
        figures_->rate = rate;
        figures_->mix = std::make_unique<LoudnessMeter>(rate, Stereo);
        figures_->parts = std::make_unique<PartsLoudness>(rate, plan_->stems.size());
        if (config_.audit) {
            try {
                for (std::size_t p = 0; p < plan_->stems.size(); ++p)
                    figures_->signals.push_back(std::make_unique<SignalProfile>(rate));
                figures_->mixSignal = std::make_unique<SignalProfile>(rate);
            } catch (const std::exception&) {
                // No transform to be had: the signals go unjudged (silence is still found).
                figures_->signals.clear();
                figures_->mixSignal.reset();
            }
        }
        if (mode_ != StemMode::Off) {
            // Made before the first block: a set that cannot be written fails the file before
            // anything of it is rendered, and its mix is never published alone.
            if (!createStaging()) return error_;
            for (std::size_t part = 0; part < plan_->stems.size(); ++part)
                for (int format : formats_) {
                    auto stem = std::make_unique<Stem>();
                    stem->part = part;
                    stem->format = format;
                    stem->stage = std::make_unique<OutputStage>(
                        ConfigForFormat(config_, format), staging_->path() + "/" + stemFileStem(part) + ".stem");
                    stem->stage->withoutReplayGain();
                    stems_.push_back(std::move(stem));
                }
        }
    }
    firstPass_ = false;
    if (mode_ == StemMode::Off || !plan_->routing) {
        width_ = Stereo;
        return {};
    }
    // A dataset's stems each on a synthesiser of their own: each then sounds as its MIDI
    // file alone does (a voice slot passes from one part's note to another's otherwise).
    if (!reader.RouteChannels(plan_->routing, trackFolder_))
        return error_ = "Cannot render the stems: " + reader.ErrorText();
    width_ = reader.GetFrameChannels();
    for (auto& stem : stems_) {
        if (stem->stage->openingRate() != rate) continue;
        try {
            stem->stage->open(reader, tagsFor(tags, stem->part), host);
            stem->opened = true;
        } catch (const std::exception& e) {
            stem->stage->fail(e.what());
        }
        if (stem->stage->failed() && error_.empty()) error_ = stem->stage->error();
    }
    return error_;
}

// A stem is tagged like the mix, titled "<piece> - <stem>".
std::optional<OutputTags> StemSet::tagsFor(const std::optional<OutputTags>& tags, std::size_t part) const {
    if (!tags) return std::nullopt;
    OutputTags stemTags = *tags;
    // An untitled piece takes the name of its source file, so "/in/etude.mid" gives titles that
    // start with "etude - ".
    const std::string piece = !tags->title.empty() ? tags->title : fs::path(source_).stem().string();
    stemTags.title = piece + " - " + plan_->stems[part].title;
    return stemTags;
}

// Whether `stem` is written in this pass: opened at its rate, and of the format written
// again while a rewrite is going on.
bool StemSet::takesBlocks(const Stem& stem) const {
    // The rate is compared again because a stem opened in an earlier pass stays marked as opened.
    // Without it, that stem would receive blocks rendered at another rate. A negative rewriting_
    // means no rewrite is going on.
    return stem.opened && stem.stage->openingRate() == passRate_ && (rewriting_ < 0 || stem.format == rewriting_);
}

// The writers of the stems written in this pass finish.
void StemSet::finishWriters(std::uint8_t* scratch, bool canceled) {
    // An exception is kept with its own stage, so the remaining writers are still flushed and
    // finished.
    for (auto& stem : stems_) {
        if (!takesBlocks(*stem)) continue;
        try {
            stem->stage->flush(scratch, canceled);
            stem->stage->finishWriter();
        } catch (const std::exception& e) {
            stem->stage->fail(e.what());
        }
    }
}

void StemSet::beginRewrite(int format, TMIDIReader& reader, const std::optional<OutputTags>& tags, BatchHost& host) {
    // Must be set before the loop, because takesBlocks uses it to pick the stems of this format
    // alone.
    rewriting_ = format;
    for (auto& stem : stems_) {
        if (!takesBlocks(*stem)) continue;
        try {
            stem->stage->reopen(reader, tagsFor(tags, stem->part), host);
        } catch (const std::exception& e) {
            stem->stage->fail(e.what());
        }
    }
}

void StemSet::endRewrite(std::uint8_t* scratch, bool canceled) {
    // Must come before rewriting_ is reset. Afterwards takesBlocks would accept the other formats
    // too and finish their writers a second time.
    finishWriters(scratch, canceled);
    rewriting_ = -1;
}

void StemSet::write(const std::uint8_t*& data, std::size_t& bytes, std::uint8_t* scratch) {
    const std::size_t width = static_cast<std::size_t>(width_);
    const std::size_t frames = bytes / (width * sizeof(float));
    const auto* wide = reinterpret_cast<const float*>(data);
    if (width > Stereo) {
        part_.resize(frames * Stereo);
        const std::size_t parts = width / Stereo - 1;
        if (measuring_) {
            figures_->parts->add(wide, frames, width, Stereo);  // the parts follow the mix
            for (std::size_t p = 0; p < figures_->signals.size(); ++p) figures_->signals[p]->add(wide + 2 + 2 * p, frames, width);
            if (figures_->mixSignal) figures_->mixSignal->add(wide, frames, width);
        }
        for (std::size_t p = 0; p < parts; ++p) {
            for (std::size_t f = 0; f < frames; ++f) {
                const float l = wide[f * width + 2 + 2 * p], r = wide[f * width + 3 + 2 * p];
                part_[2 * f] = l;
                part_[2 * f + 1] = r;
            }
            for (auto& stem : stems_) {
                if (stem->part != p || !takesBlocks(*stem)) continue;
                try {
                    stem->stage->write(reinterpret_cast<const std::uint8_t*>(part_.data()), frames * Stereo * sizeof(float),
                                       scratch);
                } catch (const std::exception& e) {
                    stem->stage->fail(e.what());
                }
            }
        }
        keepMix(data, bytes);
    } else if (measuring_ && figures_->mixSignal) {
        figures_->mixSignal->add(wide, frames, Stereo);
    }
    if (measuring_ && mode_ != StemMode::Off) figures_->mix->add(reinterpret_cast<const float*>(data), frames);
}

void StemSet::keepMix(const std::uint8_t*& data, std::size_t& bytes) {
    const std::size_t width = static_cast<std::size_t>(width_);
    if (width <= Stereo) return;
    const std::size_t frames = bytes / (width * sizeof(float));
    data = reinterpret_cast<const std::uint8_t*>(
        MixOfWideFrames(reinterpret_cast<const float*>(data), frames, width_, mix_));
    bytes = frames * Stereo * sizeof(float);
}

void StemSet::endPass(TMIDIReader& reader, std::uint8_t* scratch, bool canceled, double gainDb,
                      const std::vector<double>& balanceDb) {
    finishWriters(scratch, canceled);
    if (!measuring_ || !figures_ || !plan_) return;
    measuring_ = false;
    figures_->frames = reader.GetFramesRead();
    figures_->gainDb = gainDb;
    figures_->balanceDb = balanceDb;
    figures_->presets = reader.GetStemPresetNames();
    figures_->auditRows = reader.AuditRows();
    for (const OwnSoundFont& own : reader.OwnSoundFontsUsed()) {
        // A font on disk by its path; an embedded one by the file that holds it.
        const bool embedded = own.path.empty();
        std::string digest;
        if (!embedded) {
            digest = SoundFontDigest(own.path);
        } else if (own.bytes) {
            Sha256 sha;
            sha.add(own.bytes->data(), own.bytes->size());
            digest = sha.hex();
        }
        figures_->ownFonts.push_back({own.label, embedded ? source_ : own.path, embedded, std::move(digest)});
    }
    const MidiSong* song = reader.Song();
    if (!song) return;
    judgeStems();
    if (config_.labels)
        figures_->labels = NoteLabelsCsv(*song, *plan_, figures_->rate, figures_->frames,
                                         config_.audit ? &figures_->audit : nullptr);
    if (trackFolder_) {
        // The piece as it was rendered, and what plays each stem alone.
        figures_->songMidi = SongMidiFile(*song, figures_->rate);
        for (std::size_t p = 0; p < plan_->stems.size(); ++p)
            figures_->stemMidi.push_back(plan_->stems[p].isEffects ? std::string()
                                                                    : StemMidiFile(*song, *plan_, p, figures_->rate));
    }
    figures_->midiSeconds = (reader.PlainSong() ? reader.PlainSong() : song)->LengthSeconds();
    const std::size_t parts = plan_->stems.size();
    figures_->notes.assign(parts, 0);
    figures_->firstOn.assign(parts, -1);
    figures_->lastOff.assign(parts, -1);
    for (const PlannedNote& n : plan_->notes) {
        if (n.stem < 0) continue;
        const auto p = static_cast<std::size_t>(n.stem);
        const std::int64_t on = song->FramesAt(n.on, figures_->rate);
        const std::int64_t off = n.off < 0 ? figures_->frames : std::min(song->FramesAt(n.off, figures_->rate), figures_->frames);
        ++figures_->notes[p];
        if (figures_->firstOn[p] < 0 || on < figures_->firstOn[p]) figures_->firstOn[p] = on;
        figures_->lastOff[p] = std::max(figures_->lastOff[p], off);
    }
}

std::string StemSet::prepare(bool canceled, bool mixDone) {
    bool ok = !canceled && mixDone && error_.empty() && figures_ && plan_;
    for (auto& stem : stems_) {
        if (!stem->opened && error_.empty() && !canceled) stem->stage->fail("The stem was not rendered");
        // Published inside the hidden folder: the set as a whole takes its name later.
        stem->stage->conclude(canceled || !ok);
        if (stem->stage->status() != StatusDone) {
            ok = false;
            if (error_.empty() && !canceled && mixDone) error_ = stem->stage->error();
        }
    }
    if (!ok) {
        discard();
        return error_;
    }
    // Silent stems are named in the warning: a part that should sound and does not is a fault
    // a dataset would otherwise carry unnoticed.
    for (std::size_t p = 0; p < plan_->stems.size(); ++p)
        if (figures_->parts->samplePeak(p) < SilentBelow && !plan_->stems[p].isEffects)  // dry sounds may send nothing
            warning_ += (warning_.empty() ? "silent stem: " : ", ") + plan_->stems[p].fileStem;
    if (std::string why = writeSetFiles(figures_->labels); !why.empty()) {
        error_ = why;
        discard();
    }
    return error_;
}

std::string StemSet::writeSetFiles(const std::string& labels) {
    if (mode_ == StemMode::Off) {
        // Labels alone: beside the mix, under a hidden name until they are published.
        try {
            labelsOutput_ = std::make_unique<AtomicOutput>(LabelsFileFor(mixPath_));
        } catch (const std::exception& e) {
            return std::string("Cannot write the note labels: ") + e.what();
        }
        std::ofstream out(PathToWrite(labelsOutput_->TempPath()), std::ios::binary | std::ios::trunc);
        out << labels;
        out.close();
        if (!out) return "Cannot write the note labels " + labelsOutput_->TempPath();
        keepFingerprint(PathToWrite(labelsOutput_->TempPath()));
        return {};
    }
    const std::string folder = staging_->path();
    if (config_.labels)
        if (std::string why = WriteWholeFile(folder + "/" + LabelsName, labels); !why.empty())
            return "Cannot write the note labels: " + why;
    if (trackFolder_)
        if (std::string why = writeTrackFiles(folder); !why.empty()) return why;
    // The stems of other formats an earlier set of the same rendering holds stay with it
    // (a track folder is written whole: its mix is in it).
    std::string manifest = manifestText();
    if (!trackFolder_) kept_ = KeptFormatsOf(StemFolderFor(mixPath_), manifest, config_, formats_, mixPath_, source_);
    if (!kept_.empty()) {
        if (std::string why = CarryKeptStems(kept_, StemFolderFor(mixPath_), folder); !why.empty())
            return "Cannot write the stems: " + why;
        manifest = manifestText();
    }
    if (std::string why = WriteWholeFile(folder + "/" + ManifestName, manifest); !why.empty())
        return "Cannot write the stem manifest: " + why;
    keepFingerprint(folder + "/" + ManifestName);
    return {};
}

std::string StemSet::publish() {
    if (!error_.empty()) return error_;
    if (labelsOutput_) {
        if (std::string why = labelsOutput_->Publish(); !why.empty()) error_ = "Cannot write the note labels: " + why;
        labelsOutput_.reset();
        return error_;
    }
    if (!staging_) return error_;
    // The complete set takes the folder's name, in one step over an earlier set.
    if (std::string why = staging_->publish(); !why.empty()) {
        error_ = why;
    } else {
        manifest_ = staging_->finalPath() + "/" + ManifestName;
    }
    staging_.reset();
    return error_;
}

// The set is judged by an incremental run like the main format's mix (WhyStemsOutdated).
void StemSet::keepFingerprint(const std::string& path) const {
    // Uses the main format's settings, the same choice WhyStemsOutdated makes when it compares.
    // Without a fingerprint nothing is stored.
    if (const std::optional<OutputFingerprint> made = FingerprintOf(ConfigForFormat(config_, formats_.front()), source_))
        StoreFingerprint(path, *made);
}

void StemSet::discard() {
    stems_.clear();
    staging_.reset();
    labelsOutput_.reset();
}

// The audit's figures per stem and the problems of the piece, for the manifest, the
// metadata, the log and the report.
void StemSet::judgeStems() {
    // The silent stems are those of the warning (prepare()); the others are judged by their
    // signal, the shared-effects stem aside (dry sounds may send it nothing, its reverb is noise-like).
    auto judged = [](const SignalProfile::Verdict& v) -> StemSignalVerdict {
        if (v.flat) return {StemSignal::StuckTone, v.why};
        if (v.noiseLike) return {StemSignal::Noise, v.why};
        return {};
    };
    std::vector<StemSignalVerdict> signals(plan_->stems.size());
    for (std::size_t p = 0; p < plan_->stems.size(); ++p) {
        const StemPart& part = plan_->stems[p];
        if (part.isEffects) continue;
        if (figures_->parts->samplePeak(p) < SilentBelow) signals[p] = {StemSignal::Silent, "no sample above -90 dBFS"};
        else if (p < figures_->signals.size()) signals[p] = judged(figures_->signals[p]->verdict(part.isDrum));
    }
    std::optional<StemSignalVerdict> mix;
    if (figures_->mixSignal) {
        const SignalProfile::Verdict v = figures_->mixSignal->verdict(false);
        mix = v.silent ? StemSignalVerdict{StemSignal::Silent, "no sample above -90 dBFS"} : judged(v);
    }
    figures_->audit = AuditPiece(*plan_, figures_->auditRows, config_.audit, signals, figures_->presets, mix);
    problems_.clear();
    for (const AuditProblem& problem : figures_->audit.problems) problems_.push_back(ProblemText(*plan_, problem));
}

}  // namespace quavrel
