// A program that sets up its standard files as the program's `main` does
// (openClosedStandardFiles, installErrorOutput, keepFromWaiting), then writes to the one its
// argument names ("errors" or "output") as a library does, through the C library's streams
// (fprintf, printf): the line given as its second argument, then far more than a pipe, a socket or
// a terminal holds. It ends with status 0 once its writes have returned.
#include "platform/error_output.h"
#include "platform/standard_files.h"
#include "platform/write_signals.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

int main(int argc, char* argv[]) {
    zephrune::openClosedStandardFiles();
    zephrune::ignoreWriteSignals();
    zephrune::installErrorOutput();
    zephrune::keepFromWaiting(STDOUT_FILENO);
    if (argc != 3) {
        return 2;
    }
    std::FILE* const stream = std::strcmp(argv[1], "output") == 0 ? stdout : stderr;
    std::fputs(argv[2], stream);
    std::fflush(stream);
    std::string block(1000, 'y');
    block.back() = '\n';
    for (int i = 0; i < 400; ++i) {
        std::fprintf(stream, "%s", block.c_str());
    }
    return 0;
}
