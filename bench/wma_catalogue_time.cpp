// Times the WMA catalogue as start-up builds it, and prints what it found.
// Built and run by bench/wma_catalogue (see bench/README.md, section "WMA").
#include <chrono>
#include <cstdio>

#include "writers/wma_catalogue.h"
#include "writers/wma_formats.h"

namespace {
double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
}  // namespace

int main() {
    using Clock = std::chrono::steady_clock;
    quavrel::TConfig cfg;  // defaults: wmacodec 20, wmaformat 100
    quavrel::WMACatalogue catalogue;

    const auto t0 = Clock::now();
    const bool built = catalogue.StartUp(cfg, nullptr);
    const auto t1 = Clock::now();
    if (!built) {
        std::puts("WMA encoders not available");
        return 1;
    }
    const auto defaultList = catalogue.WMAFormatList();
    const int defaultCodec = cfg.wmacodec;
    const auto t2 = Clock::now();
    catalogue.configwma3(0);
    const auto t3 = Clock::now();
    const auto otherList = catalogue.WMAFormatList();
    const auto t4 = Clock::now();
    catalogue.configwma3(defaultCodec);
    const auto t5 = Clock::now();

    std::printf("start-up catalogue (codec %d listed): %.1f ms\n", defaultCodec, Ms(t1 - t0));
    std::printf("first listing of codec 0:           %.1f ms\n", Ms(t3 - t2));
    std::printf("listing again (kept answers):       %.2f ms\n", Ms(t5 - t4));
    for (std::size_t c = 0; c < catalogue.WMACodecList().size(); ++c) {
        const auto& list = static_cast<int>(c) == defaultCodec ? defaultList : otherList;
        std::printf("codec %zu: %s, %zu formats\n", c, catalogue.WMACodecList()[c].c_str(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) std::printf("  %3zu  %s\n", i, list[i].c_str());
    }
    std::printf("defaults select codec %d, format %d\n", cfg.wmacodec, cfg.wmaformat);
    return 0;
}
