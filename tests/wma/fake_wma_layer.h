// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A WMA layer with made-up codecs and formats, and a writer that records what it is
// given instead of encoding. Each failure switch makes one layer call fail.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/wma/wma_layer.h"

namespace quavrel::test {

inline wma::FormatDesc FakeFormat(const std::string& description, int rate, int channels, int bits,
                                  int bitrate = 128000) {
    wma::FormatDesc d;
    d.description = description;
    d.bitrate = bitrate;
    d.wave.formatTag = 0x0161;
    d.wave.channels = channels;
    d.wave.samplesPerSec = rate;
    d.wave.bitsPerSample = bits;
    d.wave.avgBytesPerSec = bitrate / 8;
    return d;
}

struct FakeCodec {
    std::string name;
    std::vector<wma::FormatDesc> cbr;
    std::optional<std::vector<wma::FormatDesc>> vbr;  // none: the codec refuses VBR
};

// What the fake writer saw, kept by the layer so that it outlives the writer.
struct FakeOutputLog {
    wma::StreamProfile profile;
    std::string fileName;
    std::vector<std::int64_t> stamps;
    std::vector<std::size_t> sizes;
    bool began = false;
    int endCalls = 0;
};

struct FakeFailures {
    bool codecInfo = false, writer = false, profile = false, fileName = false, begin = false, write = false,
         end = false;
};

class FakeLayer : public wma::Layer {
public:
    bool available = true;
    std::vector<FakeCodec> codecs;
    FakeFailures fail;
    FakeOutputLog log;

    bool Available() override { return available; }

    std::unique_ptr<wma::CodecInfo> CreateCodecInfo() override {
        if (!available || fail.codecInfo) return nullptr;
        return std::make_unique<Info>(*this);
    }

    std::unique_ptr<wma::Output> CreateWriter() override {
        if (!available || fail.writer) return nullptr;
        return std::make_unique<Writer>(*this);
    }

private:
    class Info : public wma::CodecInfo {
    public:
        explicit Info(FakeLayer& l) : l_(l), vbrOn_(l.codecs.size(), false) {}
        int CodecCount() override { return static_cast<int>(l_.codecs.size()); }
        std::string CodecName(int c) override { return l_.codecs.at(c).name; }
        bool SetVBREnumeration(int c, bool on) override {
            if (on && !l_.codecs.at(c).vbr) return false;
            vbrOn_.at(c) = on;
            return true;
        }
        int FormatCount(int c) override { return static_cast<int>(list(c).size()); }
        std::optional<wma::FormatDesc> Format(int c, int i) override {
            if (c < 0 || c >= CodecCount() || i < 0 || i >= FormatCount(c)) return std::nullopt;
            return list(c)[i];
        }
        bool SetStreamVBR(wma::StreamProfile& p) override {
            if (!l_.codecs.at(p.codecIndex).vbr) return false;
            p.vbr = true;
            return true;
        }

    private:
        const std::vector<wma::FormatDesc>& list(int c) {
            return vbrOn_.at(c) ? *l_.codecs.at(c).vbr : l_.codecs.at(c).cbr;
        }
        FakeLayer& l_;
        std::vector<bool> vbrOn_;
    };

    class Writer : public wma::Output {
    public:
        explicit Writer(FakeLayer& l) : l_(l) {}
        bool SetProfile(const wma::StreamProfile& p, std::string& why) override {
            l_.log.profile = p;
            return ok(l_.fail.profile, why);
        }
        bool SetOutputFileName(const std::string& path, std::string& why) override {
            if (l_.fail.fileName) return ok(true, why);
            l_.log.fileName = path;
            if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
            return true;
        }
        bool BeginWriting(std::string& why) override {
            l_.log.began = !l_.fail.begin;
            return ok(l_.fail.begin, why);
        }
        bool WriteSample(const std::uint8_t*, std::size_t bytes, std::int64_t time, std::string& why) override {
            l_.log.stamps.push_back(time);
            l_.log.sizes.push_back(bytes);
            return ok(l_.fail.write, why);
        }
        bool EndWriting(std::string& why) override {
            ++l_.log.endCalls;
            return ok(l_.fail.end, why);
        }

    private:
        static bool ok(bool failing, std::string& why) {
            if (failing) why = "made to fail";
            return !failing;
        }
        FakeLayer& l_;
    };
};

}  // namespace quavrel::test
