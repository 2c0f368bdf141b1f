#pragma once
// quavrel-convert: the command-line converter's entry, separate from main() for tests.
#include <iosfwd>
#include <string>
#include <vector>

namespace quavrel::cli {

// Documented exit codes.
enum ExitCode : int {
    ExitOk = 0,            // every file converted
    ExitNothingToDo = 1,   // no input to convert
    ExitUsage = 2,         // bad command line
    ExitSomeFailed = 3,    // at least one file failed
    ExitInterrupted = 130, // stopped by SIGINT/SIGTERM
};

int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quavrel::cli
