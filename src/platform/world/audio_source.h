#pragma once
// A sound emitter. The game only asks it to play; the front end's mixer (when there is a sound
// device) plays the clip, and headless runs count the plays so tests can see them.
#include <string>

#include "platform/engine/object.h"

namespace estrada {

class AudioSource : public Component {
 public:
  std::string clip;     // asset name under data/audio/
  float volume = 1;     // 0..1
  bool loop = false;

  void Play() {
    playing_ = true;
    ++plays_;
    ++serial_;
  }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  int playCount() const { return plays_; }
  // Changes on each Play, so the mixer can tell a replay from a sound still playing.
  unsigned serial() const { return serial_; }
  // The mixer reports a one-shot that ran out.
  void Finished() {
    if (!loop) playing_ = false;
  }

 private:
  bool playing_ = false;
  int plays_ = 0;
  unsigned serial_ = 0;
};

}  // namespace estrada
