/*
 * Gives TForm1's generator members empty bodies, so calling them changes nothing.
 */
#include "ui/TForm1.h"

void TForm1::Button2Click() {}
void TForm1::RandomizeLineup(int, TCheckListBox*, TCheckListBox*) {}
