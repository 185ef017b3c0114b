/*
 * Builds a panel of picture buttons, page arrows and a cancel button whose click handlers share
 * one BrowserState and keep it alive through a shared_ptr. The arrows change the page number and
 * call Show, which clamps it and refreshes the rows; a row or the cancel button calls Close, which
 * destroys the panel and hands over a path, empty for cancel. Show has to run once after the
 * widgets exist, since they start with placeholder texts.
 */
#include "platform/services/picture_browser.h"

#include <filesystem>
#include <memory>

#include "platform/ui/builder.h"

namespace estrada {

namespace {

constexpr int kPerPage = 8;

struct BrowserState {
  std::vector<std::string> files;
  std::function<void(const std::string&)> done;
  int page = 0;
  Ref<GameObject> panel;
  std::vector<Ref<Button>> rows;
  Ref<Button> previous, next;
  Ref<Text> pageText;

  void Close(const std::string& path) {
    // A moved-from std::function has an unspecified state, so done is set to null explicitly; a
    // second Close then reports nothing.
    auto finish = std::move(done);
    done = nullptr;
    if (panel) Destroy(panel.get());
    if (finish) finish(path);
  }
  void Show() {
    // Rounds up and keeps at least one page: 17 files give (17 + 7) / 8 = 3 pages and no files
    // give 1, so the clamp below has a valid range.
    int pages = std::max(1, static_cast<int>((files.size() + kPerPage - 1) / kPerPage));
    page = std::clamp(page, 0, pages - 1);
    for (int i = 0; i < kPerPage; ++i) {
      size_t f = static_cast<size_t>(page * kPerPage + i);
      Button* b = rows[static_cast<size_t>(i)].get();
      if (!b) continue;
      b->gameObject()->SetActive(f < files.size());
      if (f < files.size())
        if (auto* t = b->GetComponentInChildren<Text>(true))
          t->text = std::filesystem::path(files[f]).filename().string();
    }
    if (previous) previous->gameObject()->SetActive(page > 0);
    if (next) next->gameObject()->SetActive(page < pages - 1);
    if (pageText)
      pageText->text = files.empty() ? "NENHUMA IMAGEM NA PASTA DE IMAGENS"
                                     : std::to_string(page + 1) + " / " + std::to_string(pages);
  }
};

}  // namespace

GameObject* ShowPictureBrowser(Engine& e, const std::string& title, std::vector<std::string> files,
                        std::function<void(const std::string&)> done) {
  using namespace ui;
  auto state = std::make_shared<BrowserState>();
  state->files = std::move(files);
  state->done = std::move(done);
  GameObject* panel = Panel(e, nullptr, "NavegadorDeImagens", {}, true, {0.03f, 0.05f, 0.09f, 0.96f});
  state->panel = panel;
  Transform* p = &panel->transform();
  MakeText(e, p, "Titulo", title, {640, 620, 900, 50}, 34);  // clear of the banner
  for (int i = 0; i < kPerPage; ++i) {
    // Two columns, filled left to right and then down: i = 3 lands at x 900, y 540 - 1 * 100 =
    // 440.
    float x = i % 2 ? 900.0f : 380.0f, y = 540.0f - static_cast<float>(i / 2) * 100;
    Button* b = MakeButton(e, p, "Imagem" + std::to_string(i + 1), "-", {x, y, 480, 80});
    state->rows.emplace_back(b);
    b->onClick.AddListener([state, i] {
      // The page is read at click time, so one button serves whichever page is showing: on page 1,
      // row 2 is file 1 * 8 + 2 = 10.
      size_t f = static_cast<size_t>(state->page * kPerPage + i);
      if (f < state->files.size()) state->Close(state->files[f]);
    });
  }
  state->previous = MakeButton(e, p, "PaginaAnterior", "<", {140, 120, 120, 80});
  state->next = MakeButton(e, p, "ProximaPagina", ">", {1140, 120, 120, 80});
  state->pageText = MakeText(e, p, "Pagina", "", {640, 175, 800, 40}, 24);
  Button* cancel = MakeButton(e, p, "CancelarImagem", "CANCELAR", {640, 110, 300, 80});
  state->previous->onClick.AddListener([state] {
    --state->page;
    state->Show();
  });
  state->next->onClick.AddListener([state] {
    ++state->page;
    state->Show();
  });
  cancel->onClick.AddListener([state] { state->Close({}); });
  state->Show();
  return panel;
}

}  // namespace estrada
