/*
 * Hands the arguments after the program name to FavoriteTool and returns its status.
 */
#include "FavoriteTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return vorn::FavoriteTool(std::cout, std::cerr).run(arguments);
}
