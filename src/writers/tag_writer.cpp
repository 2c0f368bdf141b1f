#include "writers/tag_writer.h"

#include <taglib/apefile.h>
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
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files/held_files.h"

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

// The values under TagLib's common property names; `encoderKey` is the name the
// container's readers expect for the encoding program.
TagLib::PropertyMap Properties(const OutputTags& tags, const char* encoderKey) {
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
    put(encoderKey, tags.encoder);
    if (tags.replayGain) {
        put("REPLAYGAIN_TRACK_GAIN", Fixed(tags.replayGain->gainDb, 2) + " dB");
        put("REPLAYGAIN_TRACK_PEAK", Fixed(tags.replayGain->peak, 6));
    }
    return map;
}

// ID3v2 frames for every value (TXXX for ReplayGain), plus the lyrics with their times.
void FillId3(TagLib::ID3v2::Tag& tag, const OutputTags& tags) {
    tag.setProperties(Properties(tags, "ENCODEDBY"));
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
    return file.save();
}

bool TagOpus(const char* path, const OutputTags& tags) {
    TagLib::Ogg::Opus::File file(path, false);
    if (!file.isValid()) return false;
    file.tag()->setProperties(Properties(tags, "ENCODER"));
    return file.save();
}

bool TagM4a(const char* path, const OutputTags& tags) {
    TagLib::MP4::File file(path, false);
    if (!file.isValid()) return false;
    file.tag()->setProperties(Properties(tags, "ENCODEDBY"));
    return file.save();
}

bool TagFlac(const char* path, const OutputTags& tags) {
    TagLib::FLAC::File file(path, false);
    if (!file.isValid()) return false;
    file.xiphComment(true)->setProperties(Properties(tags, "ENCODER"));
    return file.save();
}

bool TagApe(const char* path, const OutputTags& tags) {
    TagLib::APE::File file(path, false);
    if (!file.isValid()) return false;
    file.APETag(true)->setProperties(Properties(tags, "ENCODER"));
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
    return file.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripOthers, TagLib::ID3v2::v4);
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
    // A temporary output is tagged through the descriptor held since it was created.
    if (!row->write(PathToWrite(path).c_str(), tags)) return "Writing the tags into the output file failed";
    return {};
}

}  // namespace quavrel
