/*
 * Plays the scene's audio sources on a fixed set of SDL_mixer channels. Open must succeed first;
 * until then Update does nothing and the game runs silent. Each Update retires voices whose source
 * is gone, stopped or finished, then starts sounds for sources with a new serial and sets volume
 * and panning from the listener's pose. A Voice's channel and its channel_owner_ entry refer to
 * each other and have to be changed together.
 */
#include "platform/render/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <set>

#include "platform/engine/log.h"
#include "platform/render/scene_renderer.h"

namespace estrada {

namespace {
constexpr int kChannels = 32;
}

AudioMixer::~AudioMixer() {
  if (!open_) return;
  // Channels stop before the chunks they read from are freed.
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
}

bool AudioMixer::Open() {
  if (open_) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no sound device (") + SDL_GetError() + "); running silent");
    return false;
  }
  // A buffer of 1024 frames at 44100 Hz adds about 23 ms of delay.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("audio: cannot open the mixer (") + Mix_GetError() +
                 "); running silent");
    return false;
  }
  Mix_AllocateChannels(kChannels);
  channel_owner_.assign(kChannels, nullptr);
  open_ = true;
  return true;
}

// Without dots or slashes a name can only mean a file directly in audio_dir_: "horn_2" passes,
// "sfx/horn" does not.
bool AudioMixer::ValidClipName(const std::string& clip) {
  if (clip.empty() || clip.size() > 64) return false;
  return std::all_of(clip.begin(), clip.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

Mix_Chunk* AudioMixer::Chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  if (!ValidClipName(clip)) {
    Log::Warning("audio: clip name '" + clip + "' is not a plain name");
  } else {
    std::filesystem::path file = audio_dir_ / (clip + ".wav");
    c = Mix_LoadWAV(file.c_str());
    if (!c) Log::Warning("audio: cannot load " + file.string() + " (" + Mix_GetError() + ")");
  }
  // Failures are stored as null too, so a bad clip is tried and logged once, not at every play.
  chunks_[clip] = c;
  return c;
}

void AudioMixer::Halt(Voice& v) {
  if (v.channel >= 0) {
    // Another voice may have taken the channel since; halting it then would cut off that voice's
    // sound.
    if (channel_owner_[v.channel] == &v) {
      Mix_HaltChannel(v.channel);
      channel_owner_[v.channel] = nullptr;
    }
    v.channel = -1;
  }
}

int AudioMixer::playingChannels() const {
  return open_ ? Mix_Playing(-1) : 0;
}

void AudioMixer::Update(const Engine& engine) {
  if (!open_) return;
  std::set<const AudioSource*> live;
  for (AudioSource* s : engine.FindObjectsOfType<AudioSource>()) live.insert(s);
  // The player hears the scene from the camera it is seen through.
  Vec3 ear{};
  Quat earRotation = Quat::identity();
  if (const Camera* cam = SceneRenderer::ActiveCamera(engine)) {
    ear = cam->gameObject()->transform().position();
    earRotation = cam->gameObject()->transform().rotation();
  }

  // Voices whose source went away, went inactive or was stopped; one-shots that ran out.
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    AudioSource* s = v.source.get();
    if (!s || !live.count(s)) {
      Halt(v);
      it = voices_.erase(it);
      continue;
    }
    if (v.channel >= 0 && !s->isPlaying()) Halt(v);
    if (v.channel >= 0 && !Mix_Playing(v.channel)) {
      channel_owner_[v.channel] = nullptr;
      v.channel = -1;
      // A differing serial means the sound that ended is not the source's current one, so the
      // source is not told it finished and the loop below can start the new one.
      if (v.serial == s->serial()) s->Finished();
    }
    ++it;
  }

  for (const AudioSource* cs : live) {
    auto* s = const_cast<AudioSource*>(cs);
    auto [it, fresh] = voices_.try_emplace(s);
    Voice& v = it->second;
    if (fresh) {
      v.source = s;
      v.serial = 0;
    }
    if (v.serial != s->serial() && s->isPlaying()) {
      v.serial = s->serial();
      Halt(v);
      if (Mix_Chunk* chunk = Chunk(s->clip)) {
        v.loop = s->loop;
        // Channel -1 asks for the first free one; a loop count of -1 repeats forever and 0 plays
        // once.
        int ch = Mix_PlayChannel(-1, chunk, s->loop ? -1 : 0);
        if (ch >= 0 && ch < static_cast<int>(channel_owner_.size())) {
          // The channel may still be counted by a voice whose sound ended since the check above.
          if (Voice* prev = channel_owner_[ch]; prev && prev != &v) prev->channel = -1;
          // The address of the Voice is kept here, so voices_ must be a container that never moves
          // its elements.
          channel_owner_[ch] = &v;
          v.channel = ch;
        } else {
          s->Finished();  // every channel busy: the sound is dropped, as a full mixer does
        }
      } else {
        s->Finished();
      }
    } else {
      v.serial = s->serial();
    }
    if (v.channel >= 0) {
      HeardAs h = s->HeardFrom(ear, earRotation);
      // MIX_MAX_VOLUME is 128, so a volume of 0.5 becomes 64.
      Mix_Volume(v.channel, static_cast<int>(h.volume * MIX_MAX_VOLUME));
      Mix_SetPanning(v.channel, static_cast<Uint8>(h.left * 255), static_cast<Uint8>(h.right * 255));
    }
  }
}

}  // namespace estrada
