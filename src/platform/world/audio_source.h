#pragma once
// A sound emitter. Game code plays, pauses and stops it and asks whether it is still sounding;
// a one-shot ends by itself when its clip's length has run out, with or without a sound device
// (the front end's mixer plays the clip where there is one). Clip lengths come from the clip
// files (AudioClips), so "is the horn still sounding" has a real answer headless too.
#include <filesystem>
#include <string>

#include "platform/engine/object.h"

namespace estrada {

// Where the clips are and how long each one is. Lengths are read once from each WAV file's
// header; a missing or unreadable clip has length 0: it sounds until stopped, and is logged once.
class AudioClips {
 public:
  static void SetDirectory(const std::filesystem::path& dir);
  static const std::filesystem::path& Directory();
  // Seconds; 0 when unknown.
  static double Length(const std::string& clip);
  // Tests and tools that have no files name lengths themselves.
  static void SetLength(const std::string& clip, double seconds);
  static void Clear();
};

// The length of a WAV file in seconds, from its RIFF header; 0 when it is not one. Bounded
// reads only: a short or damaged header is refused, never read past.
double WavLengthSeconds(const std::filesystem::path& file);

// What a listener hears of a source: its loudness and the share sent to each ear.
struct HeardAs {
  float volume = 1;            // 0..1
  float left = 1, right = 1;   // 0..1 per channel
};

class AudioSource : public Component {
 public:
  std::string clip;  // asset name under data/audio/
  float volume = 1;  // 0..1
  bool loop = false;
  // 0 = heard the same everywhere (the HUD's clicks and chimes); 1 = a sound in the world that
  // fades with distance and comes from its side (engines, horns, a ferry's horn).
  float spatialBlend = 0;
  float minDistance = 8;    // metres: full loudness up to here
  float maxDistance = 250;  // metres: silent from here on
  // How loudness falls between minDistance and maxDistance: as minDistance / distance, or in a
  // straight line to silence (a horn that carries evenly to a known reach).
  enum class Rolloff { Logarithmic, Linear } rolloffMode = Rolloff::Logarithmic;

  // How this source sounds to a listener at `listener`, facing along `listenerRotation`: the
  // loudness falls as minDistance / distance beyond minDistance and fades out to nothing at
  // maxDistance; a source to one side is quieter in the other ear.
  HeardAs HeardFrom(Vec3 listener, Quat listenerRotation) const;

  void Play();
  void Stop() {
    playing_ = false;
    paused_ = false;
  }
  void Pause() {
    if (playing_ && !paused_) {
      paused_ = true;
      position_ = Elapsed();
    }
  }
  void UnPause();
  // Sounding now: played, not paused, not stopped, and (for a one-shot) not run out.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  // Seconds into the clip.
  double time() const { return paused_ ? position_ : (playing_ ? Elapsed() : 0); }
  int playCount() const { return plays_; }
  // Changes on each Play, so the mixer can tell a replay from a sound still playing.
  unsigned serial() const { return serial_; }
  // The mixer reports a one-shot that ran out.
  void Finished() {
    if (!loop) playing_ = false;
  }

  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  double Now() const;
  double Elapsed() const { return position_ + (Now() - startedAt_); }
  bool playing_ = false;
  bool paused_ = false;
  int plays_ = 0;
  unsigned serial_ = 0;
  double startedAt_ = 0;  // real seconds, engine clock
  double position_ = 0;   // seconds played before the last start or resume
  double length_ = 0;     // seconds of the clip, read at Play
};

}  // namespace estrada
