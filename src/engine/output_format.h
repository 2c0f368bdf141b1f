// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the configuration decides the PCM a writer receives and the rate a file is rendered at.
#include <string>

#include "settings/store/config.h"
#include "platform/audio/pcm_format.h"
#include "writers/wma_formats.h"

namespace quavrel {

// The rate a file is opened (rendered) at for the configured format. `wmaFormats` is the
// WMA catalogue's list (`wmaformat` indexes it).
int OpeningRate(const TConfig& cfg, WMAFormatList wmaFormats = {});

WAVEFORMATEX FillWaveFormat(int tag, int rate, int channels, int bits);
// Starts from the source's tag, rate, channels and bits and replaces what the row of
// `codec` in WriterClasses fixes; an unknown `codec` gives an invalid format.
WAVEFORMATEX ResolveOutputFormat(const TConfig& cfg, int tag, int rate, int channels, int bits,
                                 WMAFormatList wmaFormats = {});
// The converter's sample code for a format: 8->1, 16->2, 24->4, 32->8 (16 when float), else -1.
int FormatCodeOf(const WAVEFORMATEX& f);
// Tag set, 1 or 2 channels, 8000..96000 Hz, 8..32 bits.
bool IsValidOutputFormat(const WAVEFORMATEX& f);

// A lossy format can change the level of what it encodes (LAME at 128 kbit/s decodes
// about 0.45 dB quieter than its input): its loudness is measured on the decoded file.
bool IsLossyFormat(int codec);

// Why the settings of `cfg.codec` cannot make a file (an MP3 bit rate its sample rate does
// not have); empty when they can. Both front ends refuse to convert then.
std::string FormatSettingsProblem(const TConfig& cfg);

}  // namespace quavrel
