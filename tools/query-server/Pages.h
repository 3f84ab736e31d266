#pragma once
// The HTML pages of the sample server: drug flow, recall notice, health tips.
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace query_server {

std::string escapeHtml(const std::string& text);

// A complete page with the given title and body HTML.
std::string htmlPage(const std::string& title, const std::string& bodyHtml);

// The flow of a drug through the supply chain, for the queried code.
std::string flowPage(const nlohmann::json& drug, const std::string& code);
std::string recallPage(const nlohmann::json& recall, const nlohmann::json* drug);
std::string tipPage(const nlohmann::json& tip);
// The fixed sample flow page: shows the query keys it was given.
std::string sampleFlowPage(const std::map<std::string, std::string>& query);
std::string notFoundPage(const std::string& message);

}  // namespace query_server
