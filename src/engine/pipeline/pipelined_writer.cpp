// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pipeline/pipelined_writer.h"

namespace quavrel {

PipelinedWriter::PipelinedWriter(std::unique_ptr<Twriter> inner, CoreBudget& budget)
    : inner_(std::move(inner)), budget_(budget), fileName_(inner_->GetFileName()) {}

PipelinedWriter::~PipelinedWriter() {
    // The real writer finishes its file whatever happened; an exception cannot leave here.
    try {
        Finish();
    } catch (...) {
    }
}

bool PipelinedWriter::Write(const std::uint8_t* buffer, std::size_t count) {
    if (!encoder_.joinable()) {
        if (!budget_.tryTake()) return inner_->Write(buffer, count);
        encoder_ = std::thread([this] { EncodeLoop(); });
    }
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return queue_.size() < QueueDepth || failed_; });
    if (failed_) {
        lock.unlock();
        RethrowEncoderException();
        return false;
    }
    std::vector<std::uint8_t> block;
    if (!spare_.empty()) {
        block = std::move(spare_.back());
        spare_.pop_back();
    }
    block.assign(buffer, buffer + count);
    queue_.push_back(std::move(block));
    lock.unlock();
    queued_.notify_one();
    return true;
}

void PipelinedWriter::EncodeLoop() {
    for (;;) {
        std::unique_lock lock(mutex_);
        queued_.wait(lock, [this] { return !queue_.empty() || closing_; });
        if (queue_.empty()) return;  // closing, and every block written
        std::vector<std::uint8_t> block = std::move(queue_.front());
        queue_.pop_front();
        const bool skip = failed_;  // after a failure the file is dropped: no more encoding
        lock.unlock();

        bool ok = true;
        std::string error;
        std::exception_ptr exception;
        if (!skip) {
            try {
                ok = inner_->Write(block.data(), block.size());
                if (!ok) error = inner_->ErrorText();
            } catch (...) {
                ok = false;
                exception = std::current_exception();
            }
        }

        lock.lock();
        if (!ok && !failed_) {
            failed_ = true;
            error_ = error;
            exception_ = exception;
        }
        block.clear();
        spare_.push_back(std::move(block));
        lock.unlock();
        drained_.notify_one();
    }
}

void PipelinedWriter::StopEncoder() {
    if (!encoder_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    queued_.notify_one();
    encoder_.join();
    budget_.release();
}

void PipelinedWriter::RethrowEncoderException() {
    std::exception_ptr exception;
    {
        std::lock_guard lock(mutex_);
        exception.swap(exception_);
    }
    if (exception) std::rethrow_exception(exception);
}

bool PipelinedWriter::Finish() {
    if (finished_) return finishResult_;
    finished_ = true;
    StopEncoder();  // every queued block written (or dropped after a failure)
    bool failed = false;
    {
        std::lock_guard lock(mutex_);
        failed = failed_;
    }
    // The real writer closes its file in any case; a block that failed makes the file fail.
    const bool closed = inner_->Finish();
    finishResult_ = closed && !failed;
    RethrowEncoderException();
    return finishResult_;
}

std::string PipelinedWriter::ErrorText() const {
    std::lock_guard lock(mutex_);
    if (!error_.empty()) return error_;
    if (encoder_.joinable()) return {};  // the real writer belongs to the encoder thread now
    return inner_->ErrorText();
}

std::unique_ptr<Twriter> PipelineCostlyWriter(std::unique_ptr<Twriter> writer, const TConfig& config,
                                              CoreBudget& budget) {
    const auto costlyEncoder = WriterClassOf(config.codec).costlyEncoder;
    const bool costly = costlyEncoder && costlyEncoder(config);
    if (!costly || !writer) return writer;
    return std::make_unique<PipelinedWriter>(std::move(writer), budget);
}

}  // namespace quavrel
