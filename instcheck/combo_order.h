#pragma once
// The order in which the installer's dialog lists the install types: its combo box sorts them.
#include <string>
#include <vector>

// The names as a sorting combo box of this system lists them. The dialog gives the i-th values of
// InstTypeDesc and DataDiscSize to the i-th item of that list, and installs the first type of that name.
std::vector<std::string> ComboOrder(const std::vector<std::string> &names);
