// Placeholder until the batch lands.
#include "engine/batch.h"

namespace quavrel {
deco::deco(TConfig& config, BatchHost& host, std::vector<BatchRow> rows, int checkedCount,
           std::string keepFolderBase, std::atomic<bool>& cancelRequested)
    : config_(config), host_(host), rows_(std::move(rows)), checkedCount_(checkedCount),
      keepFolderBase_(std::move(keepFolderBase)), cancel_(cancelRequested) {}
void deco::Execute() {}
}  // namespace quavrel
