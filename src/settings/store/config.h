#pragma once
// The configuration record: every persistent setting, under the name it is stored with.
// One instance belongs to the front end (GUI or CLI); the engine and writers only read it.
#include <string>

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
    bool recurse = false;
    bool askoverwrite = true;
    std::string soundfont;
    bool keepfolder = false;
    bool postprocessing = true;  // reverb and chorus on
    int ending = 0;              // 0: at the last MIDI event (faded); 1: natural ring-out
    int maxtail = 10;            // longest ring-out in seconds (0..600)
    bool normalize = false;      // bring every output to `normalizelufs`
    int normalizelufs = -16;     // target integrated loudness, LUFS (-70..-5)
    bool checkupdates = true;

    bool operator==(const TConfig&) const = default;
};

// Output format index (`codec`): the order of the format box, WriterClasses and OutputExtensions.
enum OutputFormatIndex : int { fmtMP3 = 0, fmtWMA, fmtOGG, fmtWAV, fmtAMR, fmtFLAC, fmtAPE, fmtCount };

// Sample-rate lists the settings index into; index 0 ("Same As Original") is not stored here.
inline constexpr int SampleRateListA[] = {48000, 44100, 32000, 22050, 16000, 11025, 8000};
inline constexpr int SampleRateListB[] = {96000, 48000, 44100, 32000, 22050, 16000, 11025, 8000};
// WAV sample widths for `wavbps` 1..5; 5 is 32-bit IEEE float.
inline constexpr int WavBitDepthList[] = {8, 16, 24, 32, 32};

// Reads `list[index - 1]` for a 1-based settings index, clamped to the list so that
// a hand-edited store never reads past a table.
template <std::size_t N>
constexpr int ListAt(const int (&list)[N], int index) {
    if (index < 1) index = 1;
    if (index > static_cast<int>(N)) index = static_cast<int>(N);
    return list[index - 1];
}

}  // namespace quavrel
