/*
 * Loads the map and bot catalogue into the form's own lists, taking the INI data from ReadIniFile
 * and the parsing from ParseCatalogue, and lets ResolveModel look up model texts among the bots
 * stored there.
 */
#include <QFile>

#include "platform/Platform.h"
#include "catalogue/Catalogue.h"
#include "catalogue/IniFile.h"
#include "catalogue/Text.h"
#include "ui/Dialogs.h"
#include "ui/TForm1.h"

std::shared_ptr<const IniFile> TForm1::ReadIniFile() const {
  // An INI already held from start-up is shared; otherwise each call loads the file again.
  if (FStartupIni) return FStartupIni;
  return std::make_shared<const IniFile>(
      IniFile::load(Platform::dataFolder() + QStringLiteral("KORVENTA.INI")));
}

void TForm1::LoadCatalogue() {
  TCatalogue c = ParseCatalogue(*ReadIniFile());
  FMapKeys = std::move(c.MapKeys);
  FBotKeys = std::move(c.BotKeys);
  FMapLines = std::move(c.MapLines);
  FBotLines = std::move(c.BotLines);
  FItemList = std::move(c.ItemList);
  FMaps = std::move(c.Maps);
  FBots = std::move(c.Bots);
  FMapCount = int(FMaps.size());
  FBotCount = int(FBots.size());
  // The lists are in place before the first dialog opens, so the form already holds the new
  // catalogue while messages show.
  for (const std::string& text : c.Messages)
    Dialogs::message(this, Dialogs::Icon::Information, QStringLiteral("Information"),
                     displayText(text));
}

std::string TForm1::ResolveModel(const std::string& text, const std::string& variant) const {
  const QByteArray folder = QFile::encodeName(Platform::dataFolder());
  return ResolveModelText(std::string(folder.constData(), std::size_t(folder.size())),
                          char(Platform::separator().unicode()), FBots, text, variant);
}
