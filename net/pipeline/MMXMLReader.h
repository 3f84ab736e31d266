#pragma once
// Turns an XML document into nested dictionaries in one pass: elements become entries under their
// names, attributes entries of the element's dictionary, repeated elements lists, and an element's
// text replaces its dictionary as the value under its name. Texts are kept exactly as written.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/XMLParser.h"

class MMXMLReader : public plat::XMLParserDelegate {
  public:
    static std::unique_ptr<MMXMLReader> initWithURL(const std::string& path);
    static std::unique_ptr<MMXMLReader> initWithData(const std::string& data);
    static std::unique_ptr<MMXMLReader> initWithXMLParser(std::unique_ptr<plat::XMLParser> parser);

    // The document as { rootName: value }, or nothing when the parser rejects it.
    std::optional<nlohmann::json> convertToDictionary();

    bool shouldProcessNamespaces() const { return shouldProcessNamespaces_; }
    void setShouldProcessNamespaces(bool on) { shouldProcessNamespaces_ = on; }
    bool shouldReportNamespacePrefixes() const { return shouldReportNamespacePrefixes_; }
    void setShouldReportNamespacePrefixes(bool on) { shouldReportNamespacePrefixes_ = on; }

    void didStartElement(plat::XMLParser& parser, const std::string& elementName,
                         const std::string& namespaceURI, const std::string& qualifiedName,
                         const std::map<std::string, std::string>& attributes) override;
    void foundCharacters(plat::XMLParser& parser, const std::string& chunk) override;
    void didEndElement(plat::XMLParser& parser, const std::string& elementName,
                       const std::string& namespaceURI, const std::string& qualifiedName) override;

    // A value while parsing: a text, a dictionary held by reference (it stays open on the stack
    // while children are added) or a list of such values.
    struct Node;
    using Dictionary = std::map<std::string, std::shared_ptr<Node>>;
    struct Node {
        enum class Kind { Text, Dictionary, List } kind = Kind::Text;
        std::string text;
        std::shared_ptr<Dictionary> dictionary;
        std::vector<std::shared_ptr<Node>> list;
    };

  private:
    explicit MMXMLReader(std::unique_ptr<plat::XMLParser> parser);
    void performInitialization();

    std::unique_ptr<plat::XMLParser> xmlParser_;
    std::vector<std::shared_ptr<Dictionary>> dictionaryStack_;
    std::string textInProgress_;
    std::string currentElementName_;
    bool shouldProcessNamespaces_ = false;
    bool shouldReportNamespacePrefixes_ = false;
};
