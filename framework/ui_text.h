#pragma once
// What the program shows is Japanese (cp932) whatever the system's code page, while paths are
// the system's (ANSI code page) bytes. Where the wide functions exist (the NT family) a text is
// converted from 932 and a path from the ANSI code page to UTF-16; on the 95 family both stay
// bytes for the A functions, as the system shows them.
//
// A path inside a text (a message naming a file) is inserted with PathInText: on a system whose
// code page is not 932 it is wrapped in marks, so that WideFromText converts it as a path.
#include <string>

// True where texts are shown through the wide functions.
bool UseWideTexts();

// A cp932 text (with paths marked by PathInText) as UTF-16.
std::wstring WideFromText(const std::string &text);
// UTF-16 read back from a window as a cp932 text.
std::string TextFromWide(const std::wstring &wide);
// A path in the ANSI code page as UTF-16, and back.
std::wstring WideFromPath(const std::string &path);
std::string PathFromWide(const std::wstring &wide);

// path to be shown inside a cp932 text: the bytes themselves where the code page is 932 or the
// text is shown through the A functions; else the path between two marks.
std::string PathInText(const std::string &path);
// The text with the marks of PathInText removed (the bytes as the A functions would get them).
std::string TextWithoutMarks(const std::string &text);
