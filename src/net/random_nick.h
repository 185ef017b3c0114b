#pragma once
// The first nickname: on a fresh install "User_" and a number from 1000 to 99999, put into the
// nickname field and stored; once stored, left alone.
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

class RandomNick : public Component {
 public:
  Ref<InputField> nickname;

  void Start() override;
};

}  // namespace estrada
