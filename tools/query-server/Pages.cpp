/*
 * Renders the sample server's HTML pages from the data set's JSON objects and from query values.
 * Every page goes through htmlPage, which wraps a body in a fixed document with inline style and
 * uses the title twice, as <title> and as <h1>. Each value taken from JSON or the query passes
 * through escapeHtml before it enters the markup. The helpers text and paragraphs turn a missing
 * or non-string field into an empty string or into no paragraphs, so odd data produces an emptier
 * page instead of an exception.
 */
#include "tools/query-server/Pages.h"

namespace query_server {

using nlohmann::json;

namespace {

std::string text(const json& obj, const char* key) {
    auto it = obj.find(key);
    // A missing key or a value that is not a string, such as a number, gives "".
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string paragraphs(const json& obj) {
    std::string html;
    // contains is checked first, so operator[] only reads a key that exists. Non-string entries
    // are skipped, and each string becomes one escaped <p> line.
    if (obj.contains("paragraphs") && obj["paragraphs"].is_array())
        for (const auto& p : obj["paragraphs"])
            if (p.is_string()) html += "<p>" + escapeHtml(p.get<std::string>()) + "</p>\n";
    return html;
}

}  // namespace

std::string escapeHtml(const std::string& in) {
    std::string out;
    // Only the input size is reserved, and escaped characters grow the string past it. The loop
    // works byte by byte; UTF-8 multibyte sequences pass through unchanged because none of their
    // bytes equals one of the five ASCII characters handled.
    out.reserve(in.size());
    for (char c : in) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // Both quote kinds are escaped, so the result can also sit inside an attribute value
            // quoted either way.
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string htmlPage(const std::string& title, const std::string& bodyHtml) {
    // The title is escaped here, so callers pass it raw. bodyHtml is inserted as it is, so callers
    // must have escaped it already.
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           escapeHtml(title) +
           "</title>\n<style>body{font-family:sans-serif;color:#5f646e;margin:12px;}"
           "h1{font-size:18px;color:#39babf;}table{border-collapse:collapse;width:100%;}"
           "td,th{border-bottom:1px solid #eee;padding:6px 4px;text-align:left;font-size:14px;}"
           "</style>\n</head>\n<body>\n<h1>" +
           escapeHtml(title) + "</h1>\n" + bodyHtml + "</body>\n</html>\n";
}

std::string flowPage(const json& drug, const std::string& code) {
    std::string body = "<p>" + escapeHtml(text(drug, "prodName")) + "，" +
                       escapeHtml(text(drug, "produceEntName")) + "</p>\n<p>监管码：" +
                       escapeHtml(code) +
                       "</p>\n<table>\n<tr><th>日期</th><th>发货方</th>"
                       "<th>收货方</th><th>环节</th></tr>\n";
    // A drug without a flow array still gets a table, with only its header row.
    if (drug.contains("flow") && drug["flow"].is_array()) {
        for (const auto& step : drug["flow"]) {
            body += "<tr><td>" + escapeHtml(text(step, "date")) + "</td><td>" +
                    escapeHtml(text(step, "from")) + "</td><td>" + escapeHtml(text(step, "to")) +
                    "</td><td>" + escapeHtml(text(step, "action")) + "</td></tr>\n";
        }
    }
    body += "</table>\n";
    return htmlPage("药品流向", body);
}

std::string recallPage(const json& recall, const json* drug) {
    std::string body = "<p>发布日期：" + escapeHtml(text(recall, "date")) + "</p>\n";
    // When drug is null the recalled-drug line is left out.
    if (drug) body += "<p>召回药品：" + escapeHtml(text(*drug, "prodName")) + "</p>\n";
    body += paragraphs(recall);
    // The title is passed raw because htmlPage escapes it.
    return htmlPage(text(recall, "title"), body);
}

std::string tipPage(const json& tip) {
    return htmlPage(text(tip, "title"), paragraphs(tip));
}

std::string sampleFlowPage(const std::map<std::string, std::string>& query) {
    std::string body = "<table>\n";
    // Keys and values are both escaped, and the rows come out in the map's key order.
    for (const auto& [k, v] : query)
        body += "<tr><th>" + escapeHtml(k) + "</th><td>" + escapeHtml(v) + "</td></tr>\n";
    body += "</table>\n";
    return htmlPage("药品流向", body);
}

std::string notFoundPage(const std::string& message) {
    return htmlPage("未找到", "<p>" + escapeHtml(message) + "</p>\n");
}

}  // namespace query_server
