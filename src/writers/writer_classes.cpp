#include "writers/writer.h"

#include <algorithm>

#include "writers/amr_writer.h"
#include "writers/ape_writer.h"
#include "writers/flac_writer.h"
#include "writers/m4a_writer.h"
#include "writers/mp3_writer.h"
#include "writers/ogg_writer.h"
#include "writers/opus_writer.h"
#include "writers/wav_writer.h"
#include "writers/wma_writer.h"

namespace quavrel {

const std::array<WriterClass, fmtCount> WriterClasses = {{
    {"MP3writer", "mp3", &MP3writer::Create},
    {"WMAwriter", "wma", &WMAwriter::Create},
    {"OGGwriter", "ogg", &OGGwriter::Create},
    {"WAVwriter", "wav", &WAVwriter::Create},
    {"AMRwriter", "amr", &AMRwriter::Create},
    {"FLACwriter", "flac", &FLACwriter::Create},
    {"APEwriter", "ape", &APEwriter::Create},
    {"OPUSwriter", "opus", &OPUSwriter::Create},
    {"M4Awriter", "m4a", &M4Awriter::Create},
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
