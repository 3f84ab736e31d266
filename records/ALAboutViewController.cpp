/*
 * Shows the bundled codehelp.html in a web page controller with scroll bounce turned off; if the
 * file is not found, the page gets an empty URL.
 */
#include "records/ALAboutViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/WebPageViewController.h"

void ALAboutViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(kTitle);
    auto page = std::make_shared<plat::WebPageViewController>();
    setWebCtro(page);
    const auto path = plat::Bundle::main().pathForResource("codehelp", "html");
    page->setURL(path ? "file://" + *path : std::string());
    page->webView().scrollView().setBounces(false);
    page->webView().reload();
}
