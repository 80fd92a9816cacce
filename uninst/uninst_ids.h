#pragma once
// Resource numbers of the uninstaller's progress window, shared by its resource script and its code.
#define IDD_UNINST_PROGRESS 300

#define IDC_UNINST_STATUS 1101
#define IDC_UNINST_ITEM 1102
#define IDC_UNINST_PROGRESS 1103
