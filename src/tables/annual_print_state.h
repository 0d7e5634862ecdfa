#pragma once

// The start and length of the tide-table runs (the printed year book and the picture files),
// shared by both windows for the run of the program.
namespace zephrune {

struct AnnualPrintState {
    double startDay = 0.0; // first day of the first month, display-zone midnight
    int monthCount = 1;    // 1..12
};

} // namespace zephrune
