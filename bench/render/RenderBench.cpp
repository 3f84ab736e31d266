// Drawing speed: a full 320 x 568 screen at 2x into a PNG-ready surface (aim: median under
// 16 ms, one frame at 60 Hz), and the time from starting `tarvio --headless` to its first drawn
// frame (aim: under 400 ms). Run with --benchmark_repetitions=10 to see medians.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "style/Palette.h"

extern char** environ;

using namespace plat;

namespace {

std::shared_ptr<Label> label(View& parent, const Rect& frame, const std::string& text,
                             const Font& font, const Color& color) {
    auto l = std::make_shared<Label>(frame);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    parent.addSubview(l);
    return l;
}

// A screen as busy as the app's: a bar, a card with a shadow, an icon, buttons with borders and
// a list of twelve rows with hairlines and rounded tags (about 60 views, 40 texts).
std::shared_ptr<Window> makeBusyScreen() {
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 568));
    window->setBackgroundColor(palette::lightBackground);
    auto bar = std::make_shared<View>(Rect(0, 0, 320, 64));
    bar->setBackgroundColor(Color::rgb(248, 248, 248));
    window->addSubview(bar);
    label(*bar, Rect(60, 20, 200, 44), "药品查询", Font::boldSystemFont(18), Color::black())
        ->setTextAlignment(TextAlignment::Center);
    auto card = std::make_shared<View>(Rect(12, 76, 296, 120));
    card->setBackgroundColor(Color::white());
    card->layer().setCornerRadius(8);
    card->layer().setShadowOpacity(0.25);
    card->layer().setShadowOffset({0, 2});
    card->layer().setShadowRadius(4);
    window->addSubview(card);
    std::vector<uint32_t> px(112 * 112, 0xff39babf);
    auto icon = std::make_shared<ImageView>(Image::fromPixels(112, 112, px, 2));
    icon->setFrame(Rect(14, 14, 56, 56));
    icon->layer().setCornerRadius(28);
    icon->setClipsToBounds(true);
    card->addSubview(icon);
    label(*card, Rect(84, 16, 200, 26), "药品安全查询", Font::boldSystemFont(20),
          palette::bodyText);
    label(*card, Rect(84, 46, 198, 40),
          "扫描药品包装上的监管码，即可查询药品真伪、生产企业和有效期。", Font::systemFont(13),
          palette::secondaryText)
        ->setNumberOfLines(2);
    for (int i = 0; i < 2; ++i) {
        auto b = std::make_shared<Button>(Rect(12 + i * 154, 210, 142, 44));
        b->setTitle(i ? "手动输入" : "扫码查询", ControlState::Normal);
        b->setTitleColor(i ? palette::accent : Color::white(), ControlState::Normal);
        b->setBackgroundColor(i ? Color::white() : palette::accent);
        b->layer().setCornerRadius(6);
        b->layer().setBorderWidth(i ? 1 : 0);
        b->layer().setBorderColor(palette::accent);
        window->addSubview(b);
    }
    auto list = std::make_shared<ScrollView>(Rect(0, 268, 320, 300));
    list->setBackgroundColor(Color::white());
    for (int i = 0; i < 12; ++i) {
        double y = i * 48;
        label(*list, Rect(16, y + 6, 200, 22), "布洛芬缓释胶囊 " + std::to_string(i),
              Font::systemFont(16), palette::bodyText);
        label(*list, Rect(16, y + 28, 200, 16), "0.3克×20粒 · 国药准字H10900089",
              Font::systemFont(12), palette::secondaryText);
        auto tag = label(*list, Rect(236, y + 14, 68, 20), i % 3 ? "正品" : "已过期",
                         Font::systemFont(12), palette::accent);
        tag->setTextAlignment(TextAlignment::Center);
        tag->layer().setCornerRadius(10);
        tag->layer().setBorderWidth(0.5);
        tag->layer().setBorderColor(palette::accent);
        auto rule = Layer::create();
        rule->setFrame(Rect(16, y + 47.5, 304, 0.5));
        rule->setBackgroundColor(palette::lightBackground);
        list->layer().addSublayer(rule);
    }
    list->setContentSize({320, 12 * 48});
    window->addSubview(list);
    window->layoutIfNeeded();
    return window;
}

void BM_DrawFullScreen2x(benchmark::State& state) {
    auto window = makeBusyScreen();
    for (auto _ : state) {
        Canvas canvas({320, 568}, 2);
        canvas.clear(Color::black());
        view_renderer::drawWindow(canvas.context(), *window);
        benchmark::DoNotOptimize(canvas.nativeSurface());
    }
}
BENCHMARK(BM_DrawFullScreen2x)->Unit(benchmark::kMillisecond);

// For comparison: the same screen encoded as a PNG file's bytes (what `shot` adds).
void BM_DrawAndEncodePNG2x(benchmark::State& state) {
    auto window = makeBusyScreen();
    for (auto _ : state) {
        auto image = view_renderer::renderWindow(*window, 2);
        benchmark::DoNotOptimize(image->pngData());
    }
}
BENCHMARK(BM_DrawAndEncodePNG2x)->Unit(benchmark::kMillisecond);

// Process start to first drawn frame: the whole `tarvio --headless` run (it exits right after
// drawing the first frame when no script is given).
void BM_TarvioHeadlessStartToFirstFrame(benchmark::State& state) {
    std::string binary = TARVIO_BINARY;
    for (auto _ : state) {
        std::vector<char*> argv = {binary.data(), const_cast<char*>("--headless"), nullptr};
        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start tarvio");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("tarvio --headless failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_TarvioHeadlessStartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
