// SPDX-License-Identifier: MIT
#pragma once
// A FIFO that tells whether anyone opened it to read. Opening a FIFO for
// reading waits for a writer; while the watch lives it opens the FIFO for
// writing whenever a reader is there, so that a reader that would wait for
// ever goes on (and reads an empty file), and the test fails instead of
// hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

class FifoWatch {
 public:
  // Makes the FIFO at `path`.
  explicit FifoWatch(const QString& path) : FPath(QFile::encodeName(path)) {
    FMade = ::mkfifo(FPath.constData(), 0600) == 0;
    FThread = std::thread([this] { run(); });
  }
  ~FifoWatch() {
    FStop = true;
    FThread.join();
  }
  FifoWatch(const FifoWatch&) = delete;
  FifoWatch& operator=(const FifoWatch&) = delete;

  bool made() const { return FMade; }
  // Whether a reader opened the FIFO.
  bool opened() const { return FOpened; }

 private:
  void run() {
    while (!FStop) {
      // Without a reader, opening to write without waiting fails (ENXIO).
      const int fd = ::open(FPath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        FOpened = true;
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  QByteArray FPath;
  bool FMade = false;
  std::atomic<bool> FStop{false};
  std::atomic<bool> FOpened{false};
  std::thread FThread;
};
