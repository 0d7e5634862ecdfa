// A program that sets up its standard files as the program's `main` does
// (openClosedStandardFiles, installErrorOutput, keepFromWaiting), then writes to the one its
// argument names ("errors" or "output") as a library does, through the C library's streams
// (fprintf, printf): the line given as its second argument, then far more than a pipe, a socket or
// a terminal holds. It ends with status 0 once its writes have returned; with 3 where the file it
// wrote to, so set up, is one whose description blocks as the program's writers tell it
// (NonBlockingOutput::fileOf): the setting up and the writers told the file apart differently.
#include "platform/error_output.h"
#include "platform/non_blocking_output.h"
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
    using File = zephrune::NonBlockingOutput::File;
    const File written = zephrune::NonBlockingOutput::fileOf(::fileno(stream));
    const bool neverWaits = written == File::NeverWaits || written == File::NonBlockingSocket;
    std::fputs(argv[2], stream);
    std::fflush(stream);
    std::string block(1000, 'y');
    block.back() = '\n';
    for (int i = 0; i < 400; ++i) {
        std::fprintf(stream, "%s", block.c_str());
    }
    return neverWaits ? 0 : 3;
}
