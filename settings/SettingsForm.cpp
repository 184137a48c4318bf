/*
 * Defines four TForm1 methods with empty bodies, so calling them does nothing.
 */
#include "ui/TForm1.h"

void TForm1::LoadSettings() {}
void TForm1::RestoreLastMaps() {}
void TForm1::RestoreStartMap() {}
void TForm1::FormClose() {}
