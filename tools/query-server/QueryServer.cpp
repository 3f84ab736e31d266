#include "tools/query-server/QueryServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/foundation/JsonInput.h"
#include "platform/foundation/TextEncoding.h"
#include "tools/query-server/CodeCipher.h"
#include "tools/query-server/FailureRoutes.h"
#include "tools/query-server/FormText.h"
#include "tools/query-server/Geo.h"
#include "tools/query-server/GuardedServer.h"
#include "tools/query-server/HostileAnswers.h"
#include "tools/query-server/Pages.h"
#include "tools/query-server/Pictures.h"

namespace query_server {

using nlohmann::json;

namespace {

// Loopback only, so nothing outside this machine can connect.
constexpr const char* kHost = "127.0.0.1";

std::string dumpJson(const json& j) {
    // This gives compact output. The replace handler turns invalid UTF-8 inside strings into
    // U+FFFD instead of throwing, so bytes a client sent that are echoed back cannot make the dump
    // fail.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

FormParams queryParams(const httplib::Request& req) {
    // Splits the raw target at its first '?' and parses the rest with parseFormText, the same
    // parser used for form bodies; a target without '?' has no parameters.
    const auto q = req.target.find('?');
    return q == std::string::npos ? FormParams{} : parseFormText(req.target.substr(q + 1));
}

FormParams formParams(const httplib::Request& req) {
    const std::string type = req.get_header_value("Content-Type");
    // rfind at position 0 is a prefix test, so a type with parameters, such as one ending in ";
    // charset=utf-8", still matches. Any other type yields no body parameters.
    if (type.rfind("application/x-www-form-urlencoded", 0) != 0) return {};
    return parseFormText(req.body);
}

// Query-string parameters, with form parameters of the body taking precedence.
FormParams allParams(const httplib::Request& req) {
    FormParams p = queryParams(req);
    // For example, ?code=1 together with a body of code=2 gives code 2.
    for (auto& [k, v] : formParams(req)) p[k] = v;
    return p;
}

json headersJson(const httplib::Request& req) {
    json h = json::object();
    for (const auto& [k, v] : req.headers) {
        // The HTTP library adds the socket's addresses as pseudo headers; they were not sent.
        if (k == "LOCAL_ADDR" || k == "LOCAL_PORT" || k == "REMOTE_ADDR" || k == "REMOTE_PORT")
            continue;
        // Repeated header names are joined with ", ". For example, two Accept lines give one value
        // "a, b".
        if (h.contains(k)) {
            h[k] = h[k].get<std::string>() + ", " + v;
        } else {
            h[k] = v;
        }
    }
    return h;
}

std::string regexEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Backslashes go before regex metacharacters because the library matches route patterns as
        // regular expressions. For example, "drug/query.do" becomes "drug/query\.do", so the dot
        // only matches a dot.
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string param(const FormParams& p, const char* key) {
    auto it = p.find(key);
    return it == p.end() ? std::string() : it->second;
}

// A request's "versionId" sent as text ("31") or number; nothing when absent or not a number.
std::optional<long long> versionOf(const json& request) {
    // Accepts 31 or "31". "31a", "" and numbers beyond long long give nothing: stoll throws on no
    // digits or overflow, and the used count catches trailing text.
    if (!request.is_object() || !request.contains("versionId")) return std::nullopt;
    const json& v = request["versionId"];
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_string()) {
        try {
            std::size_t used = 0;
            long long n = std::stoll(v.get<std::string>(), &used);
            if (used == v.get<std::string>().size()) return n;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

}  // namespace

// Every picture is drawn here, before any request arrives. requestSeconds becomes whole
// milliseconds, so 2.5 gives 2500.
QueryServer::QueryServer(ServerOptions options, std::unique_ptr<SampleData> data,
                         std::vector<std::string> adapterPaths, std::string codeKey,
                         std::string codeIV, std::string storeURL)
    : options_(std::move(options)),
      data_(std::move(data)),
      adapterPaths_(std::move(adapterPaths)),
      codeKey_(std::move(codeKey)),
      codeIV_(std::move(codeIV)),
      storeURL_(std::move(storeURL)),
      pictures_(drawAllPictures(data_->drugs())),
      log_(options_.logPath),
      server_(std::make_unique<GuardedServer>(
          std::chrono::milliseconds(static_cast<long long>(options_.requestSeconds * 1000)))) {
    // Sixteen worker threads, each serving one connection at a time.
    server_->new_task_queue = [] { return new httplib::ThreadPool(16); };
    // The library's default also sets SO_REUSEPORT, which would let a second server share a
    // busy port and take part of its connections; a busy port must fail instead.
    server_->set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The library rejects request bodies over 1 MiB (1 << 20).
    server_->set_payload_max_length(1 << 20);
    // A kept connection serves at most 100 requests before it is closed.
    server_->set_keep_alive_max_count(100);
    // Answers go out in more than one write; without this, each answer on a kept connection
    // after the first waits out the client's delayed acknowledgement (about 40 ms).
    server_->set_tcp_nodelay(true);
    installRoutes();
}

QueryServer::~QueryServer() = default;

// Port 0 asks for any free port and keeps the one the library reports. A fixed port is kept if it
// binds and becomes -1 if it does not.
int QueryServer::bind() {
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(kHost);
    } else {
        port_ = server_->bind_to_port(kHost, options_.port) ? options_.port : -1;
    }
    // The backlog can only be widened once a socket is bound, so a failed bind skips it.
    if (port_ > 0) server_->widenBacklog(128);
    return port_;
}

bool QueryServer::run() {
    // Blocks the calling thread while serving; bind must have succeeded first.
    return server_->listen_after_bind();
}

void QueryServer::stop() {
    // The flag is set before the server stops, so a stalled sendAnswer loop notices it within 20
    // ms and does not hold up the shutdown.
    stopping_ = true;
    server_->stop();
}

std::string QueryServer::baseURL() const {
    // The port comes from bind, so this is only meaningful afterwards. It is passed to tipList and
    // answerQuery.
    return std::string("http://") + kHost + ":" + std::to_string(port_);
}

void QueryServer::logRequest(const httplib::Request& req, json extra) {
    // Without a log file there is nothing to build the entry for, and the answer waits on it.
    if (!log_.keeps()) return;
    json entry = {{"method", req.method},      {"path", req.path},
                  {"query", queryParams(req)}, {"headers", headersJson(req)},
                  {"form", formParams(req)},   {"remoteAddr", req.remote_addr}};
    // Extra keys are written last, so one named like a base field, such as "query", replaces that
    // field.
    for (auto& [k, v] : extra.items()) entry[k] = v;
    log_.write(std::move(entry));
}

void QueryServer::sendAnswer(const Answer& answer, httplib::Response& res) {
    // A stalled answer waits in small steps, so stopping the server is not held up by it.
    const auto until =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(static_cast<long long>(answer.stallSeconds * 1000));
    while (!stopping_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    res.status = answer.status;
    // Without filler the body goes out as ordinary content with a declared length, whatever
    // declareLength says.
    if (answer.fillBytes == 0) {
        res.set_content(answer.body, answer.contentType);
        return;
    }
    // Made while it is sent, a piece at a time; the peer may hang up at any point.
    auto source = std::make_shared<Answer>(answer);
    // This is the size asked for when it was at least head plus tail; for example, a 256 MiB json
    // answer totals exactly 268435456.
    const std::size_t total = source->body.size() + source->fillBytes + source->closing.size();
    auto piece = [source, total](std::size_t offset, std::size_t most, httplib::DataSink& sink) {
        // One shared 64 KiB block of 'x' serves every filler write, so even a 4 GiB answer never
        // holds more filler than this in memory.
        static const std::string filler(64 * 1024, 'x');
        if (offset >= total) return true;
        const std::size_t head = source->body.size(), tail = head + source->fillBytes;
        std::size_t n;
        bool written;
        // The offset falls in one of three regions: [0, head) is the body, [head, tail) the filler
        // and [tail, total) the closing. Each call writes from one region only, the filler at most
        // 64 KiB at a time. The library calls again with the offset moved on by what was written.
        // For example, with a 40-byte head, offset 40 writes 65536 filler bytes.
        if (offset < head) {
            n = std::min(most, head - offset);
            written = sink.write(source->body.data() + offset, n);
        } else if (offset < tail) {
            n = std::min({most, tail - offset, filler.size()});
            written = sink.write(filler.data(), n);
        } else {
            n = std::min(most, total - offset);
            written = sink.write(source->closing.data() + (offset - tail), n);
        }
        // A failed write, such as after the peer has hung up, returns false and ends the answer.
        return written;
    };
    if (answer.declareLength) {
        // The library sends total as the Content-Length and asks for pieces up to it.
        res.set_content_provider(total, answer.contentType, piece);
    } else {
        // The library counts what went out and hands the count over as the offset.
        res.set_chunked_content_provider(
            answer.contentType, [piece, total](std::size_t offset, httplib::DataSink& sink) {
                // Chunked answers have no end known to the library, so the provider marks it with
                // done once the offset reaches total. Each piece may then take the whole
                // remainder.
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                return piece(offset, total - offset, sink);
            });
    }
}

void QueryServer::installRoutes() {
    auto& s = *server_;
    using Req = const httplib::Request&;
    using Res = httplib::Response&;

    // The adapter list's paths, by position: 0 tips/home, 1 drug/query, 2 tips/more,
    // 3 drug/flow, 4 feedback, 5 update/check, and the other request ways of the app's request
    // pipeline: 6 a multipart form, 7 an upload, 8 the XML barcode query.
    const std::vector<httplib::Server::Handler> handlers = {
        [this](Req q, Res r) { handleTips("home", q, r); },
        [this](Req q, Res r) { handleDrugQuery(q, r); },
        [this](Req q, Res r) { handleTips("more", q, r); },
        [this](Req q, Res r) { handleFlow(q, r); },
        [this](Req q, Res r) { handleFeedback(q, r); },
        [this](Req q, Res r) { handleUpdate(q, r); },
        [this](Req q, Res r) { handleFormUpload(q, r); },
        [this](Req q, Res r) { handleFileUpload(q, r); },
        [this](Req q, Res r) { handleBarcodeService(q, r); },
    };
    // Handlers and paths are paired by position. Paths beyond the nine handlers, and handlers
    // beyond the list of paths, get no route; an empty path leaves its handler unrouted.
    for (std::size_t i = 0; i < handlers.size() && i < adapterPaths_.size(); ++i) {
        if (adapterPaths_[i].empty()) continue;
        const std::string pattern = "/" + regexEscape(adapterPaths_[i]);
        // Each adapter path answers both POST and GET with the same handler.
        s.Post(pattern, handlers[i]);
        s.Get(pattern, handlers[i]);
    }

    // The id character class keeps '/' and '.' out of the lookup key, and matches[1] is the id
    // without ".png".
    s.Get(R"(/images/([A-Za-z0-9_-]+)\.png)", [this](Req q, Res r) {
        logRequest(q, {});
        auto it = pictures_.find(q.matches[1].str());
        if (it == pictures_.end()) {
            r.status = 404;
            r.set_content(notFoundPage("没有这张图片"), kHtmlType);
            return;
        }
        r.set_content(it->second, "image/png");
    });
    s.Get(R"(/recall/([A-Za-z0-9_-]+))", [this](Req q, Res r) {
        logRequest(q, {});
        const json* recall = data_->recallById(q.matches[1].str());
        if (!recall) {
            r.status = 404;
            r.set_content(notFoundPage("未找到该召回公告"), kHtmlType);
            return;
        }
        r.set_content(recallPage(*recall, data_->drugById(recall->value("drug", ""))), kHtmlType);
    });
    s.Get(R"(/tips/page/(\d{1,9}))", [this](Req q, Res r) {
        logRequest(q, {});
        // \d{1,9} keeps the number far below long long's range, so stoll here cannot throw.
        const json* tip = data_->tipById(std::stoll(q.matches[1].str()));
        if (!tip) {
            r.status = 404;
            r.set_content(notFoundPage("未找到该小贴士"), kHtmlType);
            return;
        }
        r.set_content(tipPage(*tip), kHtmlType);
    });
    s.Get(R"(/tovapp/liuxiangNew\.jsp)", [this](Req q, Res r) {
        // The page's own clients write its texts in GBK; UTF-8 is read as well.
        FormParams texts;
        for (const auto& [key, value] : queryParams(q)) {
            // Each value is tried as UTF-8 first, since that rejects most text that is not UTF-8,
            // then as GBK. A value neither can read is kept as its raw bytes.
            auto text = plat::text_encoding::toUTF8(value, "UTF-8");
            if (!text) text = plat::text_encoding::toUTF8(value, "GBK");
            texts[key] = text.value_or(value);
        }
        logRequest(q, {{"texts", texts}});
        r.set_content(sampleFlowPage(texts), kHtmlType);
    });
    // The code reaches the same barcode handler as a path segment; the handler logs that segment
    // as "word".
    s.Get(R"(/services/code/([^/]+))", [this](Req q, Res r) { handleBarcodeService(q, r); });

    auto regeo = [this](Req q, Res r) {
        logRequest(q, {});
        // allParams lets the same handler take its parameters from a GET query or a POST form.
        r.set_content(dumpJson(reverseGeocode(allParams(q))), kJsonType);
    };
    auto around = [this](Req q, Res r) {
        logRequest(q, {});
        r.set_content(dumpJson(searchAround(allParams(q))), kJsonType);
    };
    s.Get("/geo/regeo", regeo);
    s.Post("/geo/regeo", regeo);
    s.Get("/geo/around", around);
    s.Post("/geo/around", around);

    // A tip-list answer that lacks its list, for the app's handling of such an answer.
    auto tipsWithoutList = [this](Req q, Res r) {
        logRequest(q, {});
        r.set_content(dumpJson(json{{"retCode", 0}}), kHtmlType);
    };
    s.Get("/sample/tips-without-list", tipsWithoutList);
    s.Post("/sample/tips-without-list", tipsWithoutList);

    // Hostile answers for the app's tests: bodies far past any honest size, nesting far past
    // any honest depth (see HostileAnswers.h).
    auto huge = [this](Req q, Res r) {
        logRequest(q, {});
        sendAnswer(hostile::hugeRoute(allParams(q)), r);
    };
    auto deep = [this](Req q, Res r) {
        logRequest(q, {});
        sendAnswer(hostile::deepRoute(allParams(q)), r);
    };
    s.Get("/sample/huge", huge);
    s.Post("/sample/huge", huge);
    s.Get("/sample/deep", deep);
    s.Post("/sample/deep", deep);

    // The failure routes receive only the logging step; their answers are built inside
    // installFailureRoutes.
    installFailureRoutes(s, [this](Req q) { logRequest(q, {}); });

    s.Get("/sample/feedback", [this](Req q, Res r) {
        logRequest(q, {});
        // The lock is held while the list is dumped, so a feedback arriving at the same time
        // cannot change it mid-copy.
        std::lock_guard<std::mutex> lock(feedbackMutex_);
        r.set_content(dumpJson(json{{"feedback", feedback_}}), kJsonType);
    });

    s.set_error_handler([this](Req q, Res r) {
        // This runs for every error status. An answer that already has a body, such as a handler's
        // own 404 page, is left alone; an empty 404 comes from an unknown path and is logged here,
        // since no handler did. For example, an unknown path gets {"retCode":404,...}.
        if (!r.body.empty()) return;
        if (r.status == 404) logRequest(q, {{"unknownPath", true}});
        const char* message = r.status == 404 ? "未找到该服务" : "请求无效";
        r.set_content(dumpJson(json{{"retCode", r.status}, {"retMessage", message}}), kJsonType);
    });
    // Any exception a handler throws, such as a JSON type error on odd data, becomes a 500 answer
    // in the same JSON shape.
    s.set_exception_handler([](Req, Res r, std::exception_ptr) {
        r.status = 500;
        r.set_content(dumpJson(json{{"retCode", 500}, {"retMessage", "服务器内部错误"}}),
                      kJsonType);
    });
}

void QueryServer::handleTips(const std::string& which, const httplib::Request& req,
                             httplib::Response& res) {
    logRequest(req, {});
    // The app accepts only text/html for the tip lists, so that is what the body is sent as.
    res.set_content(dumpJson(data_->tipList(which, baseURL())), kHtmlType);
}

void QueryServer::handleDrugQuery(const httplib::Request& req, httplib::Response& res) {
    // requestdata comes from the query or the form body, is deciphered with the code key and IV,
    // and must parse as a JSON object. The log records either the parsed request or the step that
    // failed.
    const FormParams params = allParams(req);
    json extra = {{"requestdata", nullptr}};
    std::optional<json> request;
    auto rd = params.find("requestdata");
    if (rd == params.end()) {
        extra["requestdataError"] = "missing";
    } else {
        std::string error;
        auto plain = decipherRequestData(rd->second, codeKey_, codeIV_, &error);
        if (!plain) {
            extra["requestdataError"] = error;
        } else {
            auto parsed = plat::readJsonInput(*plain);
            if (!parsed || !parsed->is_object()) {
                extra["requestdataError"] = "not JSON";
            } else {
                extra["requestdata"] = *parsed;
                request = std::move(*parsed);
            }
        }
    }
    logRequest(req, extra);
    // Only a request that passed every step reaches answerQuery, along with the server-wide stall;
    // any failure gets the data set's badRequest answer.
    sendAnswer(request ? data_->answerQuery(*request, baseURL(), options_.stallSeconds)
                       : data_->badRequest(),
               res);
}

void QueryServer::handleFlow(const httplib::Request& req, httplib::Response& res) {
    logRequest(req, {});
    const std::string code = param(allParams(req), "code");
    const std::string behaviour = data_->behaviourOf(code);
    // behaviourOf can pick a hostile answer for a code: a page with 100000 nested divs, or a 256
    // MiB HTML body sent chunked.
    if (behaviour == "deep-page") {
        res.set_content(hostile::nestedPage(100000), kHtmlType);
        return;
    }
    if (behaviour == "huge-page") {
        sendAnswer(hostile::largeAnswer("html", std::size_t{256} << 20, false), res);
        return;
    }
    const json* drug = data_->drugForCode(code);
    if (!drug) {
        res.status = 404;
        res.set_content(notFoundPage("未找到该监管码的流向信息"), kHtmlType);
        return;
    }
    res.set_content(flowPage(*drug, code), kHtmlType);
}

// Works like the drug query's requestdata but without deciphering. Any failure returns JSON null
// and records why in entry, which the caller then logs.
json QueryServer::plainRequestData(const FormParams& form, json& entry) {
    entry["requestdata"] = nullptr;
    auto rd = form.find("requestdata");
    if (rd == form.end()) {
        entry["requestdataError"] = "missing";
        return nullptr;
    }
    auto parsed = plat::readJsonInput(rd->second);
    if (!parsed || !parsed->is_object()) {
        entry["requestdataError"] = "not JSON";
        return nullptr;
    }
    entry["requestdata"] = *parsed;
    return *parsed;
}

void QueryServer::handleFeedback(const httplib::Request& req, httplib::Response& res) {
    json extra = json::object();
    const json request = plainRequestData(allParams(req), extra);
    logRequest(req, extra);

    // A detail that is missing, not a string, or a request that is null all count as empty.
    const std::string detail =
        request.is_object() && request.contains("detail") && request["detail"].is_string()
            ? request["detail"].get<std::string>()
            : std::string();
    if (detail.empty()) {
        res.set_content(dumpJson(json{{"retCode", 1}, {"retMessage", "反馈内容不能为空"}}),
                        kJsonType);
        return;
    }
    // This test hook makes the handler answer with a failure instead of storing the feedback.
    if (detail == "__fail__") {
        res.set_content(dumpJson(json{{"retCode", 1}, {"retMessage", "反馈提交失败，请稍后再试"}}),
                        kJsonType);
        return;
    }
    {
        // The lock also covers the file append, so lines from concurrent feedback requests do not
        // interleave within this process.
        std::lock_guard<std::mutex> lock(feedbackMutex_);
        feedback_.push_back(request);
        if (!options_.dataDir.empty()) {
            std::error_code ec;
            // Errors creating the directory are taken by ec and not reported; the in-memory list
            // already holds the entry whatever happens to the file.
            std::filesystem::create_directories(options_.dataDir, ec);
            std::ofstream out(options_.dataDir + "/feedback.jsonl", std::ios::app);
            out << dumpJson(request) << '\n';
        }
    }
    res.set_content(
        dumpJson(json{{"retCode", 0}, {"retMessage", "感谢您的反馈，我们会尽快处理！"}}),
        kJsonType);
}

void QueryServer::handleUpdate(const httplib::Request& req, httplib::Response& res) {
    json extra = json::object();
    const json request = plainRequestData(allParams(req), extra);
    logRequest(req, extra);

    // updateFlag is 1 only when a sent version parses and is below the build. With build 40, "31"
    // gives 1, while 40 or a missing version gives 0.
    const auto sent = versionOf(request);
    const long long build = options_.build;
    const json answer = {
        {"retCode", 0},
        {"retMessage", ""},
        {"updateInfo", "1. 药品查询速度更快\n2. 修复了已知问题"},
        {"updateFlag", sent && *sent < build ? 1 : 0},
        {"versionNo", "1.0." + std::to_string(build)},
        {"versionId", build},
        {"downUrl", storeURL_},
    };
    res.set_content(dumpJson(answer), kJsonType);
}

void QueryServer::handleBarcodeService(const httplib::Request& req, httplib::Response& res) {
    // The raw target shows how the code and phone were written into the address.
    logRequest(req, {{"word", req.matches.size() > 1 ? req.matches[1].str() : std::string()},
                     {"target", req.target}});
    const FormParams params = allParams(req);
    const std::string code = param(params, "code");
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string type = "text/xml; charset=utf-8";
    // testBehaviour hooks select three broken XML answers: a result without info, info holding
    // plain text, and a retcode element that is never closed.
    const std::string behaviour = data_->testBehaviour(code);
    if (behaviour == "xml-without-info") {
        res.set_content(xml + "<result><retcode>0</retcode></result>\n", type);
        return;
    }
    if (behaviour == "xml-info-text") {
        res.set_content(xml + "<info>服务暂停</info>\n", type);
        return;
    }
    if (behaviour == "xml-malformed") {
        res.set_content(xml + "<info><retcode>0</info>\n", type);
        return;
    }
    // An empty code is not looked up and gets retcode 5.
    const json* drug = code.empty() ? nullptr : data_->drugForCode(code);
    std::string info;
    if (drug) {
        // escapeHtml's five entities are also valid in XML text, so it serves here as well.
        info = "<retcode>0</retcode><retmsg>查询成功</retmsg><code>" + escapeHtml(code) +
               "</code><prodName>" + escapeHtml(drug->value("prodName", "")) +
               "</prodName><produceEntName>" + escapeHtml(drug->value("produceEntName", "")) +
               "</produceEntName>";
    } else {
        info = "<retcode>5</retcode><retmsg>未查询到该药品信息，请核对后重新查询</retmsg>";
    }
    res.set_content(xml + "<info>\n  " + info + "\n</info>\n", type);
}

void QueryServer::handleFormUpload(const httplib::Request& req, httplib::Response& res) {
    // cpp-httplib reads a multipart body into its parts; anything else stays in the body.
    json parts = json::array();
    std::string retCode = "0";
    // req.files holds the parsed multipart parts keyed by field name; other bodies leave it empty,
    // so parts stays empty.
    for (const auto& [name, part] : req.files) {
        parts.push_back({{"name", part.name},
                         {"filename", part.filename},
                         {"contentType", part.content_type},
                         {"bytes", part.content.size()},
                         {"content", part.content}});
        // A test hook: a field "retCode" becomes the answer's result code.
        if (part.name == "retCode" && part.filename.empty()) retCode = part.content;
    }
    logRequest(req, {{"parts", parts},
                     {"multipart", req.is_multipart_form_data()},
                     {"bodyBytes", req.body.size()}});
    json answer = {{"retCode", 0}, {"retMessage", "上传成功"}, {"parts", parts.size()}};
    try {
        // stoi reads a leading number: "7" gives 7, "3x" gives 3, and "abc" throws and becomes 2.
        answer["retCode"] = std::stoi(retCode);
    } catch (const std::exception&) {
        answer["retCode"] = 2;
    }
    // Any nonzero code, including the 2 from an unreadable retCode field, turns the message into a
    // failure message.
    if (answer["retCode"] != 0) answer["retMessage"] = "上传失败";
    res.set_content(dumpJson(answer), kJsonType);
}

void QueryServer::handleFileUpload(const httplib::Request& req, httplib::Response& res) {
    logRequest(req, {{"body", req.body}, {"bodyBytes", req.body.size()}});
    // A test hook: the body "__fail__" is refused with a result code of its own.
    const bool refused = req.body == "__fail__";
    res.set_content(dumpJson(json{{"retCode", refused ? 1 : 0},
                                  {"retMessage", refused ? "上传失败" : "上传成功"},
                                  {"bytes", req.body.size()}}),
                    kJsonType);
}

}  // namespace query_server
