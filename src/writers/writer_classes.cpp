#include "writers/writer.h"

#include <algorithm>

#include "writers/ape_writer.h"
#include "writers/wav_writer.h"

namespace quavrel {

namespace {
// Stands in for a format whose writer this build does not have yet.
template <int Index>
std::unique_ptr<Twriter> NotAvailable(const std::string&, const WriterEnv&) {
    static constexpr const char* names[] = {"MP3", "WMA", "Ogg Vorbis", "WAV", "AMR", "FLAC", "APE"};
    throw WriterError(std::string(names[Index]) + " output is not available in this build");
}
}  // namespace

const std::array<WriterClass, fmtCount> WriterClasses = {{
    {"MP3writer", "mp3", &NotAvailable<fmtMP3>},
    {"WMAwriter", "wma", &NotAvailable<fmtWMA>},
    {"OGGwriter", "ogg", &NotAvailable<fmtOGG>},
    {"WAVwriter", "wav", &WAVwriter::Create},
    {"AMRwriter", "amr", &NotAvailable<fmtAMR>},
    {"FLACwriter", "flac", &NotAvailable<fmtFLAC>},
    {"APEwriter", "ape", &APEwriter::Create},
}};

std::unique_ptr<Twriter> CreateWriter(const std::string& path, const WriterEnv& env) {
    const int codec = std::clamp(env.config.codec, 0, static_cast<int>(fmtCount) - 1);
    return WriterClasses[codec].Create(path, env);
}

std::string ReplaceExtension(const std::string& path, const std::string& ext) {
    const auto slash = path.find_last_of('/');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = path.find_last_of('.');
    std::string base = (dot == std::string::npos || dot < nameStart) ? path : path.substr(0, dot);
    return base + "." + ext;
}

}  // namespace quavrel
