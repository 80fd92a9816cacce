/*
 * Holds the narrow-character first line shared by installer and uninstaller.
 */
#include "config/uninst_inf_header.h"

const char kUninstInfHeader[] =
    "このファイルには変更を加えないで下さい。アンインストール時に予期せぬ動作をする可能性があります。";
