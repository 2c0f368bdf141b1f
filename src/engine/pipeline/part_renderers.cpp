// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pipeline/part_renderers.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/pipeline/core_budget.h"

namespace quavrel {

namespace {

// Frames per block a part renders: what the sound chain asks its renderer for at a time, so
// that a part's held voices are known as of exactly the frames summed.
constexpr std::size_t BlockFrames = 1024;
// Blocks a part's thread may render ahead (about 0.2 s at 44.1 kHz).
constexpr std::size_t Depth = 8;
constexpr std::size_t Channels = MidiRenderer::Channels;

}  // namespace

struct PartRenderers::Part {
    struct Block {
        std::vector<float> samples = std::vector<float>(BlockFrames * Channels);
        std::size_t frames = 0;
        int held = 0;  // the part's held voices after this block
    };

    explicit Part(std::unique_ptr<MidiRenderer> r) : renderer(std::move(r)), ring(Depth) {}

    // Renders the part's next block into `b` (fewer frames at its end, none after it).
    void renderBlock(Block& b) {
        b.frames = 0;
        while (b.frames < BlockFrames) {
            const std::size_t n = renderer->render(b.samples.data() + b.frames * Channels, BlockFrames - b.frames);
            if (n == 0) break;
            b.frames += n;
        }
        b.held = renderer->heldVoices();
    }

    // The thread of a part that got a core of its own: renders ahead while there is room.
    void help(CoreBudget& cores) {
        for (;;) {
            std::size_t slot = 0;
            {
                std::unique_lock lock(mutex);
                space.wait(lock, [&] { return count < Depth || stop; });
                if (stop) break;
                slot = (head + count) % Depth;
            }
            renderBlock(ring[slot]);  // a slot outside [head, head + count): the caller's hands are off it
            bool last = false;
            {
                std::lock_guard lock(mutex);
                if (ring[slot].frames > 0) ++count;
                last = ring[slot].frames < BlockFrames;
                ended = ended || last;
            }
            ready.notify_all();
            if (last) break;
        }
        cores.release();
    }

    // Adds the part's next `frames` frames to `out` (on the caller's thread).
    void addTo(float* out, std::size_t frames, std::size_t width) {
        std::size_t done = 0;
        while (done < frames) {
            std::unique_lock lock(mutex);
            if (helping) {
                ready.wait(lock, [&] { return count > 0 || ended; });
            } else if (count == 0 && !ended) {
                Block& b = ring[head];
                lock.unlock();
                renderBlock(b);
                lock.lock();
                if (b.frames > 0) ++count;
                ended = b.frames < BlockFrames;
            }
            if (count == 0) return;  // the part ended (a cancel stops every part)
            Block& b = ring[head];
            const std::size_t n = std::min(frames - done, b.frames - offset);
            const float* from = b.samples.data() + offset * Channels;
            if (width == Channels) {
                float* to = out + done * Channels;
                for (std::size_t i = 0; i < n * Channels; ++i) to[i] += from[i];
            } else {
                const std::size_t pair = Channels + Channels * static_cast<std::size_t>(stem);
                for (std::size_t f = 0; f < n; ++f) {
                    float* to = out + (done + f) * width;
                    to[0] += from[f * Channels];
                    to[1] += from[f * Channels + 1];
                    to[pair] = from[f * Channels];
                    to[pair + 1] = from[f * Channels + 1];
                }
            }
            held = b.held;
            done += n;
            offset += n;
            if (offset == b.frames) {
                offset = 0;
                head = (head + 1) % Depth;
                --count;
                lock.unlock();
                space.notify_all();
            }
        }
    }

    void startHelper(CoreBudget& cores) {
        {
            std::lock_guard lock(mutex);
            helping = true;
        }
        helper = std::jthread([this, &cores] { help(cores); });
    }

    void stopHelper() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        space.notify_all();
        if (helper.joinable()) helper.join();
        // What the thread rendered stays queued; the caller's thread goes on from there.
        std::lock_guard lock(mutex);
        helping = false;
        stop = false;
    }

    std::unique_ptr<MidiRenderer> renderer;
    int stem = 0;  // its pair in wide frames
    std::vector<Block> ring;
    std::size_t head = 0, count = 0, offset = 0;
    int held = 0;          // the part's held voices as of the frames summed last
    bool ended = false;    // the part's last block is rendered
    bool helping = false;  // a thread of its own renders the part
    bool stop = false;
    std::mutex mutex;
    std::condition_variable ready, space;
    std::jthread helper;  // last: joined before the rest goes
};

PartRenderers::PartRenderers(std::vector<std::unique_ptr<MidiRenderer>> parts)
    : PartRenderers(std::move(parts), CoreBudget::Machine()) {}

PartRenderers::PartRenderers(std::vector<std::unique_ptr<MidiRenderer>> parts, CoreBudget& cores) : cores_(cores) {
    for (auto& p : parts) parts_.push_back(std::make_unique<Part>(std::move(p)));
}

PartRenderers::PartRenderers(std::vector<std::unique_ptr<MidiRenderer>> parts, std::vector<int> stems, int width)
    : PartRenderers(std::move(parts), CoreBudget::Machine()) {
    width_ = static_cast<std::size_t>(width);
    for (std::size_t i = 0; i < parts_.size() && i < stems.size(); ++i) parts_[i]->stem = stems[i];
}

PartRenderers::~PartRenderers() { stopHelpers(); }

void PartRenderers::stopHelpers() const {
    for (const auto& part : parts_) part->stopHelper();
}

void PartRenderers::addInto(float* out, std::size_t frames) {
    // A core that has become free takes a part still rendered on the caller's thread.
    for (const auto& part : parts_) {
        bool idle = false;
        {
            std::lock_guard lock(part->mutex);
            idle = !part->helping && !part->ended;
        }
        if (idle && cores_.tryTake()) part->startHelper(cores_);
    }
    for (const auto& part : parts_) part->addTo(out, frames, width_);
}

int PartRenderers::heldVoices() const {
    int held = 0;
    for (const auto& part : parts_) held += part->held;
    return held;
}

std::vector<PresetFallback> PartRenderers::missingPresets() const {
    stopHelpers();
    std::vector<PresetFallback> missing;
    for (const auto& part : parts_)
        for (const PresetFallback& f : part->renderer->missingPresets()) missing.push_back(f);
    return missing;
}

std::vector<MidiRenderer*> PartRenderers::renderers() {
    stopHelpers();
    std::vector<MidiRenderer*> all;
    for (const auto& part : parts_) all.push_back(part->renderer.get());
    return all;
}

int PartRenderers::threads() const {
    int n = 0;
    for (const auto& part : parts_) {
        std::lock_guard lock(part->mutex);
        n += part->helping && !part->ended ? 1 : 0;
    }
    return n;
}

}  // namespace quavrel
