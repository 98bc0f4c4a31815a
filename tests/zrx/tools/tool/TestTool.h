#pragma once
// Ids of the test tool's dialog.
#define IDD_TEST_DIALOG 100
#define IDC_LISTED_STATIC 101
#define IDC_OTHER_STATIC 102
#define IDC_DIALOG_EDIT 103
