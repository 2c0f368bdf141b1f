// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// NormalisedRender: a render whose loudness is brought to a target (EBU R128 integrated
// loudness). The gain is only known once the whole piece has been heard, so the first
// ReadBlock renders the piece raw into a SpillBuffer (bounded memory, the rest in an
// unlinked temporary file) while measuring it; the blocks then come from that buffer
// through the finishing stages (the gain, the headroom guard, the end fade). Where the
// guard has to hold peaks down it lowers the loudness a little; the gain is then corrected
// by measuring the finished stream again (at most twice) before anything is handed out.
// A lossy output that decodes away from the target is written once more from the same
// buffer at a corrected gain (replay).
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

class NormalisedRender {
public:
    // Share of the progress bar the measuring pass takes (it renders; the rest only reads).
    static constexpr int RenderPercent = 90;

    // `reader` must be opened for rendering and not yet read; its ending is already set.
    // `progress` receives the whole percent of the file during the measuring pass.
    // Without `targetLufs` the gain stays 0 dB: the render is only measured for `balance`.
    NormalisedRender(TMIDIReader& reader, std::optional<double> targetLufs, const std::atomic<bool>& cancel,
                     std::function<void(int)> progress, std::size_t memoryBytes = SpillBuffer::DefaultMemoryBytes);
    ~NormalisedRender();

    // Before the first block: the stems are brought to one loudness (StemBalance), and the
    // mix, measured and handed out, is their sum.
    void balanceStems(std::size_t balanced);
    const StemBalance* balance() const { return balance_.get(); }

    // As TMIDIReader::ReadBlock: float stereo blocks; true at the end (or on cancel).
    bool ReadBlock(const std::uint8_t*& data, std::size_t& bytes);
    int GetProgress() const { return progress_; }
    // The gain applied (dB), from the raw render's loudness.
    double gainDb() const { return gainDb_; }
    bool spilled() const { return spill_.spilled(); }
    // Once the blocks have all been handed out: hands them out again from the start, at
    // `gainDb` (for one output whose encoder changed its level; see Corrected*).
    void replay(double gainDb);

private:
    bool measure();
    double finishedLufs(double gainDb);
    void startStages(FinishingStages& stages, double gainDb) const;

    void balanceRaw(std::size_t frames);

    TMIDIReader& reader_;
    std::optional<double> target_;
    std::unique_ptr<StemBalance> balance_;
    const std::atomic<bool>& cancel_;
    std::function<void(int)> onProgress_;
    SpillBuffer spill_;
    FinishingStages stages_;
    int rate_;
    int width_;  // samples per frame: the mix first, then any stems (SoundChain::frameChannels)
    bool measured_ = false;
    bool drained_ = false;
    double sourceLufs_ = 0.0;
    double sourcePeak_ = 0.0;
    double gainDb_ = 0.0;
    std::int64_t frames_ = 0;     // of the whole piece
    std::int64_t handedOut_ = 0;  // frames read back from the spill buffer
    int progress_ = 0;
    std::vector<float> in_;
    std::vector<float> out_;
    std::vector<float> mix_;  // the mix of a chunk of wide frames, for the meters
};

}  // namespace quavrel
