/*
 * Gives the line-up members of TForm1 empty bodies: a call returns at once and changes nothing.
 */
#include "ui/TForm1.h"

void TForm1::CheckListBoxRedClick(int) {}
void TForm1::CheckListBoxBlueClick(int) {}
void TForm1::SyncRedLineup(int, TCheckListBox*, const std::array<TImage*, 16>&) {}
void TForm1::SyncBlueLineup(int, TCheckListBox*, const std::array<TImage*, 8>&) {}
void TForm1::ClearAllTicks() {}
void TForm1::FillBotLists() {}
