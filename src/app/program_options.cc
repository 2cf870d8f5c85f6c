#include "app/program_options.h"

#include <cstdio>
#include <string_view>

namespace dashbridge {

const ProgramText bridgeProgram = {
    "dashbridge", "usage: dashbridge\n",
    "Launches the default browser on the customer dashboard, reads the page through the\n"
    "desktop's accessibility interface, reports what it shows and presses its navigation\n"
    "controls: one JSON command a line on standard input, one JSON reply a line on\n"
    "standard output, until the end of input. Any other arguments are ignored.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "The commands and replies: dashbridge(1).\n"};

const ProgramText recorderProgram = {
    "dashbridge-record", "usage: dashbridge-record > page.json\n",
    "Reads the page of the frontmost default browser as the command \"observe\" of\n"
    "dashbridge reads it, and writes what it read as a world file on standard output,\n"
    "for dashbridge-sim to replay.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "More: dashbridge-record(1); world files: dashbridge-world(5).\n"};

const ProgramText simulatorProgram = {
    "dashbridge-sim", "usage: dashbridge-sim [WORLD.json]\n",
    "Serves the dashbridge command channel on standard input and output from a simulated\n"
    "desktop: the world file WORLD.json, or without it the built-in sample dashboard.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "The world-file format: dashbridge-world(5); the commands and replies: dashbridge(1).\n"};

std::optional<int> answerOption(int argc, char** argv, const ProgramText& program) {
  if (argc != 2) return std::nullopt;
  std::string_view option = argv[1];
  if (option == "--help") {
    std::fputs(program.usage, stdout);
    std::fputs(program.help, stdout);
  } else if (option == "--version") {
    std::printf("%s %s\n", program.name, DASHBRIDGE_VERSION);
  } else {
    return std::nullopt;
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

int refuseCommandLine(const ProgramText& program) {
  std::fputs(program.usage, stderr);
  return kStartUpFailure;
}

}  // namespace dashbridge
