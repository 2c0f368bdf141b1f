// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// NormalisedRender: a render kept whole so that an output can be written again from it.
//
// With a loudness target (EBU R128 integrated loudness) the gain is only known once the
// whole piece has been heard, so the first ReadBlock renders the piece raw into a
// SpillBuffer (bounded memory, the rest in an unlinked temporary file) while measuring it;
// the blocks then come from that buffer through the finishing stages (the gain, the
// headroom guard, the end fade). Where the guard has to hold peaks down it lowers the
// loudness a little; the gain is then corrected by measuring the finished stream again (at
// most twice) before anything is handed out.
//
// Without a target (kept mode) the reader's own finished blocks are handed out as they come
// (the encoders start at once) and kept on the way.
//
// Either way, an output that decodes away from the target or above the true-peak ceiling
// is written once more from the kept render (replay) with the take that RetakeFor works out.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dsp/finishing_stages.h"
#include "platform/dsp/spill_buffer.h"

namespace quavrel {

class StemBalance;
class TMIDIReader;

// The ceiling every output's true peak is held to, as a decoder gives the file back.
constexpr double TruePeakCeilingDb = -1.0;

// How the kept render is handed out: the gain (from the raw render with a target; on the
// finished stream in kept mode) and the headroom guard's ceiling.
struct Take {
    double gainDb = 0.0;
    double ceilingDb = TruePeakCeilingDb;
    // The mix is folded to its mono downmix before the guard, so that the guard holds the
    // peaks of what a mono output writes, not those of the stereo it is made from (whose
    // channels reach the ceiling long before their average does).
    bool mono = false;
    bool operator==(const Take&) const = default;
};

// What an output measured (as decoded for a lossy one) against the promises: its loudness
// within ToleranceLu of `target` (when there is one) and its true peak at or below the
// ceiling. Returns the take to write it with again, or nothing when it keeps them.
// `renderedPeakDb` is the loudest the take handed to the encoder could have been (sample
// peak of the raw render plus the gain, at most the ceiling): what the encoder adds to it
// comes off the next take's ceiling; in kept mode (no target) the gain comes down instead.
std::optional<Take> RetakeFor(const Take& take, std::optional<double> target, double lufs, double truePeakDb,
                              double renderedPeakDb);

class NormalisedRender {
public:
    // Share of the progress bar the measuring pass takes (it renders; the rest only reads).
    static constexpr int RenderPercent = 90;
    // A normalised output may miss its target by this much before it is written again.
    static constexpr double ToleranceLu = 0.2;
    // Kept mode holds this much of the render in memory, the rest in the temporary file
    // (the page cache has it; the process's memory stays small beside the encoders).
    static constexpr std::size_t KeptMemoryBytes = std::size_t{2} << 20;

    // `reader` must be opened for rendering and not yet read; its ending is already set
    // (its finishing off with a target, on in kept mode). `progress` receives the whole
    // percent of the file during the measuring pass. A mono output's target is the loudness
    // of the mono downmix it writes (a mono signal is one channel of weight 1.0, ITU-R
    // BS.1770): `outputChannels` 1 hands the blocks out at the mono take first (every output
    // is mono), `monoToo` works the mono take out beside the stereo one (some are).
    NormalisedRender(TMIDIReader& reader, std::optional<double> targetLufs, int outputChannels, bool monoToo,
                     const std::atomic<bool>& cancel, std::function<void(int)> progress,
                     std::size_t memoryBytes = SpillBuffer::DefaultMemoryBytes);
    ~NormalisedRender();

    // Before the first block: the stems are brought to one loudness (StemBalance), and the
    // mix, measured and handed out, is their sum. The whole piece is then rendered and
    // measured before a block is handed out, with or without a target (the reader's
    // finishing off, as with a target).
    void balanceStems(std::size_t balanced);
    const StemBalance* balance() const { return balance_.get(); }

    // As TMIDIReader::ReadBlock: float stereo blocks; true at the end (or on cancel).
    bool ReadBlock(const std::uint8_t*& data, std::size_t& bytes);
    int GetProgress() const { return progress_; }
    // The gain applied (dB), from the raw render's loudness (0 in kept mode).
    double gainDb() const { return first_.gainDb; }
    // The take the blocks were first handed out with.
    const Take& firstTake() const { return first_; }
    // The take an output of `channels` channels is written with first (after the measuring
    // pass): the same for an output whatever other outputs share the render.
    Take takeFor(int channels) const { return channels == 1 && monoTake_ ? *monoTake_ : stereoTake_; }
    std::optional<double> target() const { return target_; }
    bool spilled() const { return spill_.spilled(); }
    // False once keeping the render failed (its temporary storage full): no replay then.
    bool canReplay() const { return kept_; }
    // The loudest the blocks of `take` can be (dBFS), for RetakeFor.
    double renderedPeakDb(const Take& take) const;
    // Once the blocks have all been handed out: hands them out again from the start with
    // `take` (for one output its encoder moved off its level or above the ceiling).
    void replay(const Take& take);

private:
    // The whole piece is measured before a block is handed out (a target, a balance).
    bool measuresFirst() const { return target_ || balance_; }
    void balanceRaw(std::size_t frames);
    bool measure();
    bool passThrough(const std::uint8_t*& data, std::size_t& bytes);
    double finishedLufs(double gainDb, int meterChannels);
    double gainFor(double sourceLufs, int meterChannels);
    void startStages(FinishingStages& stages, const Take& take) const;
    // The loudness meter's input for `frames` wide frames: the mix, or its mono downmix.
    const float* MeterInput(const float* frames, std::size_t count, int meterChannels);

    TMIDIReader& reader_;
    std::optional<double> target_;
    std::unique_ptr<StemBalance> balance_;
    int firstChannels_;
    bool monoToo_;
    const std::atomic<bool>& cancel_;
    std::function<void(int)> onProgress_;
    SpillBuffer spill_;
    FinishingStages stages_;
    int rate_;
    int width_;  // samples per frame: the mix first, then any stems (SoundChain::frameChannels)
    bool measured_ = false;
    bool drained_ = false;
    bool replaying_ = false;
    bool kept_ = true;
    double sourcePeak_ = 0.0;  // sample peak of the raw render's mix (of the finished one in kept mode)
    double monoPeak_ = 0.0;    // sample peak of its mono downmix (with a target and mono outputs)
    Take first_;
    Take current_;  // the take being handed out
    Take stereoTake_;
    std::optional<Take> monoTake_;
    std::int64_t frames_ = 0;     // of the whole piece
    std::int64_t handedOut_ = 0;  // frames read back from the spill buffer
    int progress_ = 0;
    std::vector<float> in_;
    std::vector<float> out_;
    std::vector<float> mix_;   // the mix of a chunk of wide frames, for the meters
    std::vector<float> mono_;  // its mono downmix
};

}  // namespace quavrel
