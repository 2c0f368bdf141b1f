// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/variants/variant_batch.h"

#include "engine/variants/soundfont_pool.h"

namespace quavrel {

std::string VariantBatch::Refusal(const TConfig& config) {
    return VariantsWanted(config) ? SoundFontPool::Check(config) : std::string();
}

VariantBatch::~VariantBatch() {
    if (poolSet_) SetCurrentSoundFontPool(nullptr);
}

bool VariantBatch::start(const TConfig& config, bool render, std::string& error) {
    if (render && VariantsWanted(config)) {
        auto pool = SoundFontPool::Load(config, error);
        if (!pool) return false;
        SetCurrentSoundFontPool(std::move(pool));
        poolSet_ = true;
    }
    sharing_.emplace(VariantCount(config));
    return true;
}

}  // namespace quavrel
