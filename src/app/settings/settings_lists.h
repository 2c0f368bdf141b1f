#pragma once
// The entries of the settings dialog's lists. A stored setting is the position of its
// entry here, so the order is part of the stored format: keep it in sync with the
// engine's tables in settings/store/config.h.
#include <array>

namespace quavrel::settings_lists {

inline constexpr std::array NavNodes = {"General", "SoundFont", "MP3", "WMA", "OGG", "WAV", "AMR", "FLAC", "APE", "OPUS", "M4A", "About"};
inline constexpr std::array NavPageNames = {"general", "sf2", "mp3", "wma", "ogg", "wav", "amr", "flac", "ape", "opus", "m4a", "about"};

inline constexpr std::array Mp3SampleRates = {"Same As Original", "48000", "44100", "32000", "22050", "16000", "11025", "8000"};
inline constexpr std::array Mp3Modes = {"Same As Original", "Stereo", "Joint Stereo", "Dual Channel", "Mono"};
inline constexpr std::array Mp3Bitrates = {"320", "256", "224", "192", "160", "128", "112", "96",
                                           "80",  "64",  "56",  "48",  "40",  "32",  "16"};
inline constexpr std::array WideSampleRates = {"Same As Original", "96000", "48000", "44100", "32000",
                                               "22050",            "16000", "11025", "8000"};
inline constexpr std::array PlainModes = {"Same As Original", "Stereo", "Mono"};
inline constexpr std::array WavWidths = {"Same As Original", "8 bit Integer",  "16 bit integer",
                                         "24 bit integer",   "32 bit integer", "32 bit IEEE float"};
// Opus rate control for `opusbitratemode` 0..2.
inline constexpr std::array OpusRateControls = {"VBR", "Constrained VBR", "CBR"};
inline constexpr std::array AmrSampleRates = {"16000", "8000"};
// AMR-WB at 16000 Hz (amrsamplerate 0) and AMR-NB at 8000 Hz (amrsamplerate 1).
inline constexpr std::array AmrWbBitrates = {"23.85", "23.05", "19.85", "18.25", "15.85", "14.25", "12.65", " 8.85", " 6.60"};
inline constexpr std::array AmrNbBitrates = {"12.20", "10.20", " 7.95", " 7.40", " 6.70", " 5.90", " 5.15", " 4.75"};

}  // namespace quavrel::settings_lists
