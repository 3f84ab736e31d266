/*
 * Builds a two-screen navigation flow entirely in code, with frames laid out for a 320-point-wide,
 * 568-point-tall window. DemoController builds a header card with a drawn icon, two buttons, a
 * status label and a scrolling list of ten sample rows. Its first button pushes
 * DemoDetailController through the navigation controller. Its second button only changes the
 * status label's text. makeDemoScreen wraps DemoController in a NavigationController, which gives
 * the push a place to go.
 */
#include "app/main/DemoScreen.h"

#include <vector>

#include "platform/core/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

using namespace plat;

namespace {

constexpr double kTop = 64;  // status bar + navigation bar

// The demo's icon is drawn here so the demo needs no image files: a capsule on a tinted disc.
std::shared_ptr<const Image> makePillIcon() {
    // A 56-point square at scale 2, the same size as the icon's frame in the card.
    Canvas canvas({56, 56}, 2);
    auto& gc = canvas.context();
    gc.fillEllipse(Rect(0, 0, 56, 56), Color::rgb(225, 245, 246));
    gc.save();
    // The capsule spans x 10 to 46. Clipping first to x 10 to 28 and then to x 28 to 46 paints its
    // two halves in different colours, and the save and restore pairs keep each clip from reaching
    // the next drawing step.
    gc.clipRect(Rect(10, 20, 18, 16));
    gc.fillRoundedRect(Rect(10, 20, 36, 16), 8, palette::accent);
    gc.restore();
    gc.save();
    gc.clipRect(Rect(28, 20, 18, 16));
    gc.fillRoundedRect(Rect(10, 20, 36, 16), 8, Color::rgb(250, 160, 90));
    gc.restore();
    // The outline is drawn after both restores, so no clip cuts it and it runs unbroken around the
    // whole capsule.
    gc.strokeRoundedRect(Rect(10, 20, 36, 16), 8, 1, Color::white(0.8));
    return canvas.makeImage();
}

std::shared_ptr<Label> makeLabel(const Rect& frame, const std::string& text, const Font& font,
                                 const Color& color) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

class DemoDetailController : public ViewController {
  public:
    std::string className() const override { return "DemoDetailController"; }
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle("查询结果");
        auto root = view();
        root->setBackgroundColor(Color::white());
        auto result = makeLabel(Rect(20, kTop + 30, 280, 30), "查询成功", Font::boldSystemFont(22),
                                palette::accent);
        result->setTextAlignment(TextAlignment::Center);
        root->addSubview(result);
        auto info =
            makeLabel(Rect(20, kTop + 80, 280, 0),
                      "该药品监管码有效，生产企业、批号和有效期信息与包装一致。请按说明书使用。",
                      Font::systemFont(15), palette::bodyText);
        info->setNumberOfLines(0);
        info->setLineSpacing(4);
        info->sizeToFit();
        root->addSubview(info);
    }
};

class DemoController : public ViewController {
  public:
    std::string className() const override { return "DemoController"; }

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle("药品查询");
        auto root = view();
        root->setBackgroundColor(palette::lightBackground);

        // Header card: icon, title, two lines of explanation; rounded, with a soft shadow.
        auto card = std::make_shared<View>(Rect(12, kTop + 12, 296, 120));
        card->setBackgroundColor(Color::white());
        card->layer().setCornerRadius(8);
        card->layer().setShadowOpacity(0.25);
        card->layer().setShadowOffset({0, 2});
        card->layer().setShadowRadius(4);
        root->addSubview(card);
        auto icon = std::make_shared<ImageView>(makePillIcon());
        icon->setFrame(Rect(14, 14, 56, 56));
        card->addSubview(icon);
        card->addSubview(makeLabel(Rect(84, 16, 200, 26), "药品安全查询", Font::boldSystemFont(20),
                                   palette::bodyText));
        auto explain = makeLabel(Rect(84, 46, 198, 40),
                                 "扫描药品包装上的监管码，即可查询药品真伪、生产企业和有效期。",
                                 Font::systemFont(13), palette::secondaryText);
        explain->setNumberOfLines(2);
        card->addSubview(explain);
        auto version = makeLabel(Rect(14, 92, 268, 18), "Tarvio 1.0.0 · 演示界面",
                                 Font::systemFont(11), palette::secondaryText);
        version->setTextAlignment(TextAlignment::Right);
        card->addSubview(version);

        // Two buttons: a filled one that opens the result screen, an outlined one that reports.
        auto scan = std::make_shared<Button>(Rect(12, kTop + 146, 142, 44));
        scan->setTitle("扫码查询", ControlState::Normal);
        scan->setTitleColor(Color::white(), ControlState::Normal);
        scan->setTitleColor(Color::white(0.6), ControlState::Highlighted);
        scan->titleLabel().setFont(Font::boldSystemFont(17));
        scan->setBackgroundColor(palette::accent);
        scan->layer().setCornerRadius(6);
        // The handler checks for a navigation controller on every tap, so the tap does nothing
        // when the screen is shown without one.
        scan->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
            if (auto* nav = navigationController()) {
                nav->pushViewController(std::make_shared<DemoDetailController>(), true);
            }
        });
        root->addSubview(scan);

        auto manual = std::make_shared<Button>(Rect(166, kTop + 146, 142, 44));
        manual->setTitle("手动输入", ControlState::Normal);
        manual->setTitleColor(palette::accent, ControlState::Normal);
        manual->setTitleColor(palette::secondaryText, ControlState::Highlighted);
        manual->titleLabel().setFont(Font::systemFont(17));
        manual->setBackgroundColor(Color::white());
        manual->layer().setCornerRadius(6);
        manual->layer().setBorderWidth(1);
        manual->layer().setBorderColor(palette::accent);
        root->addSubview(manual);

        auto status = makeLabel(Rect(12, kTop + 198, 296, 20), "请选择查询方式",
                                Font::systemFont(13), palette::bodyText);
        status->setTextAlignment(TextAlignment::Center);
        root->addSubview(status);
        // The handler holds the label weakly, so it does not keep the label alive; once the label
        // is gone, a tap does nothing.
        std::weak_ptr<Label> weakStatus = status;
        manual->addTarget(ControlEvent::TouchUpInside, [weakStatus](Control&) {
            if (auto s = weakStatus.lock()) s->setText("已选择：手动输入");
        });

        // A scrolling list of recent queries with hairline rules between the rows.
        double listTop = kTop + 226;
        auto header = makeLabel(Rect(12, listTop, 296, 24), "最近查询", Font::boldSystemFont(14),
                                palette::bodyText);
        root->addSubview(header);
        // listTop is 64 + 226 = 290, so the list starts at 318 and is 568 - 318 = 250 points tall,
        // reaching the bottom edge; FlexibleHeight stretches it with taller windows.
        auto list = std::make_shared<ScrollView>(Rect(0, listTop + 28, 320, 568 - listTop - 28));
        list->setBackgroundColor(Color::white());
        list->setAutoresizingMask(Autoresizing::FlexibleHeight);
        const std::vector<std::pair<std::string, std::string>> rows = {
            {"阿莫西林胶囊", "0.25克×24粒"}, {"布洛芬缓释胶囊", "0.3克×20粒"},
            {"复方甘草片", "100片"},         {"维生素C片", "0.1克×100片"},
            {"感冒灵颗粒", "10克×9袋"},      {"板蓝根颗粒", "10克×20袋"},
            {"头孢克肟分散片", "0.1克×6片"}, {"氯雷他定片", "10毫克×6片"},
            {"蒙脱石散", "3克×10袋"},        {"健胃消食片", "0.8克×32片"},
        };
        const double rowHeight = 48;
        for (size_t i = 0; i < rows.size(); ++i) {
            // Each row is 48 points tall: the fourth row (i = 3) starts at y 144.
            double y = i * rowHeight;
            auto name = makeLabel(Rect(16, y + 6, 200, 22), rows[i].first, Font::systemFont(16),
                                  palette::bodyText);
            list->addSubview(name);
            auto spec = makeLabel(Rect(16, y + 28, 200, 16), rows[i].second, Font::systemFont(12),
                                  palette::secondaryText);
            list->addSubview(spec);
            // Rows with i % 3 == 2 (indexes 2, 5 and 8) get the red expired tag and all others the
            // accent tag; the border below takes its colour from the tag's text colour.
            auto tag = makeLabel(Rect(236, y + 14, 68, 20), i % 3 == 2 ? "已过期" : "正品",
                                 Font::systemFont(12),
                                 i % 3 == 2 ? Color::rgb(230, 80, 70) : palette::accent);
            tag->setTextAlignment(TextAlignment::Center);
            tag->layer().setCornerRadius(10);
            tag->layer().setBorderWidth(0.5);
            tag->layer().setBorderColor(tag->textColor());
            list->addSubview(tag);
            auto rule = Layer::create();
            // A half-point rule sits at the bottom of each row, indented 16 points, and is added
            // to the scroll view's layer so it scrolls with the rows.
            rule->setFrame(Rect(16, y + rowHeight - 0.5, 304, 0.5));
            rule->setBackgroundColor(palette::lightBackground);
            list->layer().addSublayer(rule);
        }
        // The content is 10 × 48 = 480 points tall, more than the 250-point view, so the list
        // scrolls.
        list->setContentSize({320, rows.size() * rowHeight});
        root->addSubview(list);
    }
};

}  // namespace

std::shared_ptr<ViewController> makeDemoScreen() {
    return std::make_shared<NavigationController>(std::make_shared<DemoController>());
}
