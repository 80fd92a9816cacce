#pragma once
// The order in which the main dialog lists the install types, and the checker predicts it.
//
// The order is fixed: the one a sorting combo box of a Japanese system gives, on every system.
// inst.inf gives InstTypeDesc and DataDiscSize by position in that list (publishers write them
// against a Japanese system's list), so a list sorted by the player's own locale would, on a
// Chinese system for one, put another type's description and size beside a name.
#include <string>
#include <vector>

// Less than, equal to or greater than 0 as install type name a (cp932) sorts before, with or after b:
// the Japanese collation with letter case ignored, as a Japanese system's sorting combo box compares.
int CompareInstTypeNames(const std::string &a, const std::string &b);

// names (cp932, in inst.inf order) in the order a sorting combo box of a Japanese system lists them
// when they are added in that order: each goes where a binary search with CompareInstTypeNames puts
// it, and a name equal to one there goes before the equal item the search meets.
std::vector<std::string> InstTypeOrder(const std::vector<std::string> &names);
