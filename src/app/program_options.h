#ifndef DASHBRIDGE_APP_PROGRAM_OPTIONS_H_
#define DASHBRIDGE_APP_PROGRAM_OPTIONS_H_

#include <optional>

namespace dashbridge {

/// The exit status of a program that fails before it reads any input: a command line it
/// does not take, a world file it cannot load, a desktop it cannot use.
inline constexpr int kStartUpFailure = 2;

/// What a program says about itself: its name, its usage line and the text of "--help"
/// after that line.
struct ProgramText {
  const char* name;
  const char* usage;
  const char* help;
};

/// The bridge, dashbridge: its usage does not depend on the platform.
extern const ProgramText bridgeProgram;
/// The recorder, dashbridge-record.
extern const ProgramText recorderProgram;
/// The simulator, dashbridge-sim.
extern const ProgramText simulatorProgram;

/// Answers "--help" or "--version" when it is the only argument: writes the text on
/// standard output and returns the exit status, 0, or 1 when standard output cannot be
/// written. For any other command line returns none and has read and written nothing, so
/// that the program may serve its standard input.
std::optional<int> answerOption(int argc, char** argv, const ProgramText& program);

/// Writes the program's usage line on standard error for a command line it does not
/// take, and returns kStartUpFailure.
int refuseCommandLine(const ProgramText& program);

}  // namespace dashbridge

#endif  // DASHBRIDGE_APP_PROGRAM_OPTIONS_H_
