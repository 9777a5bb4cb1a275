// A wake-up the main thread can wait for together with the window system's
// connection: on an X server an eventfd that any thread rings and one poll()
// watches beside the server's socket (bell.cpp); where SDL is the whole
// window system there is no connection to watch, and a condition variable
// does (bell_alone.cpp). A ring before the wait is kept, not lost.
#pragma once

#include <chrono>
#include <memory>

namespace host {

class Bell {
 public:
  Bell();
  ~Bell();
  Bell(const Bell&) = delete;
  Bell& operator=(const Bell&) = delete;

  // Any thread.
  void Ring();

  struct Woke {
    bool rung = false;   // the bell, whose ring is used up here
    bool other = false;  // `other` has something to read
  };
  // Waits for a ring, for `other` (a file descriptor, or -1 for none; none
  // where SDL is the whole window system) to have something to read, or for
  // `deadline` (neither then).
  Woke Wait(int other, std::chrono::steady_clock::time_point deadline);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace host
