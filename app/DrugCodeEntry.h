#pragma once
// What the screens that take a typed code share: the length rule (a product barcode has 13
// characters, a supervision code 20; the characters themselves are not checked), the toast of a
// wrong length, and opening the drug detail screen by its class name. It sits in the app frame
// because every tab opens that screen (the history too), while the screen itself is the query
// screens' own: the openers reach it through QueryTarget, never through its class.
#include <string>

class JK_BaseViewController;

namespace drug_code_entry {

inline constexpr const char* kWrongLengthMessage =
    "请检查输入的监管码（20位）或商品码（13位）的位数";
inline constexpr const char* kNewQuery = "1";
inline constexpr const char* kReopenedQuery = "0";

// What the drug detail screen is opened with. ALDrugDetailViewController derives from it;
// openDrugDetail sets both before the screen loads.
struct QueryTarget {
    std::string barCode;   // the code to query
    std::string operType;  // kNewQuery (saved to the history on success) or kReopenedQuery
    virtual ~QueryTarget() = default;
};

// Exactly 13 or 20 characters, counted as the platform counts text (UTF-16 units).
bool hasAcceptedLength(const std::string& code);

// Opens "ALDrugDetailViewController" from the screen with the code and the operation type.
void openDrugDetail(JK_BaseViewController& from, const std::string& code,
                    const std::string& operType);

// A code the user typed and submitted: a new query on the detail screen when its length is
// accepted, else the wrong-length toast. True when the detail screen opened.
bool submitTypedCode(JK_BaseViewController& from, const std::string& code);

}  // namespace drug_code_entry
