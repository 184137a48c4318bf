// SPDX-License-Identifier: MIT
#pragma once
// Catalogue names and titles are kept as the file's bytes. For display, bytes
// that are valid UTF-8 are shown as UTF-8 and anything else as Latin-1, so no
// byte is lost on the way in or back out.
#include <QString>
#include <string>
#include <string_view>

QString displayText(std::string_view bytes);
// The same with every control character written as \xNN (hex), for naming a
// name from outside in a message: a line end or a tab in it stays visible.
QString escapedText(std::string_view bytes);
// The bytes of a text typed by the user (UTF-8).
std::string typedBytes(const QString& text);
