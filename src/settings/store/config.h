// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The configuration record: every persistent setting, under the name it is stored with.
// One instance belongs to the front end (GUI or CLI); the engine and writers only read it.
#include <string>
#include <utility>
#include <vector>

// Whether the update check is on until the user chooses: a distribution's build turns it off,
// because the distribution updates the program itself. Set by CMake; on when built without it.
#ifndef QUAVREL_CHECK_UPDATES_DEFAULT
#define QUAVREL_CHECK_UPDATES_DEFAULT 1
#endif

namespace quavrel {

struct TConfig {
    std::string path;          // program folder, with a trailing "/"
    std::string output;        // output folder
    std::string recent;        // last folder used by the open and browse dialogs
    bool samefolder = false;   // write each output beside its source
    int width = -1;            // main window size; -1 keeps the designed size
    int height = -1;
    bool openfolder = false;   // open the output folder when a batch ends
    int col[5] = {300, 115, 0, 70, 70};  // list column widths, stored as col0..col4
    int codec = 0;             // output format index, see OutputFormatIndex
    int mp3srate = 0;
    int mp3mode = 0;
    int mp3bitrate = 5;
    bool mp3private = false;
    bool mp3original = false;
    bool mp3copyright = false;
    bool mp3crc = false;
    bool mp3vbr = false;
    int wmacodec = 20;
    int wmaformat = 100;
    int oggsrate = 0;
    int oggmode = 0;
    int oggquality = 5;
    int wavsrate = 0;
    int wavmode = 0;
    int wavbps = 2;
    int amrbitrate = 0;
    int amrsamplerate = 1;     // 0 = 16000 Hz (AMR-WB), 1 = 8000 Hz (AMR-NB)
    int flacsamplerate = 0;
    int flacmode = 0;
    int flacbps = 0;           // reserved: kept as stored
    int flaccompression = 5;
    bool flacnonsubset = false;
    int apesamplerate = 0;
    int apemode = 0;
    int apebps = 0;            // reserved: kept as stored
    int apecompression = 2;
    int opusbitrate = 128;     // kbit/s, 32..256
    int opusbitratemode = 0;   // 0 VBR, 1 constrained VBR, 2 CBR
    int opusmode = 0;          // channels: Same As Original, Stereo, Mono
    int m4abitrate = 192;      // kbit/s, 64..320
    int m4asrate = 0;          // index into AllRates(); 0 = Same As Original
    int m4amode = 0;           // channels: Same As Original, Stereo, Mono
    int alsowrite = 0;         // extra formats written from the same rendering: bit i = format i
    bool recurse = false;
    bool askoverwrite = true;
    std::string soundfont;
    bool keepfolder = false;
    bool postprocessing = true;  // reverb and chorus on
    int interpolation = 0;       // the synthesiser's: 0 4th order, 1 7th order (bench/README.md "Interpolation")
    int ending = 0;              // 0: at the last MIDI event (faded); 1: natural ring-out
    int maxtail = 10;            // longest ring-out in seconds (0..600)
    int loops = 1;               // times a file's marked loop plays (1: as written, 1..99)
    int loopfade = 10;           // fade-out after the last pass, seconds (0..60)
    int tempo = 100;             // practice tempo, percent of the written one (25..400)
    int transpose = 0;           // practice transposition in semitones (-24..24), drums unmoved
    std::string rangefrom;       // the part of each piece played: "bar:17", seconds "42.5", or "" (the start)
    std::string rangeto;         // its end: "bar:24" (the end of that bar), seconds, or "" (the end)
    int countin = 0;             // bars of clicks before the music (0..8)
    bool click = false;          // a click on every beat, its own part
    int rehearsal = 0;           // 0 off, 1 forward, 2 pan, 3 pan-forward, 4 minus, 5 solo (RehearsalMode)
    std::string rehearsalparts;  // the parts: selectors split by ",", parts by ";"
    int othersdb = -10;          // level of the other parts in forward mixes, dB (-40..0)
    bool rehearsalset = false;   // every part's rehearsal mix beside the full mix
    bool localfonts = true;      // a SoundFont named after the file or its folder joins the chosen one
    bool normalize = false;      // bring every output to `normalizelufs`
    int normalizelufs = -16;     // target integrated loudness, LUFS (-70..-5)
    bool checkupdates = QUAVREL_CHECK_UPDATES_DEFAULT != 0;  // the build's choice (CMake QUAVREL_CHECK_UPDATES)
    bool tags = true;            // write title, lyrics, ReplayGain... into every output
    int stems = 0;               // 0 off, 1 one stem per MIDI channel, 2 one per instrument (StemMode)
    int stemeffects = 0;         // 0 each stem its own reverb and chorus, 1 dry stems + one effects stem
    bool labels = false;         // write notes.csv: every note as rendered
    int stembalance = 0;         // 0 stems as in the mix, 1 every stem brought to one loudness before the sum
    bool audit = true;           // notes.csv and the manifest say which notes sounded (with stems or labels)
    int polyphony = 256;         // the synthesiser's voice limit (8..4096)
    int layout = 0;              // 0 mix beside <name>.stems/, 1 one track folder per piece (dataset layout)
    int variants = 1;            // timbre variants of each piece (1..64), presets drawn from the SoundFont pool
    int seed = 0;                // the draw's seed (0..2147483647): the same seed draws the same presets
    std::string soundfontpool;   // folder whose .sf2/.sf3 files join the main SoundFont in the pool
    int textencoding = 0;        // MIDI texts: 0 auto, 1 UTF-8, 2 Windows-1252, 3 Shift-JIS
    int jobs = 0;              // files converted at the same time; 0 = one per core

    // Not stored: tag values for every file of one run (quavrel-convert --tag KEY=VALUE),
    // in the order given; "%n" in a value stands for the source's name without extension.
    std::vector<std::pair<std::string, std::string>> tagvalues;
    // Not stored: SoundFonts of one run that join the pool (quavrel-convert --soundfont given
    // more than once: the first is `soundfont`, these are the others), in the order given.
    std::vector<std::string> poolfonts;
    // Not stored: the timbre variant (1..variants) a batch row renders; 0: the piece as it is.
    int variant = 0;

    bool operator==(const TConfig&) const = default;
};

// Output format index (`codec`): the order of WriterClasses, and so of the format box.
// New formats only ever join at the end, so stored indices keep their meaning.
enum OutputFormatIndex : int { fmtMP3 = 0, fmtWMA, fmtOGG, fmtWAV, fmtAMR, fmtFLAC, fmtAPE, fmtOpus, fmtM4A, fmtCount };

}  // namespace quavrel
