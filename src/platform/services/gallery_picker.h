#pragma once
// The gallery picker: asks the player for one picture file and answers with its path, or with
// nothing when the player cancels.
//
// On the desktop the desktop's own file chooser answers, through the XDG desktop portal on the
// session D-Bus (org.freedesktop.portal.FileChooser), asked from a worker thread so that the
// frame never waits on it. Where no portal runs (no session bus, no portal service, a failed
// call) the game's own picture browser answers instead: a panel listing the pictures of the
// user's picture folders. A picture file dropped on the window answers an open pick too.
//
// Answers are handed over on the main thread, in Tick(), once a frame.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace estrada {

class GalleryPicker {
 public:
  // The path picked, or empty when cancelled.
  using Picked = std::function<void(const std::string& path)>;
  // The game's own browser: shows the pictures, calls `done` once with a path or empty, and
  // returns what takes it away again when the pick is answered some other way (a drop).
  using Browser = std::function<std::function<void()>(
      const std::string& title, std::vector<std::string> files, Picked done)>;

  static GalleryPicker& Instance();
  ~GalleryPicker();

  // Opens the chooser. One pick at a time: while one is open another is refused (false).
  bool Pick(const std::string& title, const std::string& mime, Picked done);
  bool picking() const { return static_cast<bool>(done_); }
  // Answers the open pick now with `path` (a dropped file, the console's stand-in, the
  // browser); empty cancels. False when no pick is open.
  bool Answer(const std::string& path);
  // A file dropped on the window: answers the open pick when it is a PNG or JPEG by name.
  void Dropped(const std::string& path);

  // Main thread, once a frame: hands the portal's answer over.
  void Tick();

  // Which way picks go: the portal when one is found, else the browser. The browser is set by
  // the game's front end; without one a pick with no portal is cancelled at once.
  Browser browser;
  // Tests and the console: never ask the portal.
  bool usePortal = true;

  // The user's picture folders: $ESTRADA_PICTURES_DIR, else the XDG pictures folder from
  // user-dirs.dirs, else ~/Pictures, ~/Imagens, ~/Imágenes that exist.
  static std::vector<std::string> PictureFolders();
  // PNG and JPEG files in those folders (not below them), sorted, at most `limit`.
  static std::vector<std::string> PictureFiles(size_t limit = 200);
  static bool LooksLikePicture(const std::string& path);

  // The portal's FileChooser on the session bus; true when it answered (picked or cancelled),
  // false when there is no portal to ask. Blocking; runs on the worker.
  static bool AskPortal(const std::string& title, const std::string& mime, std::string& path,
                        std::string& error);

 private:
  void Finish(const std::string& path);

  Picked done_;
  std::function<void()> dismiss_;  // closes the browser, while it is open
  std::thread worker_;
  std::mutex mutex_;
  std::optional<std::string> portal_answer_;  // the worker's answer, waiting for Tick
  bool portal_failed_ = false;                // the worker found no portal
  std::string title_;
};

// "file:///a/b%20c.png" as a local path ("/a/b c.png"); empty when it is not a file URI.
std::string PathFromFileUri(const std::string& uri);

}  // namespace estrada
