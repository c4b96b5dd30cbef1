/*
 * Runs the tool on the standard streams and passes on its exit code.
 */
#include "Liro.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int code = CLiro(std::cin, std::cout, std::cerr).Run(args);
    // Brings out late write errors, which turn the code into 1.
    std::cout.flush();
    return std::cout ? code : 1;
}
