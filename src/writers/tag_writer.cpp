// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/tag_writer.h"

#include <taglib/apefile.h>
#include <taglib/apeitem.h>
#include <taglib/asfpicture.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacpicture.h>
#include <taglib/mp4coverart.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/files/held_files.h"
#include "writers/sampler_chunk.h"

namespace quavrel {

namespace {

using TagLib::String;

String Utf8(const std::string& s) { return String(s, String::UTF8); }

// A number with `decimals` digits after the point, whatever the process locale says.
std::string Fixed(double value, int decimals) {
    std::array<char, 64> buf{};
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals).ptr;
    return std::string(buf.data(), end);
}

// Where a container keeps ReplayGain: under the REPLAYGAIN_* names with the other values,
// or in a form of its own written beside them (Opus, M4A).
enum class GainNames { Common, OwnForm };

std::string GainText(const ReplayGainValues& rg) { return Fixed(rg.gainDb, 2) + " dB"; }
std::string PeakText(const ReplayGainValues& rg) { return Fixed(rg.peak, 6); }

// The loop points as game engines and players read them: sample frames of the decoded output.
constexpr const char* LoopStartKey = "LOOPSTART";
constexpr const char* LoopLengthKey = "LOOPLENGTH";

// The values under TagLib's common property names; `encoderKey` is the name the
// container's readers expect for the encoding program.
TagLib::PropertyMap Properties(const OutputTags& tags, const char* encoderKey, GainNames gain = GainNames::Common) {
    TagLib::PropertyMap map;
    const auto put = [&](const char* key, const std::string& value) {
        if (!value.empty()) map.replace(key, TagLib::StringList(Utf8(value)));
    };
    put("TITLE", tags.title);
    put("ARTIST", tags.artist);
    put("ALBUM", tags.album);
    put("DATE", tags.date);
    put("GENRE", tags.genre);
    put("TRACKNUMBER", tags.track);
    put("COMMENT", tags.comment);
    put("COPYRIGHT", tags.copyright);
    put("LYRICS", tags.lyrics);
    put("LANGUAGE", tags.language);
    put(encoderKey, tags.encoder);
    if (tags.replayGain && gain == GainNames::Common) {
        put("REPLAYGAIN_TRACK_GAIN", GainText(*tags.replayGain));
        put("REPLAYGAIN_TRACK_PEAK", PeakText(*tags.replayGain));
    }
    if (tags.loop) {
        put(LoopStartKey, std::to_string(tags.loop->start));
        put(LoopLengthKey, std::to_string(tags.loop->length));
    }
    return map;
}

// The picture's type from its first bytes; "" when it is none of the kinds players show.
std::string PictureMime(const std::string& bytes) {
    const std::string_view head(bytes.data(), std::min<std::size_t>(bytes.size(), 8));
    if (head.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
    if (head.starts_with("\x89PNG")) return "image/png";
    if (head.starts_with("GIF8")) return "image/gif";
    if (head.starts_with("BM")) return "image/bmp";
    return {};
}

TagLib::ByteVector Bytes(const std::string& s) { return TagLib::ByteVector(s.data(), static_cast<unsigned>(s.size())); }

// The largest picture each container's block holds (with room for the block's own fields,
// the type, description and sizes): a FLAC picture block (FLAC, and METADATA_BLOCK_PICTURE
// in Ogg and Opus) has a 24-bit length, an ID3v2 frame a 28-bit one, MP4, APEv2 and ASF
// 32-bit ones. The reader keeps no cover above MaxCoverPictureBytes anyway; this makes
// sure no writer ever gets a block its format cannot hold.
constexpr std::uint64_t BlockFields = 256;
constexpr std::uint64_t FlacPictureLimit = (std::uint64_t{1} << 24) - 1 - BlockFields;
constexpr std::uint64_t Id3FrameLimit = (std::uint64_t{1} << 28) - 1 - BlockFields;
constexpr std::uint64_t Bit32Limit = (std::uint64_t{1} << 32) - 1 - BlockFields;

// The cover's type when it is a picture players show and it fits into `limit` bytes; "" otherwise.
std::string CoverMime(const OutputTags& tags, std::uint64_t limit) {
    return tags.cover.size() <= limit ? PictureMime(tags.cover) : std::string();
}

// A FLAC picture block of the cover (FLAC files, and Ogg files as METADATA_BLOCK_PICTURE);
// null without a cover. The caller's file takes it over.
std::unique_ptr<TagLib::FLAC::Picture> CoverPicture(const OutputTags& tags) {
    const std::string mime = CoverMime(tags, FlacPictureLimit);
    if (mime.empty()) return nullptr;
    auto picture = std::make_unique<TagLib::FLAC::Picture>();
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setMimeType(mime);
    picture->setData(Bytes(tags.cover));
    return picture;
}

// ID3v2 frames for every value (TXXX for ReplayGain), plus the lyrics with their times.
void FillId3(TagLib::ID3v2::Tag& tag, const OutputTags& tags) {
    tag.setProperties(Properties(tags, "ENCODEDBY"));
    if (const std::string mime = CoverMime(tags, Id3FrameLimit); !mime.empty()) {
        auto frame = std::make_unique<TagLib::ID3v2::AttachedPictureFrame>();
        frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        frame->setMimeType(mime);
        frame->setPicture(Bytes(tags.cover));
        tag.addFrame(frame.release());  // the tag owns its frames
    }
    if (tags.timedLyrics.empty()) return;
    using TagLib::ID3v2::SynchronizedLyricsFrame;
    auto frame = std::make_unique<SynchronizedLyricsFrame>(String::UTF8);
    frame->setTimestampFormat(SynchronizedLyricsFrame::AbsoluteMilliseconds);
    frame->setType(SynchronizedLyricsFrame::Lyrics);
    frame->setLanguage("XXX");
    SynchronizedLyricsFrame::SynchedTextList lines;
    for (const TimedLyric& l : tags.timedLyrics) {
        const auto ms = static_cast<unsigned>(std::clamp<std::int64_t>(l.ms, 0, 0xFFFFFFFF));
        lines.append(SynchronizedLyricsFrame::SynchedText(ms, Utf8(l.text)));
    }
    frame->setSynchedText(lines);
    tag.addFrame(frame.release());  // the tag owns its frames
}

// A format's tagging: false when TagLib could not read or save the file.
using TagFormat = bool (*)(const char* path, const OutputTags& tags);

bool TagMp3(const char* path, const OutputTags& tags) {
    TagLib::MPEG::File file(path, false);
    if (!file.isValid()) return false;
    FillId3(*file.ID3v2Tag(true), tags);
    return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4,
                     TagLib::File::DoNotDuplicate);
}

bool TagOgg(const char* path, const OutputTags& tags) {
    TagLib::Ogg::Vorbis::File file(path, false);
    if (!file.isValid()) return false;
    file.tag()->setProperties(Properties(tags, "ENCODER"));
    if (auto picture = CoverPicture(tags)) file.tag()->addPicture(picture.release());
    return file.save();
}

// Opus keeps loudness the way RFC 7845 says: R128_TRACK_GAIN, the gain
// in 1/256 dB that takes the track to -23 LUFS (EBU R128), never REPLAYGAIN_* comments.
bool TagOpus(const char* path, const OutputTags& tags) {
    TagLib::Ogg::Opus::File file(path, false);
    if (!file.isValid()) return false;
    TagLib::Ogg::XiphComment& comment = *file.tag();
    comment.setProperties(Properties(tags, "ENCODER", GainNames::OwnForm));
    if (tags.replayGain) {
        constexpr double ReplayGainToR128Db = -5.0;  // -18 LUFS reference -> -23 LUFS
        const double q78 = std::round((tags.replayGain->gainDb + ReplayGainToR128Db) * 256.0);
        comment.addField("R128_TRACK_GAIN", String::number(static_cast<int>(std::clamp(q78, -32768.0, 32767.0))));
    }
    if (auto picture = CoverPicture(tags)) comment.addPicture(picture.release());
    return file.save();
}

// M4A keeps ReplayGain in iTunes freeform atoms, where the players and tag libraries that
// read it in MP4 look for it.
bool TagM4a(const char* path, const OutputTags& tags) {
    TagLib::MP4::File file(path, false);
    if (!file.isValid()) return false;
    TagLib::MP4::Tag& tag = *file.tag();
    tag.setProperties(Properties(tags, "ENCODEDBY", GainNames::OwnForm));
    if (tags.replayGain) {
        const auto freeform = [&](const char* name, const std::string& value) {
            tag.setItem(String("----:com.apple.iTunes:") + name, TagLib::MP4::Item(TagLib::StringList(Utf8(value))));
        };
        freeform("replaygain_track_gain", GainText(*tags.replayGain));
        freeform("replaygain_track_peak", PeakText(*tags.replayGain));
    }
    if (const std::string mime = CoverMime(tags, Bit32Limit); !mime.empty()) {
        const auto format = mime == "image/png" ? TagLib::MP4::CoverArt::PNG
                          : mime == "image/jpeg" ? TagLib::MP4::CoverArt::JPEG
                          : mime == "image/gif"  ? TagLib::MP4::CoverArt::GIF
                                                 : TagLib::MP4::CoverArt::BMP;
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(format, Bytes(tags.cover)));
        tag.setItem("covr", TagLib::MP4::Item(covers));
    }
    // Names MP4 has no atom for go into iTunes-style freeform atoms.
    if (tags.loop) {
        const auto freeform = [&](const char* key, std::int64_t value) {
            tag.setItem(String("----:com.apple.iTunes:") + key,
                        TagLib::MP4::Item(TagLib::StringList(String(std::to_string(value)))));
        };
        freeform(LoopStartKey, tags.loop->start);
        freeform(LoopLengthKey, tags.loop->length);
    }
    return file.save();
}

bool TagFlac(const char* path, const OutputTags& tags) {
    TagLib::FLAC::File file(path, false);
    if (!file.isValid()) return false;
    file.xiphComment(true)->setProperties(Properties(tags, "ENCODER"));
    if (auto picture = CoverPicture(tags)) file.addPicture(picture.release());
    return file.save();
}

bool TagApe(const char* path, const OutputTags& tags) {
    TagLib::APE::File file(path, false);
    if (!file.isValid()) return false;
    TagLib::APE::Tag& tag = *file.APETag(true);
    tag.setProperties(Properties(tags, "ENCODER"));
    // APEv2's cover: a binary item holding a file name, a NUL and the picture.
    if (!CoverMime(tags, Bit32Limit).empty())
        tag.setItem("COVER ART (FRONT)", TagLib::APE::Item("COVER ART (FRONT)", Bytes(std::string("cover", 6) + tags.cover), true));
    return file.save();
}

bool TagWma(const char* path, const OutputTags& tags) {
    TagLib::ASF::File file(path, false);
    if (!file.isValid()) return false;
    TagLib::ASF::Tag& tag = *file.tag();
    // Names ASF has no standard attribute for (ReplayGain) are kept under their own name.
    const TagLib::PropertyMap unsupported = tag.setProperties(Properties(tags, "ENCODEDBY"));
    for (const auto& [key, values] : unsupported)
        if (!values.isEmpty()) tag.setAttribute(key, TagLib::ASF::Attribute(values.front()));
    if (const std::string mime = CoverMime(tags, Bit32Limit); !mime.empty()) {
        TagLib::ASF::Picture picture;
        picture.setType(TagLib::ASF::Picture::FrontCover);
        picture.setMimeType(mime);
        picture.setPicture(Bytes(tags.cover));
        tag.setAttribute("WM/Picture", TagLib::ASF::Attribute(picture));
    }
    return file.save();
}

bool IsRf64(const char* path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
    char id[4] = {};
    return file && std::fread(id, 1, sizeof id, file.get()) == sizeof id && std::memcmp(id, "RF64", 4) == 0;
}

bool TagWav(const char* path, const OutputTags& tags) {
    // A WAV past 4 GiB is RF64, which TagLib cannot write: it keeps its music without tags.
    if (IsRf64(path)) return true;
    TagLib::RIFF::WAV::File file(path, false);
    if (!file.isValid()) return false;
    FillId3(*file.ID3v2Tag(), tags);
    TagLib::RIFF::Info::Tag& info = *file.InfoTag();
    const auto field = [&](const char* id, const std::string& value) {
        if (!value.empty()) info.setFieldText(id, Utf8(value));
    };
    field("INAM", tags.title);
    field("IART", tags.artist);
    field("IPRD", tags.album);
    field("ICRD", tags.date);
    field("IGNR", tags.genre);
    field("IPRT", tags.track);
    field("ICMT", tags.comment);
    field("ICOP", tags.copyright);
    field("ISFT", tags.encoder);
    if (!file.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripOthers, TagLib::ID3v2::v4)) return false;
    return !tags.loop || AppendSamplerChunk(path, *tags.loop);
}

struct TagRow {
    const char* extension;
    TagFormat write;
};

// One row per format with a tag container; a format not listed gets no tags.
constexpr TagRow TagRows[] = {
    {"mp3", TagMp3}, {"ogg", TagOgg}, {"flac", TagFlac}, {"ape", TagApe},
    {"wma", TagWma}, {"wav", TagWav}, {"opus", TagOpus}, {"m4a", TagM4a},
};

const TagRow* FindRow(const std::string& extension) {
    for (const TagRow& row : TagRows)
        if (extension == row.extension) return &row;
    return nullptr;
}

}  // namespace

bool HasTagContainer(const std::string& extension) { return FindRow(extension) != nullptr; }

std::string WriteTags(const std::string& path, const std::string& extension, const OutputTags& tags) {
    const TagRow* row = FindRow(extension);
    if (!row) return {};
    // TagLib fills some of its tables (the keys of each tag format) on first use without a
    // lock: the workers of a batch tag one output at a time. Tagging takes milliseconds.
    static std::mutex taglib;
    const std::lock_guard one(taglib);
    // A temporary output is tagged through the descriptor held since it was created.
    if (!row->write(PathToWrite(path).c_str(), tags)) return "Writing the tags into the output file failed";
    return {};
}

}  // namespace quavrel
