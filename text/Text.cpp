// SPDX-License-Identifier: MIT
#include "text/Text.h"

#include <QStringDecoder>

// Turns raw bytes into display text by decoding the whole input as UTF-8 and, if any part of it
// fails, starting over as Latin-1, where each byte becomes one character.
QString displayText(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::string typedBytes(const QString& text) { return text.toStdString(); }

QString escapedText(std::string_view bytes) {
  const QString text = displayText(bytes);
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // 0x7f to 0x9f is included because the Latin-1 reading can yield those controls: a lone byte
    // 0x85 is written as \x85.
    if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
      out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
    else
      out += c;
  }
  return out;
}
