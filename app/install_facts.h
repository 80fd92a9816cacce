#pragma once
// What the start-up of a guided and of an unattended run both look up: the single-instance mutex, the
// default destination and program group, the installation already registered, the folders an
// additional installation needs.
#include <windows.h>

#include <string>

#include "config/inf_ctrl.h"

// Creates the single-instance mutex, owned. Null when another installer holds it already (the handle
// made is closed again); the caller keeps a returned handle for the whole run.
HANDLE TakeInstallerMutex();
// <Program Files>\<VenderName>\<AppName>\ with a final backslash.
std::string DefaultInstallFolder(const InfCtrl &inf);
// <VenderName>\<AppNameW>, relative to the Programs folder.
std::string DefaultProgramGroup(const InfCtrl &inf);
// setup_data of the product's key: the folder of the registered installation, or empty.
std::string RegisteredInstallFolder(const InfCtrl &inf);
// Whether every AdditiveRequire folder exists below installedFolder (also when none is listed).
bool AdditiveRequirementsPresent(const InfCtrl &inf, const std::string &installedFolder);
