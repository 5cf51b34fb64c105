// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/wayland_display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tabulex::platform::qt {

namespace {

// The socket's path, or empty when there is no place to look for it.
std::string WaylandSocketPath() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') name = "wayland-0";
  // An absolute path is complete as it stands, so XDG_RUNTIME_DIR may then be unset.
  if (name[0] == '/') return name;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return {};
  // With /run/user/1000 and wayland-0 this gives /run/user/1000/wayland-0.
  return std::string(runtime) + '/' + name;
}

}  // namespace

bool CanConnectWaylandDisplay() {
  // An inherited descriptor is neither probed nor closed here, so it stays open for the client
  // library.
  if (const char* given = std::getenv("WAYLAND_SOCKET"); given != nullptr && *given != '\0') {
    return true;
  }
  const std::string path = WaylandSocketPath();
  sockaddr_un address{};
  // The >= keeps room for the terminating null copied below: with Linux's 108-byte sun_path, 107
  // characters fit and 108 are refused.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A socket file with no listener behind it refuses the connection, so the file's existence alone
  // does not count.
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return connected;
}

}  // namespace tabulex::platform::qt
