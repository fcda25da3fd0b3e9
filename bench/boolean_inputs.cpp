// Prints the boolean benchmarks' operands, one pair a line: name, first and
// second path data, separated by tabs.
#include "booleaninputs.h"

#include <cstdio>

int main()
{
    for (const BooleanInput &input : booleanInputs())
        std::printf("%s\t%s\t%s\n", input.name, qPrintable(input.first), qPrintable(input.second));
    return 0;
}
