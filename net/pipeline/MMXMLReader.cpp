#include "net/pipeline/MMXMLReader.h"

namespace {

using Node = MMXMLReader::Node;
using Dictionary = MMXMLReader::Dictionary;

std::shared_ptr<Node> textNode(std::string text) {
    auto n = std::make_shared<Node>();
    n->text = std::move(text);
    return n;
}

std::shared_ptr<Node> dictionaryNode(std::shared_ptr<Dictionary> d) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Dictionary;
    n->dictionary = std::move(d);
    return n;
}

nlohmann::json toJson(const Node& n);

nlohmann::json toJson(const Dictionary& d) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : d) out[key] = toJson(*value);
    return out;
}

nlohmann::json toJson(const Node& n) {
    switch (n.kind) {
        case Node::Kind::Text:
            return n.text;
        case Node::Kind::Dictionary:
            return toJson(*n.dictionary);
        case Node::Kind::List: {
            nlohmann::json out = nlohmann::json::array();
            for (const auto& item : n.list) out.push_back(toJson(*item));
            return out;
        }
    }
    return nullptr;
}

bool isBlank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

}  // namespace

MMXMLReader::MMXMLReader(std::unique_ptr<plat::XMLParser> parser) : xmlParser_(std::move(parser)) {
    performInitialization();
    xmlParser_->setDelegate(this);
}

std::unique_ptr<MMXMLReader> MMXMLReader::initWithURL(const std::string& path) {
    return initWithXMLParser(std::make_unique<plat::XMLParser>(plat::XMLParser::fromFile(path)));
}

std::unique_ptr<MMXMLReader> MMXMLReader::initWithData(const std::string& data) {
    return initWithXMLParser(std::make_unique<plat::XMLParser>(data));
}

std::unique_ptr<MMXMLReader> MMXMLReader::initWithXMLParser(
    std::unique_ptr<plat::XMLParser> parser) {
    if (!parser) return nullptr;
    return std::unique_ptr<MMXMLReader>(new MMXMLReader(std::move(parser)));
}

void MMXMLReader::performInitialization() {
    dictionaryStack_.clear();
    dictionaryStack_.push_back(std::make_shared<Dictionary>());
    textInProgress_.clear();
}

std::optional<nlohmann::json> MMXMLReader::convertToDictionary() {
    xmlParser_->setShouldProcessNamespaces(shouldProcessNamespaces_);
    xmlParser_->setShouldReportNamespacePrefixes(shouldReportNamespacePrefixes_);
    if (!xmlParser_->parse()) return std::nullopt;
    return toJson(*dictionaryStack_.front());
}

void MMXMLReader::didStartElement(plat::XMLParser&, const std::string& elementName,
                                  const std::string&, const std::string&,
                                  const std::map<std::string, std::string>& attributes) {
    // White space alone before a child element is the document's layout, not text.
    if (isBlank(textInProgress_)) textInProgress_.clear();
    currentElementName_ = elementName;
    Dictionary& parent = *dictionaryStack_.back();
    auto child = std::make_shared<Dictionary>();
    for (const auto& [name, value] : attributes) (*child)[name] = textNode(value);
    auto childNode = dictionaryNode(child);
    auto existing = parent.find(elementName);
    if (existing == parent.end()) {
        parent[elementName] = childNode;
    } else if (existing->second->kind == Node::Kind::List) {
        existing->second->list.push_back(childNode);
    } else {
        auto list = std::make_shared<Node>();
        list->kind = Node::Kind::List;
        list->list = {existing->second, childNode};
        existing->second = list;
    }
    dictionaryStack_.push_back(child);
}

void MMXMLReader::foundCharacters(plat::XMLParser&, const std::string& chunk) {
    // Every chunk is kept: the parser hands over line breaks and the spaces between entities as
    // chunks of their own, and dropping them would run "line1\nline2" together. Layout white
    // space between elements is told apart where the text is used (element start and end).
    textInProgress_ += chunk;
}

void MMXMLReader::didEndElement(plat::XMLParser&, const std::string& elementName,
                                const std::string&, const std::string&) {
    // The stack never loses its result dictionary: expat balances starts and ends.
    if (dictionaryStack_.size() < 2) return;
    // An element whose text is white space alone (or the layout after its last child) has none.
    if (isBlank(textInProgress_)) textInProgress_.clear();
    if (textInProgress_.empty() && elementName != currentElementName_) {
        dictionaryStack_.pop_back();
        return;
    }
    std::shared_ptr<Dictionary> own = dictionaryStack_.back();
    Dictionary copy = own->empty() ? Dictionary{} : *own;
    dictionaryStack_.pop_back();
    Dictionary& parent = *dictionaryStack_.back();
    for (const auto& [key, value] : copy) parent[key] = value;
    parent[elementName] = textNode(textInProgress_);
    textInProgress_.clear();
}
