#pragma once
// Whether this test program runs as a 32-bit process on 64-bit Windows (WOW64), where the system gives it
// the folders and the registry view of 32-bit programs.
bool RunsUnderWow64();
