#pragma once
// The user's answers in an unattended run: every message box of the program goes through this routine
// instead, shows nothing, and is written to the log with the answer given.
#include <windows.h>

#include <string>

// The answer to a question or message (the prompt routine's arguments): yes to the questions a guided
// run's player answers yes to when taking the defaults (create the folder, install into the existing
// one, overwrite a read-only file, which is set aside as usual); to every other question the answer that
// ends the run (No, Cancel, Abort); OK to a message.
int WINAPI UnattendedAnswer(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);

// Writes a question, message or note to the log as one line: line breaks and tabs become blanks.
void LogQuestion(const char *caption, const std::string &text, const char *answer);
std::string OneLine(const std::string &text);
