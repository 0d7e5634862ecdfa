#pragma once

namespace zephrune {

// A description of its own, opened anew without blocking, on the file the process's `descriptor`
// leads to (/proc/self/fd/N, for writing, not made the controlling terminal, closed at exec): the
// description the descriptor shares with the shell that started the program keeps its flags. -1,
// errno set, where none can be had: a socket, a pipe whose reader has gone (ENXIO), a terminal of
// another user, no /proc. The caller closes it.
int reopenWithoutBlocking(int descriptor);

} // namespace zephrune
