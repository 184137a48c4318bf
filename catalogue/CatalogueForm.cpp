#include "ui/TForm1.h"

void TForm1::LoadCatalogue() {}

std::string TForm1::ResolveModel(const std::string&, const std::string&) const { return "0"; }
