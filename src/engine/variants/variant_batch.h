// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a batch with timbre variants needs while it runs, set up alike by every front end:
// the pool's fonts loaded and made the process's current pool (the renders draw from it),
// and each piece parsed once for all its renders. The rows themselves come from
// ExpandVariants (batch.h).
#include <optional>
#include <string>

#include "engine/variants/shared_songs.h"
#include "settings/store/config.h"

namespace quavrel {

class VariantBatch {
public:
    // Why the pool `config` names cannot be used (a missing or empty folder, an unreadable
    // font: named); "" when it can, or when `config` asks for no variants. Reads the preset
    // tables only, so it is cheap enough to refuse a batch with before anything starts.
    static std::string Refusal(const TConfig& config);

    VariantBatch() = default;
    // The current pool is let go and the parsed songs with it.
    ~VariantBatch();
    VariantBatch(const VariantBatch&) = delete;
    VariantBatch& operator=(const VariantBatch&) = delete;

    // Readies a batch over `config`: with variants asked for and `render` (the batch renders
    // something), loads the pool and makes it current; shares each piece's parse. False with
    // `error` when a font of the pool cannot be loaded (nothing is current then).
    bool start(const TConfig& config, bool render, std::string& error);

private:
    bool poolSet_ = false;
    std::optional<SongSharing> sharing_;
};

}  // namespace quavrel
