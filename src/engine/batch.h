#pragma once
// deco: the conversion batch. Walks the rows, converts the checked ones one after another
// with RenderFile, and reports every step through the BatchHost. Execute runs on the
// thread that calls it (the GUI's worker thread, or a CLI worker); it touches no widget.
#include <atomic>
#include <string>
#include <vector>

#include "engine/batch_host.h"
#include "settings/store/config.h"

namespace quavrel {

// One row of the conversion list as the batch sees it (a snapshot taken at Convert).
struct BatchRow {
    std::string path;
    bool checked = false;
};

class deco {
public:
    // `config` may be changed by the keep-structure rule (a "/" appended to `output`).
    deco(TConfig& config, BatchHost& host, std::vector<BatchRow> rows, int checkedCount,
         std::string keepFolderBase, std::atomic<bool>& cancelRequested);
    void Execute();

    int CheckedCount() const { return checkedCount_; }
    int FailedCount() const { return failedCount_; }

private:
    TConfig& config_;
    BatchHost& host_;
    std::vector<BatchRow> rows_;
    int checkedCount_;
    int failedCount_ = 0;
    std::string keepFolderBase_;
    std::atomic<bool>& cancel_;
};

}  // namespace quavrel
