#include "ui/TForm1.h"

void TForm1::TrackBar1Change() {}
void TForm1::ComboMapsChange(int) {}
std::string TForm1::MapPicturePath(const std::string&) const { return {}; }
void TForm1::LoadPicture(TImage*, const std::string&) {}
void TForm1::ReportStartupPictureErrors() {}
