#include <iostream>

#include "cli/convert_command.h"

int main(int argc, char** argv) {
    return quavrel::cli::RunConvert(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
