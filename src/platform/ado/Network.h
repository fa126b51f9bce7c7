#pragma once

namespace zrx {

// Whether any network connection of the computer is up: true when at least one interface other than
// the loopback one is up and running.
bool isNetworkAlive();

} // namespace zrx
