// SPDX-License-Identifier: GPL-3.0-or-later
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

// In `codec` order; a new format joins at the end (its row lives beside its writer).
const std::array<const WriterClass*, fmtCount> WriterClasses = {{
    &MP3writer::Class,
    &WMAwriter::Class,
    &OGGwriter::Class,
    &WAVwriter::Class,
    &AMRwriter::Class,
    &FLACwriter::Class,
    &APEwriter::Class,
    &OPUSwriter::Class,
    &M4Awriter::Class,
}};

const WriterClass& WriterClassOf(int codec) {
    return *WriterClasses[static_cast<std::size_t>(std::clamp(codec, 0, static_cast<int>(fmtCount) - 1))];
}

std::unique_ptr<Twriter> CreateWriter(const std::string& path, const WriterEnv& env) {
    return WriterClassOf(env.config.codec).Create(path, env);
}

std::string WriterFileName(const std::string& path, const TConfig& config) {
    return ReplaceExtension(path, WriterClassOf(config.codec).extension);
}

std::string ReplaceExtension(const std::string& path, const std::string& ext) {
    const auto slash = path.find_last_of('/');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = path.find_last_of('.');
    std::string base = (dot == std::string::npos || dot < nameStart) ? path : path.substr(0, dot);
    return base + "." + ext;
}

}  // namespace quavrel
