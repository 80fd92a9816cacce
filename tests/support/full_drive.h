#pragma once
// Filling the test drive T: (a small tmpfs) so that writes fail the way a full disk makes them fail.
#include <windows.h>

// The file that takes T:'s room; deleting it gives the room back.
extern const char kDriveFiller[];

// Free bytes on T:; all bits set when it cannot be asked.
ULONGLONG FreeBytesOnT();
// Fills T: up, then gives back exactly leaveFree bytes (a multiple of the page size).
void FillLeaving(ULONGLONG leaveFree);
