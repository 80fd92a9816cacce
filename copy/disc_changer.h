#pragma once
// Where the other disc comes from when a file is not on the disc in use. The player swaps discs when
// asked; an unattended run takes them from folders and drives it finds, without asking anybody.
#include <string>

class DiscChanger {
 public:
  virtual ~DiscChanger() = default;
  // The folder (a disc path ending in a backslash, shorter than 260 characters) that holds the entries of
  // disc `which` (1 game disc, 0 data disc) whose ID is id; empty when that disc is not to be had.
  virtual std::string bringDisc(int which, const std::string &id) = 0;
};
