/*
 * Gives TForm1's rules members empty bodies, so calling them changes nothing.
 */
#include "ui/TForm1.h"

void TForm1::RadioGroup1Click() {}
void TForm1::RadioGroup2Click() {}
void TForm1::ComboBox1Change() {}
void TForm1::FillMapLists(unsigned) {}
void TForm1::ResetLineups(int) {}
void TForm1::ApplyRulesLayout(bool) {}
