// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PipelinedWriter: a writer in front of another that, once it holds a free core, hands each
// block to an encoder thread through a small bounded queue, so the synthesiser renders the
// next block while the encoder encodes this one. The real writer gets the very same calls
// in the very same order, on one thread at a time, so its file is byte for byte the same.
// Until a core is free (and for good once one has been taken) it is the plain writer: a
// file that starts while every core is busy turns pipelined when another worker ends.
//
// The render thread owns this object; the real writer belongs to the encoder thread while
// it runs and to the render thread again after Finish.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/pipeline/core_budget.h"
#include "writers/writer.h"

namespace quavrel {

class PipelinedWriter final : public Twriter {
public:
    // Blocks waiting for the encoder at most: enough to ride out a slow block, small
    // enough to keep memory flat (each block is one render block of PCM).
    static constexpr std::size_t QueueDepth = 4;

    PipelinedWriter(std::unique_ptr<Twriter> inner, CoreBudget& budget);
    ~PipelinedWriter() override;

    // False once the real writer has failed (that failure may belong to an earlier block).
    // An exception the real writer raised on the encoder thread is raised here again.
    bool Write(const std::uint8_t* buffer, std::size_t count) override;
    bool Finish() override;
    std::string GetFileName() const override { return fileName_; }
    std::string ErrorText() const override;

    // Whether the encoder thread runs (for tests and the benchmark's report).
    bool pipelined() const { return encoder_.joinable(); }

private:
    void EncodeLoop();
    void StopEncoder();
    void RethrowEncoderException();

    std::unique_ptr<Twriter> inner_;
    CoreBudget& budget_;
    std::string fileName_;
    std::thread encoder_;

    mutable std::mutex mutex_;
    std::condition_variable queued_;   // a block or the end arrived
    std::condition_variable drained_;  // a block left the queue
    std::deque<std::vector<std::uint8_t>> queue_;
    std::vector<std::vector<std::uint8_t>> spare_;  // emptied blocks, reused
    bool closing_ = false;
    bool failed_ = false;
    std::string error_;
    std::exception_ptr exception_;
    bool finished_ = false;
    bool finishResult_ = false;
};

// Costly encoders only (MP3, Ogg Vorbis, WMA, Opus, AAC, APE at its higher levels): for the others the
// hand-over would cost about what the overlap saves. Returns `writer` wrapped or as it was.
std::unique_ptr<Twriter> PipelineCostlyWriter(std::unique_ptr<Twriter> writer, const TConfig& config,
                                              CoreBudget& budget = CoreBudget::Machine());

}  // namespace quavrel
