/*
 * Shows the train at Start and hides it once the coroutine's fixed wait is over.
 */
#include "road/destruir_trem.h"

namespace estrada {

void DestruirTrem::Start() { StartCoroutine("TremPorto", TremPorto()); }

Sequence DestruirTrem::TremPorto() {
  if (Trem) Trem->SetActive(true);
  co_await Wait(seconds_);
  if (Trem) Trem->SetActive(false);
}

}  // namespace estrada
