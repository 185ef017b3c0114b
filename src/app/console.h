#pragma once
// The automation console: one command a line, one output line per query, flushed as written.
// It drives the same objects and widgets the player does, so a script is an end-to-end test.
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/console_line.h"
#include "platform/engine/engine.h"

namespace estrada {

class Console {
 public:
  Console(Engine& engine, std::ostream& out);

  // How one frame runs: the engine's alone by default; in a window also events and drawing.
  void SetFrameRunner(std::function<void()> runner) { frame_ = std::move(runner); }
  // `screenshot FILE` writes the window's picture; without a window the command is an error.
  void SetScreenshotter(std::function<bool(const std::string&)> shot) { shot_ = std::move(shot); }
  // `frametime N` reads how long the window took to draw each frame (milliseconds).
  void SetDrawTimer(std::function<double()> lastDrawMs) { draw_ms_ = std::move(lastDrawMs); }
  // `frametime N passes` also times each pass of the drawing: the timer is switched on (true)
  // or off, and returns the last frame's passes (name, milliseconds) in drawing order.
  using PassTimes = std::vector<std::pair<std::string, double>>;
  void SetPassTimer(std::function<PassTimes(bool on)> timer) { pass_timer_ = std::move(timer); }

  // Runs commands until the input ends or `quit`. Returns the process exit code: 0, or 1 after
  // an error (the error line is printed and the run stops there).
  int Run(std::istream& in);
  // One line; false when the run must stop (quit or error). Sets failed() on error.
  bool Execute(const std::string& line);
  bool failed() const { return failed_; }

  // One command line, split (console_line.h): what an argument parser checks and converts, and
  // a handler reads.
  using Call = ConsoleCall;
  // One row of the command table (console_commands.cpp): adding a command is a row and its
  // handler there.
  struct CommandRow {
    const char* name;
    const char* usage;             // printed after "usage: " when `parse` refuses the arguments
    bool (*parse)(Call&);          // checks and converts the arguments; false: a usage error
    bool (*run)(Console&, Call&);  // false stops the run (quit, or an error it printed)
  };
  static std::span<const CommandRow> Commands();

 private:
  friend struct ConsoleCommands;

  bool Error(const std::string& message);
  void Print(const std::string& line);
  GameObject* Lookup(const std::string& name, std::string& error);
  void RunFrames(long long n);

  Engine& engine_;
  std::ostream& out_;
  std::function<void()> frame_;
  std::function<bool(const std::string&)> shot_;
  std::function<double()> draw_ms_;
  std::function<PassTimes(bool)> pass_timer_;
  bool failed_ = false;
  bool quit_ = false;
};

}  // namespace estrada
