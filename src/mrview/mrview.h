// MRVIEW, the report program of individual measurements ("MVG" data): the frame and header block
// of the report program with a menu of its own: the data table, the individuals and moving-range
// charts on the graphics screen with the run tests, and the plotting program. F2 goes back to the
// data manager with code 2, F10 to the quality-control manager.
#pragma once

namespace suite {

int MrviewMain(int argc, char** argv);

}  // namespace suite
