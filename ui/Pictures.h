// SPDX-License-Identifier: MIT
#pragma once
// The window's pictures: map previews and bot portraits, decoded at the size
// they are shown and kept for the next redraw while their files stay the
// same. A picture that cannot be loaded is only decoration: its frame stays
// empty, and the failure is listed once, in one box, after the handler that
// met it.
#include <QImage>
#include <QSize>
#include <map>
#include <string>
#include <vector>

class QWidget;

class TPictures {
 public:
  // The picture at `path` decoded for `size` device pixels; null when it
  // cannot be loaded (noted for report(), unless it was reported before and
  // its file has not changed since).
  QImage load(const std::string& path, QSize size);
  // One warning box listing every picture noted since the last report.
  void report(QWidget* parent);
  // Pictures noted and not reported yet.
  bool pending() const { return !FErrors.empty(); }

 private:
  struct Error {
    std::string path, reason, stamp;
  };
  std::vector<Error> FErrors;
  // Pictures reported as failed, with the state of the file then.
  std::map<std::string, std::string> FReported;
};
