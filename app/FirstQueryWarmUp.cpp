#include "app/FirstQueryWarmUp.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "net/ZXCryptUtils.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Screen.h"

namespace first_query_warm_up {

namespace {

// The segment buttons' backgrounds, the unverified mark, the verified heading and the product
// picture's placeholder.
constexpr const char* kImageNames[] = {"yhj_yq-b1", "yhj_yq-b2", "yhj_yq-a2",          "yhj_yq-a1",
                                       "icon_wjg",  "icon_jg",   "drug_default_image", nullptr};

// The detail screen's texts in its fonts: its title, its headings and buttons, the names of the
// information rows, and the characters its answers are mostly written in (digits, dates, codes,
// drug names and makers). A font's first text loads the font at that size and weight; each
// character's first use in it loads its glyph. Short pieces, so that a screen laying text out
// meanwhile waits for one piece at most.
struct TextPiece {
    double pointSize;
    bool bold;
    const char* text;
};
constexpr TextPiece kTexts[] = {
    {18, false, "查询结果"},
    {16, false, "药品信息"},
    {16, false, "颗粒胶囊片注射液口服溶液丸散膏剂"},
    {16, false, "感冒清热解毒维生素复方阿莫西林"},
    {14, true, "+药箱"},
    {14, false, "药品信息"},
    {14, false, "药品流向"},
    {14, false, "附近药店"},
    {14, false, "批准文号:"},
    {14, false, "规格:"},
    {14, false, "剂型:"},
    {14, false, "生产批号:"},
    {14, false, "生产日期:"},
    {14, false, "有效期至:"},
    {14, false, "监管码：0123456789-"},
    {14, false, "国药准字HZSJ每袋装克毫升粒mg"},
    {14, false, "药业股份有限公司制药厂集团"},
    {14, false, "颗粒胶囊片注射液口服溶液丸散膏剂"},
};

std::mutex runningMutex;
std::condition_variable runningChanged;
int running = 0;  // guarded by runningMutex

}  // namespace

void waitUntilFinished() {
    std::unique_lock lock(runningMutex);
    runningChanged.wait(lock, [] { return running == 0; });
}

const char* const* imageNames() {
    return kImageNames;
}

void warmUpTexts(double scale) {
    for (const TextPiece& piece : kTexts)
        plat::TextMeasurer::warmUp(piece.text, plat::Font{piece.pointSize, piece.bold}, scale);
}

void start(std::function<void()> done) {
    // Read here, on the main thread, where the screen lives.
    const double scale = plat::Screen::mainScreen().scale();
    {
        std::lock_guard lock(runningMutex);
        ++running;
    }
    plat::DispatchQueue::global(plat::DispatchQueue::Priority::Low)
        .async([scale, done = std::move(done)]() mutable {
            // One block through the query's cipher fetches it; the text is thrown away.
            const ZXCryptUtils::Bytes block(16, 0);
            (void)ZXCryptUtils::encryptForScanCodeWithData(block, block, block);
            for (const char* const* name = kImageNames; *name; ++name)
                (void)plat::Image::named(*name);
            warmUpTexts(scale);
            if (done) plat::RunLoop::main().post(std::move(done));
            std::lock_guard lock(runningMutex);
            --running;
            runningChanged.notify_all();
        });
}

}  // namespace first_query_warm_up
