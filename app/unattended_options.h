#pragma once
// The command line of an unattended installation:
//   inst.exe /S [/TYPE=<name>] [/DATA=<folder>] [/GROUP=<group>] [/CURRENTUSER] [/NODESKTOP]
//            [/NOSHORTCUTS] [/LOG=<file>] [/D=<folder>]
// Option names in any case. A value may be quoted ("..." anywhere in the word, the quotes dropped; no
// backslash escapes, so that "C:\Games\" stays a folder). /D= comes last and takes the rest of the line,
// blanks included, without quotes. Without /S the command line is the guided installer's.
#include <string>

struct OptionValue {
  bool given = false;
  std::wstring value;
};

class UnattendedOptions {
 public:
  virtual ~UnattendedOptions() = default;
  // Reads a whole command line, the program's own name first. False when it asks for no unattended run.
  bool parse(const std::wstring &commandLine);

  std::wstring error;  // set when the line asks for an unattended run the installer does not understand
  OptionValue type;    // /TYPE=
  OptionValue data;    // /DATA=
  OptionValue group;   // /GROUP=
  OptionValue log;     // /LOG=
  OptionValue folder;  // /D=
  bool currentUser = false;
  bool noDesktop = false;
  bool noShortcuts = false;
};
