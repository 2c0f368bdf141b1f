// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the converter prints while it works. Three kinds: a live display for a terminal
// (overall bar, counts, elapsed time, time left, speed, the files in progress), one plain
// line per file for pipes and logs,
// and a quiet one that prints failures only. The caller serialises the calls.
#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

#include "cli/file_result.h"

namespace quavrel::cli {

class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void started(int row, const std::string& source) = 0;
    virtual void progress(int row, int percent) = 0;
    virtual void overall(int percent) = 0;
    // The length of the music of `row`, known once its source is open (for the speed).
    virtual void sourceLength(int row, double seconds) { (void)row; (void)seconds; }
    virtual void finished(int row, const FileResult& result) = 0;
    // A message for the user (errors and warnings): always shown, on the error stream.
    virtual void message(const std::string& text) = 0;
    // Ends the display (the live one removes its lines).
    virtual void close() = 0;
};

// `total`: the number of files in the batch; `width`: terminal columns.
std::unique_ptr<ProgressView> MakeLiveView(std::ostream& out, std::ostream& err, int total, int width);
std::unique_ptr<ProgressView> MakePlainView(std::ostream& out, std::ostream& err);
std::unique_ptr<ProgressView> MakeQuietView(std::ostream& err);

// "Done!     a.mid -> a.wav (1.2 s)" and the like: the line that ends a file.
std::string ResultLine(const FileResult& result);

// The live display's figures: "elapsed 0:12  about 0:34 left  12.5x realtime". The time
// left is shown from 1 to 99 %, the speed (seconds of music rendered per second of work)
// once a second has passed and music was rendered.
std::string ProgressFigures(double elapsedSeconds, int overallPercent, double musicSecondsRendered);

}  // namespace quavrel::cli
