#pragma once
// The sample data set (data/drugs.json): made-up drugs with their codes, items, pictures and flow,
// recall notices, health tips and the test codes, and the drug-code query's answers built from it.
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace query_server {

// One HTTP answer: status, content type, body, and how long to wait before sending it.
struct Answer {
    Answer() = default;
    Answer(int status, std::string contentType, std::string body, double stallSeconds = 0)
        : status(status),
          contentType(std::move(contentType)),
          body(std::move(body)),
          stallSeconds(stallSeconds) {}

    int status = 200;
    std::string contentType;
    std::string body;
    double stallSeconds = 0;
    // A body too large to hold is made while it is sent: `body`, then `fillBytes` bytes of
    // 'x', then `closing`; its length is declared, or it goes in chunks.
    std::size_t fillBytes = 0;
    std::string closing;
    bool declareLength = true;
};

inline constexpr const char* kJsonType = "application/json; charset=utf-8";
inline constexpr const char* kHtmlType = "text/html; charset=utf-8";

class SampleData {
  public:
    static std::unique_ptr<SampleData> load(const std::string& path, std::string* error);

    // The answer to a deciphered drug-code query (a JSON object). base is the server's own
    // address, which the answers' links use.
    Answer answerQuery(const nlohmann::json& request, const std::string& base, double stallSeconds);
    // The answer to a query whose requestdata could not be read.
    Answer badRequest() const;

    // The behaviour of a test code ("stall", "deep-page", ...); empty for any other code.
    std::string behaviourOf(const std::string& code) const;

    // The drug of a product barcode, supervision code or test code; nullptr when none.
    const nlohmann::json* drugForCode(const std::string& code) const;
    const nlohmann::json* drugById(const std::string& id) const;
    const nlohmann::json* recallById(const std::string& id) const;
    const nlohmann::json* tipById(long long id) const;
    // The behaviour of a test code ("stall", "xml-without-info", ...); empty for other codes.
    std::string testBehaviour(const std::string& code) const;
    // The tip list "home" or "more" as {"xiaotieshi": [{"url", "title"}...]}.
    nlohmann::json tipList(const std::string& which, const std::string& base) const;

    const nlohmann::json& drugs() const { return root_["drugs"]; }

    // Replaces "{base}" in a text.
    static std::string withBase(std::string text, const std::string& base);

  private:
    explicit SampleData(nlohmann::json root);
    nlohmann::json drugAnswer(const nlohmann::json& drug, const std::string& code,
                              const std::string& base, const nlohmann::json* testCode);
    std::string message(const char* key) const;

    nlohmann::json root_;
    std::map<std::string, const nlohmann::json*> byCode_;
    std::map<std::string, const nlohmann::json*> testCodes_;
    std::mutex mutex_;
    std::map<std::string, int> queryCounts_;
};

}  // namespace query_server
