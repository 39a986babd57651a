#pragma once
// What the process needs before Qt starts, on each system: room for nested runs, and UTF-8 texts.

namespace platform {

// Call first thing in main(). On Linux it may start the program once more (same arguments and
// environment) with a larger stack limit, and sets a UTF-8 locale. On Windows the stack is
// reserved in the executable itself and Qt speaks UTF-16 to the system: nothing to do.
void prepareProcess(char** argv);

} // namespace platform
