// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order in which the workers of a batch take its files: the costliest first, so that
// the batch does not end with one long file on one core while the others wait. Outputs,
// rows and every report keep the list's order and names; only the taking changes.
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace quavrel {

// What rendering a file is expected to cost, in seconds of a plain render: its length
// (every second costs the effects, the finishing stages and the encoder) plus its notes
// (each note's voices are the synthesiser's work). 0 for a file that does not parse: it
// fails at once wherever it runs.
double ExpectedRenderCost(double lengthSeconds, std::size_t notes);
// Reads `path` (the parser's pass, no synthesiser) and estimates its cost.
double ExpectedRenderCostOf(const std::string& path, const std::atomic<bool>* cancel = nullptr);

// The costs of `paths`, read by `threads` threads at once.
std::vector<double> ExpectedRenderCosts(const std::vector<std::string>& paths, int threads,
                                        const std::atomic<bool>& cancel);

// The order to take items in (`keys`: one per item): the costliest first (equal costs in list order). Items that
// share a key (one output file) keep their list order among themselves, taking the places
// their costs earn the group, so that an item is never taken before an earlier one with the
// same key: a worker waiting for that earlier item could otherwise wait for itself.
std::vector<std::size_t> CostliestFirst(const std::vector<double>& costs, const std::vector<std::string>& keys);

}  // namespace quavrel
