// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/amr/amr_encoder.h"

#include <opencore-amrnb/interf_enc.h>
#include <vo-amrwbenc/enc_if.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace quavrel {

namespace {

// Bit rates in codec-mode order: the position of a rate is its mode number.
constexpr int NarrowModeRates[] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
constexpr int WideModeRates[] = {6600, 8850, 12650, 14250, 15850, 18250, 19850, 23050, 23850};

template <std::size_t N>
int ModeOf(const int (&rates)[N], int bitRate) {
    const auto it = std::find(std::begin(rates), std::end(rates), bitRate);
    if (it == std::end(rates)) throw std::invalid_argument("No AMR mode for " + std::to_string(bitRate) + " bit/s");
    return static_cast<int>(it - std::begin(rates));
}

class NarrowBandEncoder final : public AmrEncoder {
public:
    explicit NarrowBandEncoder(int bitRate)
        : mode_(static_cast<Mode>(ModeOf(NarrowModeRates, bitRate))), state_(Encoder_Interface_init(0)) {
        if (!state_) throw std::runtime_error("The AMR-NB encoder could not be initialised");
    }
    ~NarrowBandEncoder() override { Encoder_Interface_exit(state_); }
    NarrowBandEncoder(const NarrowBandEncoder&) = delete;
    NarrowBandEncoder& operator=(const NarrowBandEncoder&) = delete;

    std::size_t SamplesPerFrame() const override { return 160; }
    std::size_t EncodeFrame(const std::int16_t* pcm, std::uint8_t* out) override {
        const int n = Encoder_Interface_Encode(state_, mode_, pcm, out, 0);
        return n > 0 && static_cast<std::size_t>(n) <= MaxFrameBytes ? static_cast<std::size_t>(n) : 0;
    }

private:
    Mode mode_;
    void* state_;
};

class WideBandEncoder final : public AmrEncoder {
public:
    explicit WideBandEncoder(int bitRate) : mode_(ModeOf(WideModeRates, bitRate)), state_(E_IF_init()) {
        if (!state_) throw std::runtime_error("The AMR-WB encoder could not be initialised");
    }
    ~WideBandEncoder() override { E_IF_exit(state_); }
    WideBandEncoder(const WideBandEncoder&) = delete;
    WideBandEncoder& operator=(const WideBandEncoder&) = delete;

    std::size_t SamplesPerFrame() const override { return 320; }
    std::size_t EncodeFrame(const std::int16_t* pcm, std::uint8_t* out) override {
        const int n = E_IF_encode(state_, mode_, pcm, out, 0);
        return n > 0 && static_cast<std::size_t>(n) <= MaxFrameBytes ? static_cast<std::size_t>(n) : 0;
    }

private:
    int mode_;
    void* state_;
};

}  // namespace

std::unique_ptr<AmrEncoder> AmrEncoder::Create(Band band, int bitRate) {
    if (band == Band::Wide) return std::make_unique<WideBandEncoder>(bitRate);
    return std::make_unique<NarrowBandEncoder>(bitRate);
}

}  // namespace quavrel
