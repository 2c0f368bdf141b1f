// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/output_checks.h"

#include <exception>
#include <thread>

#include "engine/output_stage.h"
#include "engine/pipeline/core_budget.h"

namespace quavrel {

namespace {

bool MeasureOne(OutputStage& stage) {
    try {
        return stage.measureDecoded();
    } catch (const std::exception&) {
        return false;  // a layout the meter cannot take: not decodable for the check
    }
}

}  // namespace

std::vector<bool> MeasureDecodedOutputs(const std::vector<OutputStage*>& stages) {
    // Bytes, not vector<bool>: each thread writes its own element.
    std::vector<char> measured(stages.size(), 0);
    std::vector<char> elsewhere(stages.size(), 0);
    CoreBudget& cores = CoreBudget::Machine();
    {
        std::vector<std::jthread> helpers;
        // The first output stays on this thread; each other one takes a free core if there is one.
        for (std::size_t i = 1; i < stages.size(); ++i) {
            if (!cores.tryTake()) break;
            elsewhere[i] = 1;
            helpers.emplace_back([&measured, &stages, &cores, i] {
                measured[i] = MeasureOne(*stages[i]);
                cores.release();
            });
        }
        for (std::size_t i = 0; i < stages.size(); ++i)
            if (!elsewhere[i]) measured[i] = MeasureOne(*stages[i]);
    }  // the helpers are joined here
    return std::vector<bool>(measured.begin(), measured.end());
}

}  // namespace quavrel
