/*
 * Gives TForm1 members fixed results: the void ones do nothing, and the slot lookups ignore the
 * slot number.
 */
#include "ui/TForm1.h"

void TForm1::BuildScript() {}
std::string TForm1::SlotMapName(int) const { return "0"; }
std::string TForm1::SlotTourneyBot(int) const { return "0"; }
std::string TForm1::SlotMapTitle(int) const { return "0"; }
std::string TForm1::BuildCommandLine() { return {}; }
void TForm1::Button3Click() {}
void TForm1::Button1Click() {}
void TForm1::ButtonAboutClick() {}
