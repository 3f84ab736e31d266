// Hit-testing and laying out a tree of about 1,000 views (a long list screen): each should take
// well under a millisecond.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

// A row that places its children itself.
class Row : public plat::View {
  public:
    using View::View;
    // Splits the row's width evenly among its children. A 320-point row with five cells gives each
    // cell a 64-point slot: the cell is 62 wide, starts at x = 64·i, and is inset 2 from the top
    // and the bottom. With no children the loop does not run.
    void layoutSubviews() override {
        const auto& kids = subviews();
        const double w = width() / double(kids.size());
        for (std::size_t i = 0; i < kids.size(); ++i)
            kids[i]->setFrame(plat::Rect(w * double(i), 2, w - 2, height() - 4));
    }
};

// Holds the window and, in all, every view below it, so the benchmarks can mark each view dirty
// and report the count.
struct Tree {
    std::shared_ptr<plat::Window> window;
    std::vector<std::shared_ptr<plat::View>> all;
};

// 1 container, 40 sections, 4 rows each, 5 cells per row with a label each: 1 + 40 + 160 + 800
// = 1,001 views below the window.
Tree makeTree() {
    Tree t;
    t.window = std::make_shared<plat::Window>(plat::Rect(0, 0, 320, 568));
    auto content = std::make_shared<plat::View>(plat::Rect(0, 0, 320, 568));
    content->setAutoresizingMask(plat::Autoresizing::FlexibleSize);
    t.window->addSubview(content);
    t.all.push_back(content);
    for (int s = 0; s < 40; ++s) {
        // Forty 14-point sections stacked from y = 0 fill 560 of the window's 568 points; each
        // section holds four 3.5-point rows.
        auto section = std::make_shared<plat::View>(plat::Rect(0, s * 14.0, 320, 14));
        section->setAutoresizingMask(plat::Autoresizing::FlexibleWidth);
        content->addSubview(section);
        t.all.push_back(section);
        for (int r = 0; r < 4; ++r) {
            auto row = std::make_shared<Row>(plat::Rect(0, r * 3.5, 320, 3.5));
            row->setAutoresizingMask(plat::Autoresizing::FlexibleWidth);
            section->addSubview(row);
            t.all.push_back(row);
            for (int c = 0; c < 5; ++c) {
                std::shared_ptr<plat::View> cell;
                // Even columns become buttons and odd ones labels, so cells 0, 2 and 4 of each row
                // are buttons.
                if (c % 2 == 0) {
                    auto b = std::make_shared<plat::Button>(plat::Rect());
                    cell = b;
                } else {
                    auto l = std::make_shared<plat::Label>(plat::Rect());
                    l->setText("行");
                    cell = l;
                }
                row->addSubview(cell);
                t.all.push_back(cell);
            }
        }
    }
    // The cells start with empty frames; this first layout places them before any benchmark runs.
    t.window->layoutIfNeeded();
    return t;
}

void BM_HitTest1000(benchmark::State& state) {
    Tree t = makeTree();
    double y = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            y += 5.3;
            // y steps by 5.3 and wraps at 560, the sections' total height, and x is i·3 mod 320
            // (297 for i = 99), so the points spread across the list.
            if (y >= 560) y -= 560;
            benchmark::DoNotOptimize(t.window->hitTest({double(i * 3 % 320), y}));
        }
    }
    // Each iteration does 100 hit tests, so the items-per-second figure counts single tests.
    state.SetItemsProcessed(state.iterations() * 100);
    state.counters["views"] = double(t.all.size());
}
BENCHMARK(BM_HitTest1000)->Unit(benchmark::kMicrosecond);

void BM_LayoutAll1000(benchmark::State& state) {
    Tree t = makeTree();
    for (auto _ : state) {
        // Every view is marked dirty first, so each pass lays out the whole tree rather than only
        // what changed.
        for (auto& v : t.all) v->setNeedsLayout();
        t.window->layoutIfNeeded();
    }
    state.counters["views"] = double(t.all.size());
}
BENCHMARK(BM_LayoutAll1000)->Unit(benchmark::kMicrosecond);

void BM_ResizeWindow1000(benchmark::State& state) {
    Tree t = makeTree();
    bool wide = false;
    for (auto _ : state) {
        // Alternating between 375 and 320 makes every iteration a real width change for the
        // flexible views below.
        wide = !wide;
        t.window->setFrame(plat::Rect(0, 0, wide ? 375 : 320, 568));
        t.window->layoutIfNeeded();
    }
}
BENCHMARK(BM_ResizeWindow1000)->Unit(benchmark::kMicrosecond);

}  // namespace
