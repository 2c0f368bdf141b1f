// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a rendered stem is what a training-data user calls broken: silent, one stuck
// tone, or noise. Fed the stem's stereo frames block by block, read at the end; owned by
// one thread.
//
// Every 100 ms window keeps two figures, its level and the spectral flatness of its FFT
// frame; every second keeps its level and how like the previous second's its mean power
// spectrum is (cosine similarity). The FFT frame is the window's first 4096 frames at 44.1
// and 48 kHz (the largest power of two within it), taken at half the rate (each two frames
// of the mid signal (L+R)/2 averaged, Hann-weighted): 10.8 Hz bins, fine enough to part the
// harmonics of a bass note, at the cost of a 2048-point transform. Memory: 8 bytes per
// window and 8 per second (35 KB an hour), and the FFT's buffers of a fixed size; nothing
// of the sound itself is kept.
//
// - silent: no sample at or above -90 dBFS (SilentBelow, the figure the manifest uses).
// - flat (a stuck tone): a steady run is a row of sounding seconds whose levels stay within
//   3 dB of each other, each second's spectrum at least 0.85 like the one before, each tonal
//   (mean flatness at most 0.35: a steady noise is no stuck note). A stem is flat when its
//   longest steady run lasts 10 s or more and the runs of 5 s or more cover at least half of
//   its sound. Judged by the second, not the 100 ms window, because a held FluidR3 note
//   is not steady at 100 ms: its stereo samples, chorus and loops move its 100 ms level by
//   3 to 6 dB and its spectrum (similarity 0.05 to 0.99 window to window); by the second a
//   held choir, church organ, flute, string, saw-lead or warm-pad note stays within 2.7 dB
//   (most within 1.3 dB) and above 0.90 similarity after its attack, steady for its whole
//   29-30 s. In real pieces (midly__Clementi.mid, the three examples/ pieces and two
//   3-minute nine-part arrangements of bench/make_pieces.py, with pads, organ and sustained
//   strings: 32 stems) the longest steady run is 6 s (a piano stem), 3 s for organ, strings
//   and drums. Not caught: a held note whose preset sweeps on its own (the drawbar organ's
//   rotary speaker moves its level by 4.5 dB and its spectrum down to 0.44 from second to
//   second), and a held piano note, which decays. A held note's own vibrato does not hide
//   it: a second's mean spectrum holds the whole vibrato.
// - noise-like: a window's flatness is the geometric over the arithmetic mean of its power
//   spectrum in octave bands from 80 Hz up (at least 4 bins each), the bands weighted by
//   their energy, so that a tilted noise (pink) is as flat as white noise (about 0.5) while
//   a pitched sound, its energy in harmonics, stays low. A stem is noise-like when at least
//   60 % of its sounding windows exceed 0.35 and it sounds for 2 s or more. Measured: in the
//   real stems above no melodic stem has more than 19 % of such windows (a trumpet), drum
//   stems up to 59 %; white and pink noise 100 %. Drum stems are never called
//   noise-like: cymbals and snares are.
// A window or second sounds when its RMS is above -80 dBFS and within 40 dB of the stem's
// loudest window.
//
// Cost: about 14 ms of CPU for a 3-minute stereo stem at 44.1 kHz in blocks of 1024 frames
// (bench/README.md, "Stem signal checks"): about 2.2 % of the rendering of a nine-stem piece.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace quavrel {

// A stem whose loudest sample stays below -90 dBFS rendered nothing worth hearing.
inline constexpr double SilentBelow = 3.1622776601683795e-5;

class SignalProfile {
public:
    // Throws std::invalid_argument for a rate below 8 kHz, std::runtime_error when the FFT
    // cannot be set up.
    explicit SignalProfile(int sampleRate);
    ~SignalProfile();
    SignalProfile(const SignalProfile&) = delete;
    SignalProfile& operator=(const SignalProfile&) = delete;

    // interleaved stereo pairs: left frames[k*stride], right frames[k*stride+1], k < count
    void add(const float* frames, std::size_t count, std::size_t stride);

    struct Verdict {
        bool silent = false, flat = false, noiseLike = false;
        std::string why;  // "" for a clean stem, else the causes, "; " between them
        double steadySeconds = 0.0;  // the longest steady run
        double noiseShare = 0.0;     // of the sounding windows, those above NoiseFlatness
    };
    Verdict verdict(bool isDrum) const;

    // What a window keeps (public for the measurements in bench/ and the tests).
    struct Window {
        float meanSquare = 0.0f;  // of L and R over the window's FFT frame
        float flatness = 0.0f;    // energy-weighted octave-band spectral flatness, 0..1
    };
    // And what a second of them keeps.
    struct Block {
        float meanSquare = 0.0f;  // of its windows
        float similarity = 0.0f;  // cosine similarity of its mean power spectrum with the previous second's
    };
    const std::vector<Window>& windows() const { return windows_; }
    const std::vector<Block>& blocks() const { return blocks_; }

private:
    void analyseFrame();
    void endWindow();
    void endBlock();

    struct Fft;
    std::unique_ptr<Fft> fft_;
    std::size_t windowFrames_;  // 100 ms
    std::size_t fftPoints_;     // the transform's length, a power of two
    std::size_t spanFrames_;    // the frames it covers: 2 * fftPoints_ <= windowFrames_
    std::vector<std::size_t> bandStarts_;  // octave bands of bins, the last entry the end
    std::vector<float> hann_, power_;
    std::vector<float> blockPower_, previousBlock_;  // sums of the windows' power spectra, this second's and the last
    std::size_t framed_ = 0;  // frames of the current window's FFT frame so far
    float half_ = 0.0f;       // L + R of the first of two frames averaged into one sample
    std::size_t inWindow_ = 0;  // frames of the current window so far
    double energy_ = 0.0;       // sum of L*L + R*R in the current window's FFT frame
    Window current_;
    bool heard_ = false;  // a sample at or above SilentBelow
    std::vector<Window> windows_;
    std::vector<Block> blocks_;
};

}  // namespace quavrel
