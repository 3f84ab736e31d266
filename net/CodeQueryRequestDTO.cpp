#include "net/CodeQueryRequestDTO.h"

#include "net/ZXCryptUtils.h"
#include "platform/foundation/Settings.h"
#include "util/JsonText.h"

void CodeQueryRequestDTO::mapFields(plat::RecordFields& fields) {
    RequestDTO::mapFields(fields);
    fields.text("format", format);
    fields.text("code", code);
    fields.text("imei", imei);
    fields.text("address", address);
    fields.text("type", type);
}

nlohmann::json CodeQueryRequestDTO::paramter() const {
    const std::string jsonText = json_text::jsonStringWithDictionary(toDictionary()).value_or("");
    // The key and initialisation vector are shared with the query server and come from the
    // settings; they are never written anywhere.
    const auto& settings = plat::Settings::shared();
    const std::string cipherText =
        ZXCryptUtils::encryptForScanCode(jsonText, settings.value(plat::setting::kCodeQueryKey),
                                         settings.value(plat::setting::kCodeQueryIV));
    return nlohmann::json{{"requestdata", cipherText}};
}
