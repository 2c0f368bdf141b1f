// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ape/nn_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define QUAVREL_APE_X86 1
#endif

namespace quavrel::ape {

namespace {

std::int32_t DotPortable(const std::int16_t* w, const std::int16_t* d, int n) {
    std::uint32_t s = 0;
    for (int j = 0; j < n; ++j) s += static_cast<std::uint32_t>(std::int32_t{w[j]} * std::int32_t{d[j]});
    return static_cast<std::int32_t>(s);
}
void AddPortable(std::int16_t* w, const std::int16_t* a, int n) {
    for (int j = 0; j < n; ++j) w[j] = static_cast<std::int16_t>(static_cast<std::uint16_t>(w[j] + a[j]));
}
void SubPortable(std::int16_t* w, const std::int16_t* a, int n) {
    for (int j = 0; j < n; ++j) w[j] = static_cast<std::int16_t>(static_cast<std::uint16_t>(w[j] - a[j]));
}

#ifdef QUAVREL_APE_X86
// SSE2 is part of every x86-64 processor. Pairwise multiply-add and 32-bit adds wrap
// exactly as the plain form does.
std::int32_t DotSse2(const std::int16_t* w, const std::int16_t* d, int n) {
    __m128i acc0 = _mm_setzero_si128(), acc1 = _mm_setzero_si128();
    for (int j = 0; j < n; j += 16) {
        acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + j)),
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + j))));
        acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + j + 8)),
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + j + 8))));
    }
    __m128i acc = _mm_add_epi32(acc0, acc1);
    acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)));
    acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(acc);
}
void AddSse2(std::int16_t* w, const std::int16_t* a, int n) {
    for (int j = 0; j < n; j += 8) {
        auto* pw = reinterpret_cast<__m128i*>(w + j);
        _mm_storeu_si128(pw, _mm_add_epi16(_mm_loadu_si128(pw), _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j))));
    }
}
void SubSse2(std::int16_t* w, const std::int16_t* a, int n) {
    for (int j = 0; j < n; j += 8) {
        auto* pw = reinterpret_cast<__m128i*>(w + j);
        _mm_storeu_si128(pw, _mm_sub_epi16(_mm_loadu_si128(pw), _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j))));
    }
}

__attribute__((target("avx2"))) std::int32_t DotAvx2(const std::int16_t* w, const std::int16_t* d, int n) {
    __m256i acc0 = _mm256_setzero_si256(), acc1 = _mm256_setzero_si256();
    int j = 0;
    for (; j + 32 <= n; j += 32) {
        acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + j)),
                                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + j))));
        acc1 = _mm256_add_epi32(
            acc1, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + j + 16)),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + j + 16))));
    }
    if (j < n)
        acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + j)),
                                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + j))));
    const __m256i acc = _mm256_add_epi32(acc0, acc1);
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(s);
}
__attribute__((target("avx2"))) void AddAvx2(std::int16_t* w, const std::int16_t* a, int n) {
    for (int j = 0; j < n; j += 16) {
        auto* pw = reinterpret_cast<__m256i*>(w + j);
        _mm256_storeu_si256(
            pw, _mm256_add_epi16(_mm256_loadu_si256(pw), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + j))));
    }
}
__attribute__((target("avx2"))) void SubAvx2(std::int16_t* w, const std::int16_t* a, int n) {
    for (int j = 0; j < n; j += 16) {
        auto* pw = reinterpret_cast<__m256i*>(w + j);
        _mm256_storeu_si256(
            pw, _mm256_sub_epi16(_mm256_loadu_si256(pw), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + j))));
    }
}
#endif

constexpr NNKernels Portable{&DotPortable, &AddPortable, &SubPortable, "portable"};
#ifdef QUAVREL_APE_X86
constexpr NNKernels Sse2{&DotSse2, &AddSse2, &SubSse2, "sse2"};
constexpr NNKernels Avx2{&DotAvx2, &AddAvx2, &SubAvx2, "avx2"};
#endif

const NNKernels& Choose() {
#ifdef QUAVREL_APE_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return Avx2;
    return Sse2;
#else
    return Portable;
#endif
}

}  // namespace

const NNKernels& BestNNKernels() {
    static const NNKernels& chosen = Choose();
    return chosen;
}

const NNKernels& PortableNNKernels() { return Portable; }

}  // namespace quavrel::ape
