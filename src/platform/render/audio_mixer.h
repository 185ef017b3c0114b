#pragma once
// Plays the scene's AudioSources through SDL2_mixer: a source whose serial changed gets its clip
// (data/audio/<clip>.wav) on a free channel, looped when it loops; a one-shot that ran out is
// reported with Finished(); a stopped, inactive or destroyed source is silenced. Without a sound
// device the mixer logs once and stays silent.
#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/world/audio_source.h"

namespace estrada {

class AudioMixer {
 public:
  explicit AudioMixer(std::filesystem::path audioDir) : audio_dir_(std::move(audioDir)) {}
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Opens the sound device (SDL's audio subsystem must be initialised). False: silent.
  bool Open();
  bool open() const { return open_; }

  // Once a frame, after the engine's frame.
  void Update(const Engine& engine);

  int playingChannels() const;
  // A clip name is a plain file stem: letters, digits, '_' and '-'.
  static bool ValidClipName(const std::string& clip);

 private:
  struct Voice {
    Ref<AudioSource> source;
    unsigned serial = 0;
    int channel = -1;
    bool loop = false;
  };
  Mix_Chunk* Chunk(const std::string& clip);
  void Halt(Voice& v);

  std::filesystem::path audio_dir_;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;  // nullptr: failed to load, logged once
  std::map<const AudioSource*, Voice> voices_;
  std::vector<Voice*> channel_owner_;
};

}  // namespace estrada
