/*
 * Checks the length of a typed drug code and opens the detail screen by its class name, handing it
 * the code and operation type through QueryTarget.
 */
#include "app/DrugCodeEntry.h"

#include "app/JK_BaseViewController.h"
#include "app/ZXHUDAlertUtils.h"
#include "platform/ui/TextInput.h"

namespace drug_code_entry {

bool hasAcceptedLength(const std::string& code) {
    // Counts UTF-16 units, so a character outside the basic plane counts as two.
    const std::size_t n = plat::utf16::length(code);
    return n == 13 || n == 20;
}

void openDrugDetail(JK_BaseViewController& from, const std::string& code,
                    const std::string& operType) {
    from.pushViewControllerWithName("ALDrugDetailViewController",
                                    [code, operType](plat::ViewController& screen) {
                                        // If the created screen is not a QueryTarget, the cast
                                        // yields null and the screen opens without a code.
                                        if (auto* detail = dynamic_cast<QueryTarget*>(&screen)) {
                                            detail->barCode = code;
                                            detail->operType = operType;
                                        }
                                    });
}

bool submitTypedCode(JK_BaseViewController& from, const std::string& code) {
    if (!hasAcceptedLength(code)) {
        // On a wrong length only the toast shows; no screen is pushed.
        ZXHUDAlertUtils::shareInstance().toggleMessage(std::string(kWrongLengthMessage));
        return false;
    }
    openDrugDetail(from, code, kNewQuery);
    return true;
}

}  // namespace drug_code_entry
