// SPDX-License-Identifier: MIT
#pragma once
// No exception crosses a Qt signal: every handler runs through guarded(),
// which shows what escapes in the general error box and lets the program go on.
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include <QString>

#include "ui/Dialogs.h"

class QWidget;

// An error meant for the user; its message is UTF-8.
class TError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  explicit TError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Runs the handler; what escapes it, as the user reads it, or none.
template <class F>
std::optional<QString> failureOf(F&& handler) {
  try {
    std::forward<F>(handler)();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error.");
  }
  return std::nullopt;
}

template <class F>
void guarded(QWidget* parent, F&& handler) {
  if (const std::optional<QString> failure = failureOf(std::forward<F>(handler)))
    Dialogs::showError(parent, *failure);
}
