#pragma once
// The discs of an unattended run: the game disc is the folder the installer runs from; the data disc is
// the folder given on the command line, or else the CD-ROM drive that holds it. Nobody is asked.
#include <string>

#include "copy/disc_changer.h"

class UnattendedDiscs : public DiscChanger {
 public:
  // gameFolder: the source folder (disc text, ending in a backslash); dataFolder: the folder the command
  // line gives for the data disc (disc text), or empty to look in the CD-ROM drives.
  UnattendedDiscs(const std::string &gameFolder, const std::string &dataFolder);
  std::string bringDisc(int which, const std::string &id) override;

 private:
  std::string gameFolder_;
  std::string dataFolder_;
};
