#pragma once
// The keys of inst.inf that the installer reads, and which of them it needs.
#include <string>
#include <vector>

// Every fixed key name, in the order of the reference.
const std::vector<std::string> &FixedKeys();
// The keys without which the installer cannot name, register or install the product.
const std::vector<std::string> &RequiredKeys();
// Keys of which the installer reads only the first value.
bool IsSingleValueKey(const std::string &key);

// The name of known that key most resembles: the same letters in another case, or a spelling at most
// two edits away (fewer for short names). Empty when none is near or key is itself known.
// Whether a and b are the same but for the case of single-byte letters.
bool DiffersOnlyInCase(const std::string &a, const std::string &b);

std::string ResemblingKey(const std::string &key, const std::vector<std::string> &known);
